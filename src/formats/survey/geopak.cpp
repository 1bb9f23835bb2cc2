#include "formats/survey/geopak.h"

#include <cctype>
#include <string_view>

#include "core/formatting.h"
#include "core/numbers.h"

namespace trevo {

namespace {

constexpr std::string_view kDashes = "-----------";  // 11: an underline's start

bool StartsWith(std::string_view line, std::string_view what) { return line.substr(0, what.size()) == what; }

bool IsPageBreak(std::string_view line) { return StartsWith(line, "*"); }

// A point line's first 11 characters, padded with blanks, are neither all
// blanks nor the underline's dashes.
bool IsPointLine(std::string_view line) {
  if (IsPageBreak(line)) return false;
  const std::string head = PadRight(line.substr(0, 11), 11);
  return head != kDashes && head != std::string(11, ' ');
}

bool HasDigit(std::string_view text) {
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) return true;
  return false;
}

// A coordinate field gives a coordinate when it holds a number; a text with
// commas must be a whole thousands-grouped number.
bool GivesCoordinate(std::string_view field) {
  if (!HasDigit(field)) return false;
  return field.find(',') == std::string_view::npos || ParseNumber(field) != 0;
}

// The continuation line's value: the text after its first ":".
std::optional<std::string> ValueAfterColon(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(colon + 1));
}

// The Feature or Description a continuation line gives the point.
void ReadContinuationLine(std::string_view line, PointRecord& point) {
  const std::string upper = ToUpper(line);
  if (upper.find("FEATURE") != std::string::npos) {
    if (auto value = ValueAfterColon(line)) point.FeField = *value;
  } else if (upper.find("DESCRIPTION") != std::string::npos) {
    if (auto value = ValueAfterColon(line)) point.PointName = *value;
  }
}

