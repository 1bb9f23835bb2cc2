#pragma once
// The delimited file reader and writer. Both follow one definition (the job's
// active input or output definition) and keep nothing between calls. The
// Maptech and Waypoints+ files are read and written by the same functions
// with the built-in field lists the job installs.

#include <string>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/delimited/definitions.h"
#include "formats/format.h"

namespace trevo {

// The text value of a field: the text between the first double quote and the
// next one (to the end when there is no second), blanks kept; without a
// quote, the field with its blanks trimmed. The value is also left in field.
std::string getVal(std::string& field);

// ---- reader ----

// Reads the next accepted record from source into point: the reader's fields
// are reset first, lines without the delimiter are skipped, and records
// without both a non-zero Y and X are dropped. inputLine holds the last line
// read. Returns false when the file ended before an accepted record.
bool ReadDelimited(TextReader& source, const DelimFormat& format, PointRecord& point,
                   std::string& inputLine);

// How the fields of a line are cut. A user's layout splits a line at every
// delimiter, inside double quotes too, and a line may stop short of its list
// (the fields it lacks are read empty). Maptech and Waypoints+ files also
// come from other programs, which put a text holding a comma in double quotes
// and always write every field: there a field opened by a double quote runs
// to the quote that closes it ("" inside stands for one quote) and its value
// is the text inside, blanks kept; any other field is the text as it
// stands; and a line with fewer fields than the list, with a quote never
// closed or with text between a closing quote and the delimiter gives no
// point.
struct DelimitedLineRules {
  bool QuotedFields = false;
  bool EveryField = false;
};
inline constexpr DelimitedLineRules kUserLayoutRules{false, false};
inline constexpr DelimitedLineRules kExchangeLineRules{true, true};

// The rules of a source format read as delimited lines: kExchangeLineRules
// for kSrcMaptech and kSrcWaypointsPlus, kUserLayoutRules otherwise.
DelimitedLineRules DelimitedLineRulesOf(int sourceFormat);

// What one line read as a record gave.
struct DelimitedLineRead {
  bool Accepted = false;          // Y and X both non-zero, and the line whole by the rules
  bool CoordinateDigits = false;  // the Y or X field held a digit
  // Why the line gave no point: "too few fields (5 of 8)", "a double quote
  // not closed", "text after a closing double quote" or "no coordinates";
  // empty when accepted.
  std::string Reason;
};

// Reads the next record for the point loop: lines without the delimiter and
// the projection tag line are passed by; a record that gives no point is
// passed over with the reason DelimitedLineRead gives, except a first record
// whose Y and X hold no digit, which is a line of headings. firstRecord is
// true until the first line with the delimiter has been read.
ReadResult ReadDelimitedRecord(TextReader& source, const DelimFormat& format, PointRecord& point,
                               std::string& inputLine, bool& firstRecord,
                               const DelimitedLineRules& rules = kUserLayoutRules);

// Whether a line of a delimited source holds a record at all: titles, blank
// lines and the like carry no delimiter, and the projection tag line of a
// file this program wrote is none either.
bool IsDelimitedRecordLine(std::string_view line, const DelimFormat& format);

// Whether a record that was not accepted is a line of column headings rather
// than a point without coordinates: the first record, without a digit in
// its Y and X.
inline bool IsDelimitedHeading(bool firstRecord, bool coordinateDigits) { return firstRecord && !coordinateDigits; }

// Fills point from one line as a record of format, cut by rules, after
// resetting the reader's fields. A line without the delimiter is read as one
// field. The short form reads a user's layout and tells whether the record
// is accepted.
DelimitedLineRead ReadDelimitedLine(std::string_view line, const DelimFormat& format,
                                    const DelimitedLineRules& rules, PointRecord& point);
bool ReadDelimitedLine(std::string_view line, const DelimFormat& format, PointRecord& point);

// ---- writer ----

// What the writer takes from the job besides the point.
struct DelimitedWriteSettings {
  int Accuracy = 0;              // rounding index 0..5
  bool GeographicTarget = false; // coordinates in the lat/long form of the definition
  std::string StartDate;         // "mm/dd/yyyy", for code 99
  std::string StartTime;         // "hh:mm:00", for code 99
};
// From the job's Accuracy and TargetProjection and the program's start time.
DelimitedWriteSettings DelimitedWriteSettingsOf(const FormatJob& job);

// The line for the converted point, without its line end. The layout's
// delimiter inside a text field (a name "BM, K-17") would split it when the
// line is read: it is written as a blank, and notes, when given, says so
// ("; " between several). The rest of the line (code 7) is written as it is.
std::string BuildDelimitedLine(const PointRecord& point, const DelimFormat& format,
                               const DelimitedWriteSettings& settings, std::string* notes = nullptr);
// The same line appended to line (emptied first), which keeps its room from
// one point to the next.
void BuildDelimitedLineInto(std::string& line, const PointRecord& point, const DelimFormat& format,
                            const DelimitedWriteSettings& settings, std::string* notes = nullptr);

// Builds the line for the point into outputLine and writes it to target;
// notes as BuildDelimitedLine's. False when the write failed (target.Error()
// says why).
bool WriteDelimited(TextWriter& target, const PointRecord& point, const DelimFormat& format,
                    const DelimitedWriteSettings& settings, std::string& outputLine, std::string* notes = nullptr);

// The header line the target gets before its first point: the definition's
// Header without its last character (the trailing delimiter), or "" when the
// definition does not ask for one (ShowHeader clear or Header empty).
std::string DelimitedHeaderLine(const DelimFormat& format);

// Writes that header line when there is one. True when nothing was to be
// written or the write succeeded.
bool WriteDelimitedHeader(TextWriter& target, const DelimFormat& format);

}  // namespace trevo
