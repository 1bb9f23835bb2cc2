#include "formats/survey/geopak.h"

#include <optional>
#include <string_view>

#include "core/formatting.h"
#include "core/numbers.h"

namespace trevo {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A form feed ahead of a page and the ^Z that ends a DOS file are white
// space: at the start of a line they take no column (the printer ejects the
// page there), elsewhere they stand for a blank.
std::string CleanLine(std::string line) {
  std::size_t lead = 0;
  while (lead < line.size() && (line[lead] == '\f' || line[lead] == '\x1a')) ++lead;
  line.erase(0, lead);
  for (char& c : line)
    if (c == '\f' || c == '\x1a') c = ' ';
  return line;
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

// Left, Mid and Trim without a copy, for the lines every record is told by.
std::string_view LeftView(std::string_view s, std::size_t n) { return s.substr(0, n); }
std::string_view MidView(std::string_view s, std::size_t start, std::size_t length) {
  if (start == 0) start = 1;
  if (start > s.size()) return {};
  return s.substr(start - 1, length);
}
std::string_view TrimView(std::string_view s) {
  const std::size_t from = s.find_first_not_of(' ');
  if (from == std::string_view::npos) return {};
  return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

// An underline or a rule: dashes (or equals signs) and blanks only.
bool IsUnderline(std::string_view line) {
  return line.find_first_not_of("-= ") == std::string_view::npos && line.find_first_of("-=") != std::string_view::npos;
}

// A page's heading lines, by their own words in any case: the column
// heading ("Point" and "Station"), the report's title ("Print Points") and the
// page number ("Page 2").
// Where word (in capitals) stands in line in any case, from from on; npos
// when it does not (ASCII letters only, as ToUpper).
std::size_t FindNoCase(std::string_view line, std::string_view word, std::size_t from = 0) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t at = from; at + word.size() <= line.size(); ++at) {
    std::size_t k = 0;
    while (k < word.size() && upper(line[at + k]) == word[k]) ++k;
    if (k == word.size()) return at;
  }
  return std::string_view::npos;
}

bool IsPageHeading(std::string_view line) {
  constexpr std::size_t npos = std::string_view::npos;
  // Every word of a heading has a P.
  if (line.find_first_of("Pp") == npos) return false;
  if (FindNoCase(line, "POINT") != npos && FindNoCase(line, "STATION") != npos) return true;
  if (FindNoCase(line, "PRINT POINTS") != npos) return true;
  for (std::size_t at = FindNoCase(line, "PAGE"); at != npos; at = FindNoCase(line, "PAGE", at + 1)) {
    if (at > 0 && IsLetter(line[at - 1])) continue;
    std::size_t k = at + 4;
    if (k >= line.size() || line[k] != ' ') continue;
    while (k < line.size() && line[k] == ' ') ++k;
    if (k < line.size() && IsDigit(line[k])) return true;
  }
  return false;
}

// The label before a line's first ":" (letters and blanks, beginning with a
// letter), or nothing when the line has no such label.
std::optional<std::string> LabelOf(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string label = Trim(line.substr(0, colon));
  if (label.empty() || !IsLetter(label[0])) return std::nullopt;
  for (char c : label)
    if (!IsLetter(c) && c != ' ') return std::nullopt;
  return label;
}

// The number a column holds, or nothing when it holds none: a text with
// commas must be a whole thousands-grouped number ("2,647,094.452"; "2,5" and
// "1,234.5 ft" are none); any other text must begin with a number, after
// which the rest is ignored ("2647150.5 ft").
std::optional<double> NumberIn(std::string_view field) {
  const std::string_view text = TrimView(field);
  if (text.find(',') != std::string::npos) {
    std::string digits;
    for (char c : text)
      if (c != ',') digits += c;
    const std::optional<double> plain = StrictNumber(digits);
    if (!plain || ParseNumber(text) != *plain) return std::nullopt;
    return plain;
  }
  std::size_t k = 0;
  if (k < text.size() && (text[k] == '-' || text[k] == '+')) ++k;
  if (k < text.size() && text[k] == '.') ++k;
  if (k >= text.size() || !IsDigit(text[k])) return std::nullopt;
  return NumericValue(text);
}

// Whether a column holds a number NumberIn reads, without reading it (the
// cutting of records tells every line by it).
bool HoldsNumber(std::string_view field) {
  const std::string_view text = TrimView(field);
  if (text.find(',') != std::string_view::npos) return NumberIn(text).has_value();
  std::size_t k = 0;
  if (k < text.size() && (text[k] == '-' || text[k] == '+')) ++k;
  if (k < text.size() && text[k] == '.') ++k;
  return k < text.size() && IsDigit(text[k]);
}

// What a line of the report is, from the columns of its underline.
enum class LineKind {
  kBlank,         // blank, an underline, a page heading, or text without numbers
  kContinuation,  // a label before ":" (Feature, Description or another)
  kPoint,         // a point column that is not blank, and two coordinates
  kNoCoordinates, // a point number whose coordinates are not numbers
  kPassedOver,    // numbers where the coordinates go, yet no point
};

// The point's columns of a line (views into it).
struct PointColumns {
  std::string_view Number, First, Second;
};

PointColumns ColumnsOf(std::string_view line, const GeopakValues& v) {
  return {LeftView(line, static_cast<std::size_t>(v.Col1 - 1)),
          MidView(line, static_cast<std::size_t>(v.Col1), static_cast<std::size_t>(v.Col2 - v.Col1)),
          MidView(line, static_cast<std::size_t>(v.Col2), static_cast<std::size_t>(v.Col3 - v.Col2))};
}

// Whether a line has the label LabelOf finds.
bool HasLabel(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view label = TrimView(line.substr(0, colon));
  if (label.empty() || !IsLetter(label[0])) return false;
  for (char c : label)
    if (!IsLetter(c) && c != ' ') return false;
  return true;
}

// A point number is one word with a digit in it ("1004", "*100", "P7").
bool IsPointNumber(std::string_view text) {
  const std::string_view number = TrimView(text);
  if (number.empty() || number.find(' ') != std::string::npos) return false;
  for (char c : number)
    if (IsDigit(c)) return true;
  return false;
}

LineKind KindOf(std::string_view line, const GeopakValues& v) {
  if (IsBlank(line) || IsUnderline(line)) return LineKind::kBlank;
  if (HasLabel(line)) return LineKind::kContinuation;
  if (IsPageHeading(line)) return LineKind::kBlank;
  const PointColumns columns = ColumnsOf(line, v);
  const bool first = HoldsNumber(columns.First);
  const bool second = HoldsNumber(columns.Second);
  if (!IsBlank(columns.Number) && first && second) return LineKind::kPoint;
  if (IsPointNumber(columns.Number)) return LineKind::kNoCoordinates;
  if (first || second) return LineKind::kPassedOver;
  return LineKind::kBlank;
}

// The Feature or Description a continuation line gives the point, by its
// label ("Description: OLD FEATURE REMOVED" is a description).
void ReadContinuationLine(std::string_view line, PointRecord& point) {
  const std::optional<std::string> label = LabelOf(line);
  if (!label) return;
  const std::string upper = ToUpper(*label);
  const std::string value = Trim(line.substr(line.find(':') + 1));
  if (upper.find("DESCRIPTION") != std::string::npos) {
    point.PointName = value;
  } else if (upper.find("FEATURE") != std::string::npos) {
    point.FeField = value;
  }
}

// Reads on to the next line that makes a record (a point, or a line that is
// told as passed over) and leaves it in v.Line; false when the file ends
// first. The continuation lines met on the way go into the record's text
// (when there is one); headings, blank lines and other text are passed by.
bool ReadToRecordLine(TextReader& source, GeopakValues& v, std::string* record) {
  v.Line.clear();
  while (!source.AtEndOfStream()) {
    std::string line = CleanLine(source.ReadLine());
    switch (KindOf(line, v)) {
      case LineKind::kBlank:
        break;
      case LineKind::kContinuation:
        if (record) {
          *record += '\n';
          *record += line;
        }
        break;
      case LineKind::kPoint:
      case LineKind::kNoCoordinates:
      case LineKind::kPassedOver:
        v.Line = std::move(line);
        v.LineNumber = source.LineNumber();
        return true;
    }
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
    heading = CleanLine(source.ReadLine());
    if (heading.find(" Station") != std::string::npos && heading.find(" Point") != std::string::npos) break;
  }
  const int64_t headingLine = source.LineNumber();
  v.XyOrder = heading.find('X') != std::string::npos;

  // Each column after the point number starts at a blank followed by a dash.
  if (source.AtEndOfStream()) return noPoints;
  const std::string underline = CleanLine(source.ReadLine());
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

  if (!ReadToRecordLine(source, v, nullptr)) return noPoints;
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
  if (!ReadToRecordLine(source, v, &text)) endOfSource = true;
  return ReadResult::Point(lineNumber);
}

ReadResult ParseGeopakRecord(std::string_view text, int64_t lineNumber, PointRecord& point, const GeopakValues& v) {
  std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  const LineKind kind = KindOf(line, v);
  const PointColumns columns = ColumnsOf(line, v);
  point.PointNumber = Trim(columns.Number);
  point.Station = Trim(Mid(line, static_cast<std::size_t>(v.Col3), static_cast<std::size_t>(v.Col4 - v.Col3)));
  point.FeField.clear();
  point.PointName.clear();
  while (end != std::string_view::npos) {
    const std::size_t start = end + 1;
    end = text.find('\n', start);
    ReadContinuationLine(text.substr(start, end == std::string_view::npos ? end : end - start), point);
  }
  if (kind == LineKind::kNoCoordinates) return ReadResult::PassedOver(lineNumber, "no coordinates");
  if (kind != LineKind::kPoint) return ReadResult::PassedOver(lineNumber, "passed over: not a point line");
  (v.XyOrder ? point.SourceX : point.SourceY) = *NumberIn(columns.First);
  (v.XyOrder ? point.SourceY : point.SourceX) = *NumberIn(columns.Second);
  // No elevation is 0; one that is there must be a number.
  const std::string elevation = Trim(Mid(line, static_cast<std::size_t>(v.Col4)));
  point.Elevation = 0;
  if (!elevation.empty()) {
    const std::optional<double> value = NumberIn(elevation);
    if (!value) return ReadResult::PassedOver(lineNumber, "elevation \"" + ShownText(elevation, 40) + "\" is not a number");
    point.Elevation = *value;
  }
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

std::string GeopakDescription(std::string_view name) {
  std::string text(name);
  for (char& c : text)
    if (c == '"') c = ' ';
  return text;
}

std::string BuildGeopakLine(const PointRecord& point, bool xyOrder, int accuracy) {
  const std::string x = RoundToAccuracy(point.TargetX, accuracy);
  const std::string y = RoundToAccuracy(point.TargetY, accuracy);
  std::string line = "STO POI " + point.PointNumber;
  line += xyOrder ? "  X " + x + "  Y " + y : "  N " + y + "  E " + x;
  line += "  EL " + RoundToAccuracy(point.Elevation, accuracy);
  if (!point.FeField.empty()) line += "  FEA " + point.FeField;
  if (!point.PointName.empty()) line += "  DES \"" + GeopakDescription(point.PointName) + "\"";
  return line;
}

bool WriteGeopakXy(TextWriter& target, const PointRecord& point, int accuracy) {
  return target.WriteLine(BuildGeopakLine(point, true, accuracy));
}

bool WriteGeopakNe(TextWriter& target, const PointRecord& point, int accuracy) {
  return target.WriteLine(BuildGeopakLine(point, false, accuracy));
}

WriteResult GeopakWriter::WritePoint(TextWriter& target, Record& record) {
  PointRecord& p = record.Point;
  std::string note;
  if (p.PointName.find('"') != std::string::npos) {
    p.PointName = GeopakDescription(p.PointName);
    note = "double quotes in the description written as blanks";
  }
  const int accuracy = job_.Accuracy;
  const bool ok = xyOrder_ ? WriteGeopakXy(target, p, accuracy) : WriteGeopakNe(target, p, accuracy);
  return ok ? WriteResult::Written(std::move(note)) : WriteResult::Failed();
}

bool GeopakWriter::WriteClosing(TextWriter& target) { return target.WriteLine(kGeopakEndLine); }

}  // namespace trevo
