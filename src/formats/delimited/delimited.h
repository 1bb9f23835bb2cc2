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

// Reads the next record for the point loop: lines without the delimiter and
// the projection tag line are passed by; a record without both a non-zero Y
// and X is passed over ("no coordinates"), except a first record whose Y and
// X hold no digit, which is a line of headings. firstRecord is true until the
// first line with the delimiter has been read.
ReadResult ReadDelimitedRecord(TextReader& source, const DelimFormat& format, PointRecord& point,
                               std::string& inputLine, bool& firstRecord);

// Whether a line of a delimited source holds a record at all: titles, blank
// lines and the like carry no delimiter, and the projection tag line of a
// file this program wrote is none either.
bool IsDelimitedRecordLine(std::string_view line, const DelimFormat& format);

// Whether a record that was not accepted is a line of column headings rather
// than a point without coordinates: the first record, without a digit in
// its Y and X.
inline bool IsDelimitedHeading(bool firstRecord, bool coordinateDigits) { return firstRecord && !coordinateDigits; }

// Fills point from one line as a record of format, after resetting the
// reader's fields. True when the record is accepted (Y and X both non-zero).
// A line without the delimiter is read as one field. coordinateDigits tells
// whether the Y or X field held a digit.
bool ReadDelimitedLine(std::string_view line, const DelimFormat& format, PointRecord& point);
bool ReadDelimitedLine(std::string_view line, const DelimFormat& format, PointRecord& point,
                       bool& coordinateDigits);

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
