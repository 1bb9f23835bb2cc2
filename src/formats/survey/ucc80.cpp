#include "formats/survey/ucc80.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "core/numbers.h"
#include "formats/survey/columns.h"
#include "formats/survey/stations.h"

namespace trevo {
namespace {

// A line that holds a record: not blank and not beginning with "$". A form
// feed and the DOS end-of-file byte (^Z) count as blanks.
bool IsDataLine(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \f\x1A");
  return first != std::string::npos && line[first] != '$';
}

bool HasTab(const std::string& line) { return line.find('\t') != std::string::npos; }

JobFault TabFault() { return {kUccTabFound, kUccTitle, true, kUccTabOutputNote}; }

// The number text of a record and, when a longer number had to be cut to the
// record's 4 characters, a note that says so.
std::string RecordNumber(const std::string& number, std::string& note) {
  // "7" becomes "0007", while "12345" becomes "2345" and earns a note. If only blanks are cut off,
  // no note is made.
  const std::string text = Right("000" + number, 4);
  if (number.size() > 4 && !Trim(number.substr(0, number.size() - 4)).empty())
    note = "point number " + Trim(number) + " written as " + text;
  return text;
}

void AddNote(std::string& notes, const std::string& note) {
  if (note.empty()) return;
  if (!notes.empty()) notes += "; ";
  notes += note;
}

// A field's text with every TAB (or other control character) as a blank:
// the reader takes a TAB for a broken file, and a line break would split the
// record. The note names the field.
std::string CleanField(const std::string& text, const char* field, std::string& notes) {
  std::string out = text;
  bool tab = false, other = false;
  for (char& c : out) {
    if (c == '\t') {
      tab = true;
    } else if ((static_cast<unsigned char>(c) < 0x20 || c == 0x7F)) {
      other = true;
    } else {
      continue;
    }
    c = ' ';
  }
  if (tab || other)
    AddNote(notes, std::string(tab && !other ? "TAB" : "control characters") + " in the " + field + " written as blanks");
  return out;
}

// The point name in its 30 columns, with a note that gives what was kept
// when it was longer.
std::string RecordName(const std::string& name, std::string& notes) {
  bool cut = false;
  std::string field = FitColumns(name, 30, cut);
  if (cut) AddNote(notes, "name cut to 30 columns as \"" + TrimRight(field) + "\"");
  return field;
}

// A number text fits its field when its decimal point landed where the
// field has it.
bool PointAt(const std::string& text, int pointAt) {
  // pointAt counts from 1 and find from 0. A text without a point gives npos, which matches no
  // column, so it fails too.
  return text.find('.') == static_cast<std::size_t>(pointAt - 1);
}

// Indexed by the job's accuracy, from three decimals down to none. Even the last pattern keeps the
// point, because AlignPointAt and PointAt work by it.
const char* const kXPatterns[] = {"#######.000", "#######.00", "#######.0", "#######."};
const char* const kYPatterns[] = {"######.000", "######.00", "######.0", "######."};

WriteResult BuildPlainLine(const Record& record, const JobSettings& job, std::string& line) {
  const PointRecord& p = record.Point;
  const int index = std::clamp<int>(job.Accuracy, 0, 3);
  std::string notes, numberNote;
  const std::string number = RecordNumber(CleanField(p.PointNumber, "point number", notes), numberNote);
  AddNote(notes, numberNote);
  const std::string name = RecordName(CleanField(p.PointName, "name", notes), notes);
  const std::string codeField = CleanField(p.CodeField, "code", notes);
  const std::string tailField = CleanField(p.TailField, "tail (columns 65-80)", notes);

  const std::string x = AlignPointAt(FormatPattern(p.TargetX, kXPatterns[index]), 8);
  if (!std::isfinite(p.TargetX) || !PointAt(x, 8)) return WriteResult::Refused("the X does not fit columns 35-45");
  // A wide northing when the text rounds to 1,000,000 or more: 999999.6
  // written to whole units is 1000000.
  const std::string narrow = FormatPattern(p.TargetY, kYPatterns[index]);
  const bool wide = NumericValue(narrow) >= 1000000;
  const std::string y =
      AlignPointAt(wide ? FormatPattern(p.TargetY, std::string("#") + kYPatterns[index]) : narrow, wide ? 8 : 7);
  if (!std::isfinite(p.TargetY) || !PointAt(y, wide ? 8 : 7))
    return WriteResult::Refused("the Y does not fit columns 46-56");
  const std::string code = Left(codeField, wide ? 1 : 2);

  std::string elevation(7, ' ');
  bool threeDecimals = false;
  if (p.Elevation != 0) {
    if (!(std::fabs(p.Elevation) < 10000)) return WriteResult::Refused("the elevation does not fit columns 58-65");
    const int precision = record.Handed.ElevationPrecision;
    // A third decimal the source gave, decided on whole millionths so that
    // a two-decimal value stored as 1024.09999... keeps two.
    const long long millionths = std::llround(p.Elevation * 1e6);
    threeDecimals = precision <= 0 && millionths % 10000 != 0;
    const char* pattern = threeDecimals ? "####.000" : precision <= 1 ? "####.00" : precision == 2 ? "####.0" : "####.";
    elevation = AlignPointAt(FormatPattern(p.Elevation, pattern), 5);
    if (!PointAt(elevation, 5)) return WriteResult::Refused("the elevation does not fit columns 58-65");
  }

  line.clear();
  PlaceAtColumn(line, 1, number);
  PlaceAtColumn(line, 5, name);
  PlaceAtColumn(line, 35, x);
  PlaceAtColumn(line, 46, y);
  PlaceAtColumn(line, wide ? 57 : 56, code);
  PlaceAtColumn(line, 58, elevation);
  // Column 65 is the elevation's last and the tail's first: it takes the
  // third decimal, else the tag letter a source record had there. Anything
  // else there was the source's own elevation and would run into this one.
  PlaceAtColumn(line, 66, Mid(tailField, 2));
  const char first = ColumnChar(tailField, 1);
  if (!threeDecimals && first >= 'A' && first <= 'Z') PlaceAtColumn(line, 65, std::string(1, first));
  return WriteResult::Written(notes);
}

WriteResult BuildAlignmentLine(const Record& record, const JobSettings& job, std::string& line) {
  const PointRecord& p = record.Point;
  const std::string& source = record.Handed.UccSourceLine;
  const int shift = std::clamp<int>(record.Handed.UccCodeShift, 0, 2);
  const std::string code = Columns(source, 56, 59 - shift) + std::string(static_cast<std::size_t>(shift), ' ');
  const std::string after = Columns(source, 60 - shift, 65 - shift);
  std::string station = PadRight(p.Station, 13);
  std::string radius = PadRight(p.Radius, 12);
  std::string notes;

  if (LengthUnitsDiffer(job)) {
    const bool toFeet = TargetInFeet(job);
    // A length the record leaves as it stands stays in the source's unit:
    // say so, so that a file of mixed units is never silent.
    const auto unconverted = [&notes](const char* what, const std::string& text, const char* why) {
      AddNote(notes, std::string(what) + " " + Trim(text) + " left in the source unit (" + why + ")");
    };
    if (station.find('+') == std::string::npos) {
      if (station.find_first_of("123456789") != std::string::npos) unconverted("station", station, "it has no \"+\"");
    } else {
      // A station before the start of the line is split as its distance
      // and keeps its sign: -50 ft is -0+015.240 m.
      const double value = StationValue(station);
      const StationParts s = ConvertStation(std::fabs(value), toFeet);
      const bool negative = value < 0 && (s.Whole != 0 || s.Rest != 0);
      const std::string text = std::string(negative ? "-" : "") + FormatPattern(static_cast<double>(s.Whole), "0+") +
                               FormatPattern(s.Rest, toFeet ? "00.00 " : "000.000 ");
      if (!s.Valid || text.size() > 13) return WriteResult::Refused("the station does not fit columns 10-22");
      station = PadLeft(text, 13);
    }
    if (!Trim(radius).empty()) {
      const std::string trimmed = TrimRight(radius);
      const char last = trimmed.back();
      const char direction = last == 'R' || last == 'L' ? last : ' ';
      double value = 0;
      const bool degreeOfCurve = IsDegreeOfCurve(radius);
      if (degreeOfCurve) {
        const std::string pointCode = Columns(source, 56, 59);
        if (!toFeet && pointCode != "PISC" && pointCode != "PICS") {
          const double degrees = DegreeOfCurveValue(radius);
          if (degrees > 0) value = kDegreeOfCurveFeet / degrees;
        }
      } else if (ColumnChar(radius, 7) == '.') {
        value = NumericValue(radius);
      }
      if (value > 0 && std::isfinite(value)) {
        const std::string text = FormatPattern(ConvertLength(value, toFeet), "     0.000 ");
        if (TrimLeft(text).size() > 11) return WriteResult::Refused("the radius does not fit columns 23-34");
        radius = Right(text, 11) + direction;
      } else if (!degreeOfCurve && radius.find_first_of("123456789") != std::string::npos) {
        // A degree of curve is no length; a zero radius is zero in either unit.
        unconverted("radius", radius,
                    ColumnChar(radius, 7) == '.' ? "not a positive number" : "its point is not in column 29");
      }
    }
  }

  const std::string x = AlignPointAt(FormatPattern(p.TargetX, "#######.000"), 8);
  if (!std::isfinite(p.TargetX) || !PointAt(x, 8)) return WriteResult::Refused("the X does not fit columns 35-45");
  const std::string y = AlignPointAt(FormatPattern(p.TargetY, "#######.000"), 7);
  if (!std::isfinite(p.TargetY) || !(PointAt(y, 7) || PointAt(y, 8)))
    return WriteResult::Refused("the Y does not fit columns 46-55");

  line = Columns(source, 1, 9) + station + radius + x + Left(y, 10) + code + after + Mid(source, 66);
  return WriteResult::Written(notes);
}

}  // namespace

// These are the two station forms BuildAlignmentLine writes: plus in 14 and point in 18 for
// metres, plus in 16 and point in 19 for feet.
bool IsUccAlignmentLine(const std::string& line) {
  return (ColumnChar(line, 14) == '+' && ColumnChar(line, 18) == '.') ||
         (ColumnChar(line, 16) == '+' && ColumnChar(line, 19) == '.');
}

namespace {

// True when the code is one of the known alignment codes, matched against
// whole entries of the list: "PC" and "PC " both match "PC  ", but the blanks
// after PC, or "0R~P", match nothing.
bool IsKnownAlignmentCode(std::string_view code) {
  const std::string wanted = TrimRight(code);
  if (wanted.empty()) return false;
  std::string_view codes = kUccAlignmentCodes;
  for (;;) {
    const std::size_t end = codes.find('~');
    if (TrimRight(codes.substr(0, end)) == wanted) return true;
    if (end == std::string_view::npos) return false;
    codes.remove_prefix(end + 1);
  }
}

}  // namespace

int16_t UccCodeShiftOf(const std::string& line) {
  if (IsKnownAlignmentCode(Columns(line, 56, 59))) return 0;
  if (IsKnownAlignmentCode(Columns(line, 56, 58))) return 1;
  if (IsKnownAlignmentCode(Columns(line, 56, 57))) return 2;
  return 0;
}

// ---------------------------------------------------------------------------
// Pre-pass

std::optional<JobFault> UccReader::ReadHeader(TextReader& source, TextWriter*) {
  tabFound_ = false;
  alignment_ = false;
  readOne_ = false;
  lastNumber_.clear();
  for (;;) {
    if (source.AtEndOfStream()) {
      if (source.Failed()) return std::nullopt;  // the job reports the read error
      return JobFault{kUccNoRecords, kUccTitle, false};
    }
    std::string line = source.ReadLine();
    if (HasTab(line)) {
      // Its columns cannot be trusted: the first ReadPoint ends the job.
      tabFound_ = true;
      return std::nullopt;
    }
    if (IsDataLine(line)) {
      nextLine_ = std::move(line);
      nextLineNumber_ = source.LineNumber();
      break;
    }
  }
  if (IsUccAlignmentLine(nextLine_)) {
    alignment_ = true;
    codeShift_ = UccCodeShiftOf(nextLine_);
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Reader

bool ReadUccPlainRecord(const std::string& line, const std::string& lastNumber, PointRecord& p, Handover& f) {
  p.PointNumber = ColumnsBlank(line, 1, 4) ? lastNumber : Columns(line, 1, 4);
  p.PointName = Columns(line, 5, 34);
  const std::optional<double> x = FieldNumber(Columns(line, 35, 45));
  std::optional<double> y = FieldNumber(Columns(line, 46, 55));
  const bool wide = y && *y >= 1000000;
  if (wide) {
    if (const std::optional<double> w = FieldNumber(Columns(line, 46, 56))) y = w;
  }
  p.SourceX = x.value_or(0);
  p.SourceY = y.value_or(0);
  p.CodeField = wide ? Columns(line, 57, 57) : Columns(line, 56, 57);
  p.OdField = Columns(line, 77, 80);
  p.PhField = Columns(line, 67, 69);
  p.OwField = Columns(line, 70, 73);
  p.TailField = Columns(line, 65, 80);
  const char tag = ColumnChar(line, 65);
  if (tag >= 'A' && tag <= 'Z') p.BlueBookTag = std::string(1, tag) + Mid(p.BlueBookTag, 2);
  if (!ColumnsBlank(line, 58, 65)) {
    const std::string field = Columns(line, 58, 65);
    p.Elevation = NumericValue(field);
    // A tag letter in column 65 is no third decimal.
    const int precision = TrailingBlanks(field, 3);
    f.ElevationPrecision = static_cast<int16_t>(tag >= 'A' && tag <= 'Z' ? std::max(precision, 1) : precision);
  }
  return x && y;
}

bool ReadUccAlignmentRecord(const std::string& line, PointRecord& p, Handover& f) {
  f.UccSourceLine = line;
  p.PointNumber = Columns(line, 1, 4);
  p.PointName = Columns(line, 5, 34);
  p.Station = Columns(line, 10, 22);
  p.Radius = Columns(line, 23, 34);
  const std::optional<double> x = FieldNumber(Columns(line, 35, 45));
  const std::optional<double> y = FieldNumber(Columns(line, 46, 55));
  p.SourceX = x.value_or(0);
  p.SourceY = y.value_or(0);
  p.Elevation = 0;
  p.PhField = Columns(line, 56, 59);
  p.OwField = Columns(line, 73, 76);
  p.OdField = Columns(line, 77, 80);
  return x && y;
}

ReadResult UccReader::ReadPoint(TextReader& source, TextWriter* target, Record& record) {
  const std::string before = record.Point.PointNumber;
  const ReadResult cut = CutRecord(source, target, text_);
  if (cut.What != ReadResult::Kind::kPoint) return cut;
  ReadResult read = ParseRecord(text_, cut.Line, record);
  TakeNumberBefore(text_, before, record.Point);
  return read.LastIf(cut.Last);
}

ReadResult UccReader::CutRecord(TextReader& source, TextWriter*, std::string& text) {
  if (tabFound_) return ReadResult::Failure(TabFault());
  text = nextLine_;
  const int64_t at = nextLineNumber_;
  return ReadResult::Point(at).LastIf(ReadAhead(source));
}

ReadResult UccReader::ParseRecord(std::string_view text, int64_t at, Record& record) const {
  Handover& f = record.Handed;
  f.UccAlignment = alignment_;
  f.UccCodeShift = codeShift_;
  const std::string line(text);
  const bool ok = alignment_ ? ReadUccAlignmentRecord(line, record.Point, f)
                             : ReadUccPlainRecord(line, std::string(), record.Point, f);
  return ok ? ReadResult::Point(at) : ReadResult::PassedOver(at, "no coordinates");
}

void UccReader::FollowRecord(std::string_view text, const Record& before, Record& record) {
  TakeNumberBefore(text, before.Point.PointNumber, record.Point);
}

// A record with blank columns 1-4 takes the number the point before it
// ended with (also one the job gave it); the first takes none.
void UccReader::TakeNumberBefore(std::string_view text, const std::string& before, PointRecord& point) {
  if (readOne_) lastNumber_ = before;
  readOne_ = true;
  if (!alignment_ && ColumnsBlank(text, 1, 4)) point.PointNumber = lastNumber_;
}

bool UccReader::ReadAhead(TextReader& source) {
  for (;;) {
    if (source.AtEndOfStream()) return true;
    std::string line = source.ReadLine();
    if (HasTab(line)) {
      tabFound_ = true;
      return false;
    }
    if (IsDataLine(line)) {
      nextLine_ = std::move(line);
      nextLineNumber_ = source.LineNumber();
      return false;
    }
  }
}

// ---------------------------------------------------------------------------
// Writer

WriteResult BuildUccLine(const Record& record, const JobSettings& job, std::string& line) {
  return record.Handed.UccAlignment ? BuildAlignmentLine(record, job, line) : BuildPlainLine(record, job, line);
}

WriteResult UccWriter::WritePoint(TextWriter& target, Record& record) { return WriteGPN(target, record, job_, line_); }

WriteResult WriteGPN(TextWriter& target, const Record& record, const JobSettings& job, std::string& line) {
  WriteResult r = BuildUccLine(record, job, line);
  if (r.What != WriteResult::Kind::kWritten) return r;
  if (!target.WriteLine(line)) return WriteResult::Failed();
  return r;
}

}  // namespace trevo