// Reads on to the next point line and leaves it in v.Line; false when
// the file ends first. A page break's heading block is passed over up to and
// including its underline; the continuation lines met on the way (they begin
// with eleven blanks) go into the record's text (when there is one); other
// lines are passed by.
bool ReadToPointLine(TextReader& source, GeopakValues& v, std::string* record) {
  v.Line.clear();
  while (!source.AtEndOfStream()) {
    std::string line = source.ReadLine();
    if (IsPageBreak(line)) {
      while (!source.AtEndOfStream() && !StartsWith(source.ReadLine(), kDashes)) {
      }
      continue;
    }
    if (IsPointLine(line)) {
      v.Line = std::move(line);
      v.LineNumber = source.LineNumber();
      return true;
    }
    // A continuation line begins with eleven blanks.
    if (!record || !StartsWith(line, "           ")) continue;
    *record += '\n';
    *record += line;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pre-pass

std::optional<JobFault> ReadGeopakHeader(TextReader& source, const std::string& path, GeopakValues& v) {
  const JobFault noPoints{"No Geopak Points Found in\r\n" + path, kGeopakFaultTitle, false};
  std::string heading;
  while (true) {
    if (source.AtEndOfStream()) return noPoints;
    heading = source.ReadLine();
    if (heading.find(" Station") != std::string::npos && heading.find(" Point") != std::string::npos) break;
  }
  const int64_t headingLine = source.LineNumber();
  v.XyOrder = heading.find('X') != std::string::npos;

  // Each column after the point number starts at a blank followed by a dash.
  if (source.AtEndOfStream()) return noPoints;
  const std::string underline = source.ReadLine();
  int32_t* const cols[] = {&v.Col1, &v.Col2, &v.Col3, &v.Col4};
  std::size_t from = 0;
  for (int32_t* col : cols) {
    const std::size_t at = underline.find(" -", from);
    if (at == std::string::npos || at >= 0x7fffffff) {
      return JobFault{"The underline of the Geopak heading on line " + std::to_string(headingLine) +
                          " marks fewer than five columns (point, two coordinates, station, elevation), "
                          "so no point can be read from\r\n" +
                          path,
                      kGeopakFaultTitle, false};
    }
    *col = static_cast<int32_t>(at + 1);
    from = at + 2;
  }

  if (!ReadToPointLine(source, v, nullptr)) return noPoints;
  return std::nullopt;
}

std::optional<JobFault> GeopakReader::ReadHeader(TextReader& source, TextWriter*) {
  return ReadGeopakHeader(source, job_.SourceFile, values_);
}

// ---------------------------------------------------------------------------
// Reader

ReadResult CutGeopakRecord(TextReader& source, GeopakValues& v, std::string& text, bool& endOfSource) {
  text = v.Line;
  const int64_t lineNumber = v.LineNumber;
  if (!ReadToPointLine(source, v, &text)) endOfSource = true;
  return ReadResult::Point(lineNumber);
}

ReadResult ParseGeopakRecord(std::string_view text, int64_t lineNumber, PointRecord& point, const GeopakValues& v) {
  std::size_t end = text.find('\n');
  const std::string line(text.substr(0, end));
  const std::string first = Mid(line, static_cast<std::size_t>(v.Col1),
                                static_cast<std::size_t>(v.Col2 - v.Col1));
  const std::string second = Mid(line, static_cast<std::size_t>(v.Col2),
                                 static_cast<std::size_t>(v.Col3 - v.Col2));
  point.PointNumber = Trim(Left(line, static_cast<std::size_t>(v.Col1 - 1)));
  point.Station = Trim(Mid(line, static_cast<std::size_t>(v.Col3),
                           static_cast<std::size_t>(v.Col4 - v.Col3)));
  point.Elevation = ParseNumber(Mid(line, static_cast<std::size_t>(v.Col4)));
  const bool coordinates = GivesCoordinate(first) && GivesCoordinate(second);
  (v.XyOrder ? point.SourceX : point.SourceY) = ParseNumber(first);
  (v.XyOrder ? point.SourceY : point.SourceX) = ParseNumber(second);
  point.FeField.clear();
  point.PointName.clear();
  while (end != std::string_view::npos) {
    const std::size_t start = end + 1;
    end = text.find('\n', start);
    ReadContinuationLine(text.substr(start, end == std::string_view::npos ? end : end - start), point);
  }
  if (!coordinates) return ReadResult::PassedOver(lineNumber, "no coordinates");
  return ReadResult::Point(lineNumber);
}

ReadResult ReadGeopakPoint(TextReader& source, PointRecord& point, GeopakValues& v, bool& endOfSource) {
  std::string text;
  const ReadResult cut = CutGeopakRecord(source, v, text, endOfSource);
  return ParseGeopakRecord(text, cut.Line, point, v);
}

ReadResult GeopakReader::ReadPoint(TextReader& source, TextWriter*, Record& record) {
  bool last = false;
  return ReadGeopakPoint(source, record.Point, values_, last).LastIf(last);
}

ReadResult GeopakReader::CutRecord(TextReader& source, TextWriter*, std::string& text) {
  bool last = false;
  return CutGeopakRecord(source, values_, text, last).LastIf(last);
}

ReadResult GeopakReader::ParseRecord(std::string_view text, int64_t line, Record& record) const {
  return ParseGeopakRecord(text, line, record.Point, values_);
}

// ---------------------------------------------------------------------------
// Writer

std::string BuildGeopakLine(const PointRecord& point, bool xyOrder, int accuracy) {
  const std::string x = RoundToAccuracy(point.TargetX, accuracy);
  const std::string y = RoundToAccuracy(point.TargetY, accuracy);
  std::string line = "STO POI " + point.PointNumber;
  line += xyOrder ? "  X " + x + "  Y " + y : "  N " + y + "  E " + x;
  line += "  EL " + RoundToAccuracy(point.Elevation, accuracy);
  if (!point.FeField.empty()) line += "  FEA " + point.FeField;
  if (!point.PointName.empty()) line += "  DES \"" + point.PointName + "\"";
  return line;
}

bool WriteGeopakXy(TextWriter& target, const PointRecord& point, int accuracy) {
  return target.WriteLine(BuildGeopakLine(point, true, accuracy));
}

bool WriteGeopakNe(TextWriter& target, const PointRecord& point, int accuracy) {
  return target.WriteLine(BuildGeopakLine(point, false, accuracy));
}

WriteResult GeopakWriter::WritePoint(TextWriter& target, Record& record) {
  const int accuracy = job_.Accuracy;
  return WriteResult::Of(xyOrder_ ? WriteGeopakXy(target, record.Point, accuracy)
                                  : WriteGeopakNe(target, record.Point, accuracy));
}

bool GeopakWriter::WriteClosing(TextWriter& target) { return target.WriteLine(kGeopakEndLine); }

}  // namespace trevo
