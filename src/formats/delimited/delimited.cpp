#include "formats/delimited/delimited.h"

#include "core/formatting.h"
#include "core/numbers.h"

#include <utility>
#include <vector>

namespace trevo {

namespace {

// A field list as the reader and the writer walk it, decoded once rather
// than for every field of every record.
struct DecodedList {
  std::string List;
  std::vector<int> Codes;          // at least one: an empty list reads its first field as Y
  std::vector<bool> CommentNext;   // the field after this one is a Geopak comment
  bool GeopakCode = false;         // "25" somewhere in the list
};

// The decoded list of this thread's last layout, made again when the list
// differs.
const DecodedList& Decoded(std::string_view list) {
  thread_local DecodedList decoded;
  thread_local bool made = false;
  if (made && decoded.List == list) return decoded;
  decoded.List.assign(list);
  decoded.Codes.clear();
  decoded.CommentNext.clear();
  decoded.GeopakCode = list.find("25") != std::string_view::npos;
  std::string_view rest = list;
  do {
    decoded.Codes.push_back(TakeFieldCode(rest));
    decoded.CommentNext.push_back(NumericValue(rest) == 25.0);
  } while (!rest.empty());
  made = true;
  return decoded;
}

// The fields the reader owns, as every record starts them.
void ResetReaderFields(PointRecord& point) {
  point.SourceY = 0;
  point.SourceX = 0;
  point.Elevation = 0;
  point.GeoidHeight = 0;
  point.EllipsoidHeight = 0;
  point.PointName.clear();
  point.PointNumber.clear();
  point.AnythingElse.clear();
  point.PhField = "   ";
  point.OwField = "    ";
  point.OdField = "    ";
  point.FeField.clear();
  point.FgField.clear();
  point.Station.clear();
  point.Offset.clear();
  point.Comment.clear();
  for (auto& a : point.Attributes) a.clear();
}

// s without the blanks at its ends.
std::string_view TrimmedView(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// How a field's text becomes a name, number or comment.
enum class TextValue {
  kGetVal,    // getVal: the text inside quotes anywhere in the field, else trimmed
  kTrimmed,   // an unquoted field of an exchange file: trimmed, quotes kept
  kUnquoted,  // a quoted field of an exchange file, already taken out of its quotes
};

// The text value of a field: getVal's without a copy.
std::string_view ValueOf(std::string_view field) {
  const std::size_t quote = field.find('"');
  if (quote == std::string_view::npos) return TrimmedView(field);
  field.remove_prefix(quote + 1);
  return field.substr(0, field.find('"'));
}

std::string_view TextOf(std::string_view field, TextValue how) {
  switch (how) {
    case TextValue::kGetVal: return ValueOf(field);
    case TextValue::kTrimmed: return TrimmedView(field);
    case TextValue::kUnquoted: break;
  }
  return field;
}

// The field into its place in point; the texts are copied into the strings
// the point already has.
void StoreField(int code, std::string_view field, TextValue how, PointRecord& point) {
  switch (code) {
    case kFieldY: point.SourceY = NumericValue(field); break;
    case kFieldX: point.SourceX = NumericValue(field); break;
    case kFieldName: point.PointName.assign(TextOf(field, how)); break;
    case kFieldNumber: point.PointNumber.assign(TextOf(field, how)); break;
    case kFieldElevation: point.Elevation = NumericValue(field); break;
    case kFieldGeoidHeight: point.GeoidHeight = NumericValue(field); break;
    case kFieldEllipsoidHeight: point.EllipsoidHeight = NumericValue(field); break;
    case kFieldPh: point.PhField.assign(field); break;
    case kFieldOw: point.OwField.assign(field); break;
    case kFieldOd: point.OdField.assign(field); break;
    case kFieldFe: point.FeField.assign(field); break;
    case kFieldFg: point.FgField.assign(field); break;
    case kFieldStation: point.Station.assign(field); break;
    case kFieldOffset: point.Offset.assign(field); break;
    case kFieldComment:
    case kFieldGeopakComment: point.Comment += TextOf(field, how); break;
    default:
      if (code >= kFieldA1 && code <= kFieldA9) point.Attributes[code - kFieldA1].assign(field);
      break;  // any other code: the field is skipped
  }
}

// Where the opening quote of a quoted field is: after its leading blanks.
std::size_t OpeningQuote(std::string_view rest) {
  std::size_t i = 0;
  while (i < rest.size() && rest[i] == ' ') ++i;
  return i < rest.size() && rest[i] == '"' ? i : std::string_view::npos;
}

// The text inside the quoted field that opens rest at quote, "" read as one
// quote; end is left after the closing quote, or at npos when none closes it.
std::string QuotedText(std::string_view rest, std::size_t quote, std::size_t& end) {
  std::string text;
  for (std::size_t i = quote + 1; i < rest.size(); ++i) {
    if (rest[i] != '"') {
      text += rest[i];
    } else if (i + 1 < rest.size() && rest[i + 1] == '"') {
      text += '"';
      ++i;
    } else {
      end = i + 1;
      return text;
    }
  }
  end = std::string_view::npos;
  return text;
}

// The position of the separator that ends the first field of rest, npos
// when the field runs to the end of the line. With quoted fields a separator
// inside the quotes is part of the field.
std::size_t FieldEnd(std::string_view rest, char separator, const DelimitedLineRules& rules) {
  std::size_t from = 0;
  if (rules.QuotedFields) {
    if (const std::size_t quote = OpeningQuote(rest); quote != std::string_view::npos) {
      QuotedText(rest, quote, from);
      if (from == std::string_view::npos) return from;
    }
  }
  return rest.find(separator, from);
}

// A geographic coordinate in the lat/long form of the layout.
std::string Coordinate(double value, const DelimFormat& format, const DelimitedWriteSettings& settings) {
  AngleParts a = SplitAngle(value, 'O', settings.Accuracy);
  switch (format.LLForm) {
    case 1: {
      // DD.MMSSss: the seconds' two whole digits, then their decimals.
      std::string sec = Left(a.SecText, 2) + Mid(a.SecText, 4);
      return a.DegText + "." + a.MinText + sec;
    }
    case 2: return a.DegText + " " + a.MinText + " " + a.SecText;
    case 3: return FormatPattern(a.DecimalDegrees, "0.0000000");
    default: return a.DegText + a.MinText + a.SecText;
  }
}

// A coordinate of the line: a plane one rounded to the accuracy, a
// geographic one in the lat/long form of the layout.
void AddCoordinate(std::string& line, double value, const DelimFormat& format, const DelimitedWriteSettings& settings) {
  if (!settings.GeographicTarget) {
    AppendRounded(line, value, settings.Accuracy);
  } else {
    line += Coordinate(value, format, settings);
  }
}

// A factor with 9 decimals; nothing when the point has no plane system.
void AddFactor(std::string& line, const PointFactors& f, double value) {
  if (f.Plane) line += FormatPattern(value, "0.000000000");
}

// A length rounded to the accuracy; nothing for 0 (none).
void AddLength(std::string& line, double value, const DelimitedWriteSettings& settings) {
  if (value != 0) AppendRounded(line, value, settings.Accuracy);
}



}  // namespace

std::string getVal(std::string& field) {
  std::size_t quote = field.find('"');
  if (quote != std::string::npos) {
    field.erase(0, quote + 1);
    std::size_t close = field.find('"');
    if (close != std::string::npos) field.erase(close);
  } else {
    field = Trim(field);
  }
  return field;
}

namespace {
bool HasDigit(std::string_view text) {
  for (char c : text)
    if (c >= '0' && c <= '9') return true;
  return false;
}
}  // namespace

DelimitedLineRules DelimitedLineRulesOf(int sourceFormat) {
  return sourceFormat == kSrcMaptech || sourceFormat == kSrcWaypointsPlus ? kExchangeLineRules : kUserLayoutRules;
}

bool ReadDelimitedLine(std::string_view line, const DelimFormat& format, PointRecord& point) {
  return ReadDelimitedLine(line, format, kUserLayoutRules, point).Accepted;
}

DelimitedLineRead ReadDelimitedLine(std::string_view line, const DelimFormat& format,
                                    const DelimitedLineRules& rules, PointRecord& point) {
  ResetReaderFields(point);
  DelimitedLineRead read;
  char separator = format.Delim;
  const DecodedList& list = Decoded(format.FieldList);
  // A Geopak comment may follow its record after a ";" whatever the delimiter.
  bool semicolonFallback = format.Delim != ';' && list.GeopakCode;

  std::string_view rest = line;
  std::size_t p = FieldEnd(rest, separator, rules);
  bool inLine = true;  // rest is a field of the line, not past its end
  bool unclosed = false, strayText = false;
  int wanted = 0, given = 0;
  for (const int code : list.Codes) {
    ++wanted;
    given += inLine;
    if (code == kFieldAnythingElse) {
      point.AnythingElse.assign(rest);
      break;
    }
    std::string_view field = rest.substr(0, p);
    if (code == kFieldY || code == kFieldX) read.CoordinateDigits |= HasDigit(field);
    const std::size_t quote = rules.QuotedFields ? OpeningQuote(field) : std::string_view::npos;
    if (quote != std::string_view::npos) {
      std::size_t end = 0;
      StoreField(code, QuotedText(field, quote, end), TextValue::kUnquoted, point);
      if (end == std::string_view::npos)
        unclosed = true;
      else if (!Trim(field.substr(end)).empty())
        strayText = true;  // "B"7: the quotes do not hold the field
    } else {
      StoreField(code, field, rules.QuotedFields ? TextValue::kTrimmed : TextValue::kGetVal, point);
    }
    inLine = p != std::string_view::npos;
    rest = inLine ? rest.substr(p + 1) : std::string_view();
    p = FieldEnd(rest, separator, rules);
    if (p == std::string_view::npos && semicolonFallback) {
      semicolonFallback = false;
      separator = ';';
      p = FieldEnd(rest, separator, rules);
    }
  }

  if (rules.EveryField && given < wanted) {
    read.Reason = "too few fields (" + std::to_string(given) + " of " + std::to_string(wanted) + ")";
  } else if (unclosed) {
    read.Reason = "a double quote not closed";
  } else if (strayText) {
    read.Reason = "text after a closing double quote";
  } else if (point.SourceY == 0 || point.SourceX == 0) {
    read.Reason = "no coordinates";
  } else {
    read.Accepted = true;
  }
  return read;
}

bool ReadDelimited(TextReader& source, const DelimFormat& format, PointRecord& point,
                   std::string& inputLine) {
  while (!source.AtEndOfStream()) {
    inputLine = source.ReadLine();
    // Titles, blank lines and the like carry no delimiter.
    if (inputLine.find(format.Delim) == std::string::npos) continue;
    if (ReadDelimitedLine(inputLine, format, point)) return true;
  }
  // A record read and not accepted leaves nothing behind.
  ResetReaderFields(point);
  return false;
}

bool IsDelimitedRecordLine(std::string_view line, const DelimFormat& format) {
  return line.find(format.Delim) != std::string_view::npos && line.substr(0, 7) != "$Trevo#";
}

ReadResult ReadDelimitedRecord(TextReader& source, const DelimFormat& format, PointRecord& point,
                               std::string& inputLine, bool& firstRecord, const DelimitedLineRules& rules) {
  while (!source.AtEndOfStream()) {
    inputLine = source.ReadLine();
    if (!IsDelimitedRecordLine(inputLine, format)) continue;
    const int64_t line = source.LineNumber();
    DelimitedLineRead read = ReadDelimitedLine(inputLine, format, rules, point);
    const bool first = std::exchange(firstRecord, false);
    if (read.Accepted) return ReadResult::Point(line);
    if (IsDelimitedHeading(first, read.CoordinateDigits)) continue;
    // The record's number and name stay, to say which record it was.
    return ReadResult::PassedOver(line, std::move(read.Reason));
  }
  ResetReaderFields(point);
  return ReadResult::End();
}

DelimitedWriteSettings DelimitedWriteSettingsOf(const FormatJob& job) {
  DelimitedWriteSettings s;
  s.Accuracy = job.Job.Accuracy;
  s.GeographicTarget = IsGeographic(job.Job.TargetProjection);
  s.StartDate = job.StartDate;
  s.StartTime = job.StartTime;
  return s;
}

namespace {

// A text field of the line: trimmed, and the delimiter in it written as a
// blank (told in notes). A blank delimiter cannot be kept out of a text.
void AddText(std::string& line, std::string_view value, char delim, const char* field, std::string* notes) {
  const std::string_view text = TrimmedView(value);
  const std::size_t start = line.size();
  line += text;
  if (delim == ' ' || text.find(delim) == std::string::npos) return;
  for (std::size_t i = start; i < line.size(); ++i)
    if (line[i] == delim) line[i] = ' ';
  if (!notes) return;
  if (!notes->empty()) *notes += "; ";
  *notes += std::string("\"") + delim + "\" in the " + field + " written as a blank";
}

}  // namespace

std::string BuildDelimitedLine(const PointRecord& point, const DelimFormat& format,
                               const DelimitedWriteSettings& settings, std::string* notes) {
  std::string line;
  BuildDelimitedLineInto(line, point, format, settings, notes);
  return line;
}

void BuildDelimitedLineInto(std::string& line, const PointRecord& point, const DelimFormat& format,
                            const DelimitedWriteSettings& settings, std::string* notes) {
  line.clear();
  const DecodedList& list = Decoded(format.FieldList);
  const char d = format.Delim;
  for (std::size_t f = 0; f < list.Codes.size(); ++f) {
    const int code = list.Codes[f];
    if (code == kFieldAnythingElse) {
      // The ";" stands in for the separator and is cut below.
      line += point.AnythingElse;
      line += ';';
      break;
    }
    bool separatorFollows = true;
    switch (code) {
      case kFieldY: AddCoordinate(line, point.TargetY, format, settings); break;
      case kFieldX: AddCoordinate(line, point.TargetX, format, settings); break;
      case kFieldName: AddText(line, point.PointName, d, "name", notes); break;
      case kFieldNumber: AddText(line, point.PointNumber, d, "point number", notes); break;
      case kFieldElevation: AddLength(line, point.Elevation, settings); break;
      case kFieldGeoidHeight: AddLength(line, point.GeoidHeight, settings); break;
      case kFieldEllipsoidHeight: AddLength(line, point.EllipsoidHeight, settings); break;
      case kFieldPh: AddText(line, point.PhField, d, "PH field", notes); break;
      case kFieldOw: AddText(line, point.OwField, d, "OW field", notes); break;
      case kFieldOd: AddText(line, point.OdField, d, "OD field", notes); break;
      case kFieldFe: AddText(line, point.FeField, d, "FE field", notes); break;
      case kFieldFg: AddText(line, point.FgField, d, "FG field", notes); break;
      case kFieldStation: AddText(line, point.Station, d, "station", notes); break;
      case kFieldOffset: AddText(line, point.Offset, d, "offset", notes); break;
      case kFieldComment:
      case kFieldGeopakComment: AddText(line, point.Comment, d, "comment", notes); break;
      case kFieldGridScale: AddFactor(line, point.Factors, point.Factors.GridScale); break;
      case kFieldElevationFactor: AddFactor(line, point.Factors, point.Factors.ElevationFactor); break;
      case kFieldCombinedFactor: AddFactor(line, point.Factors, point.Factors.Combined); break;
      case kFieldWaypointStart:
        line = "WP,DMS,";
        separatorFollows = false;
        break;
      case kFieldStartDateTime:
        line += settings.StartDate;
        line += format.Delim;
        line += settings.StartTime;
        break;
      default:
        if (code >= kFieldA1 && code <= kFieldA9) AddText(line, point.Attributes[code - kFieldA1], d, "attribute", notes);
        break;  // any other code: an empty field
    }
    // A Geopak comment next is preceded by ";" instead of the delimiter.
    if (separatorFollows) line += list.CommentNext[f] ? ';' : format.Delim;
  }
  if (!line.empty()) line.pop_back();
}

bool WriteDelimited(TextWriter& target, const PointRecord& point, const DelimFormat& format,
                    const DelimitedWriteSettings& settings, std::string& outputLine, std::string* notes) {
  BuildDelimitedLineInto(outputLine, point, format, settings, notes);
  return target.WriteLine(outputLine);
}

std::string DelimitedHeaderLine(const DelimFormat& format) {
  if (!format.ShowHeader || format.Header.empty()) return {};
  return format.Header.substr(0, format.Header.size() - 1);
}

bool WriteDelimitedHeader(TextWriter& target, const DelimFormat& format) {
  if (!format.ShowHeader || format.Header.empty()) return true;
  return target.WriteLine(DelimitedHeaderLine(format));
}

}  // namespace trevo
