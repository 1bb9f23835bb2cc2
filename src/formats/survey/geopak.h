#pragma once
// Geopak files: the print-points report of the road design software (read)
// and its input files of store-point commands (written, X-Y or N-E order).
//
// The report is page-formatted: a heading line with " Station" and " Point",
// a dashed underline whose dashes mark the columns, one line per point, and
// optional "Feature:" and "Description:" lines under a point. Each line is
// taken by what it holds, wherever it stands:
// - a label before ":" makes a continuation line of the point above, which
//   its label decides (Feature, Description; other labels say nothing);
// - a point column (from the underline) that is not blank, with numbers in
//   both coordinate columns, makes a point line;
// - page headings (the column heading, the title, "Page 2"), underlines and
//   blank lines are passed by, as is other text without numbers;
// - a point number whose coordinates are not numbers, or numbers in the
//   coordinate columns without a point, make a record that gives no point,
//   so that the job tells it.
// Form feeds and the ^Z that ends a DOS file are white space.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/format.h"

namespace trevo {

// ---- pre-pass ----

inline constexpr char kGeopakFaultTitle[] = "Invalid Geopak File";

// What the reader of a report keeps from its heading, and the point line it
// read ahead.
struct GeopakValues {
  bool XyOrder = false;  // X then Y (else northing then easting)
  int32_t Col1 = 0;      // 1-based starts of the columns after the point number
  int32_t Col2 = 0;
  int32_t Col3 = 0;
  int32_t Col4 = 0;
  std::string Line;        // the next point line
  int64_t LineNumber = 0;  // its line number in the source
};

// Finds the heading, the coordinate order (a capital "X" anywhere in the
// heading: X then Y, else northing then easting) and the four column starts
// of its underline, and leaves the first record's line in values.Line.
// The fault, when there is one, ends the job and leaves an existing target
// as it was: no heading or no point line ("No Geopak Points Found in" and the
// path), or an underline that marks fewer than four columns after the point
// number.
// path is the source's name as the fault shows it.
std::optional<JobFault> ReadGeopakHeader(TextReader& source, const std::string& path, GeopakValues& values);

// ---- reader ----

// Takes the record line held in values.Line, then reads ahead through its
// continuation lines and any page heading to the next record line
// (endOfSource set when the file ends instead). Coordinates and elevation
// are numbers as ParseNumber reads them ("2,876,543.210" is 2876543.21), and
// the text after a number without commas is ignored ("912.35 ft"). Passed
// over, with the reason: a point number without two coordinates ("no
// coordinates"), an elevation that is there but no number ("2,5", "1,234.5
// ft"; none is 0), and numbers in the coordinate columns of a line that is no
// point line.
ReadResult ReadGeopakPoint(TextReader& source, PointRecord& point, GeopakValues& values, bool& endOfSource);
// The same in two steps: the point line and its continuation lines, then
// the point of them.
ReadResult CutGeopakRecord(TextReader& source, GeopakValues& values, std::string& text, bool& endOfSource);
ReadResult ParseGeopakRecord(std::string_view text, int64_t lineNumber, PointRecord& point,
                             const GeopakValues& values);

class GeopakReader : public SourceReader {
 public:
  explicit GeopakReader(const FormatJob& job) : job_(job.Job) {}
  std::optional<JobFault> ReadHeader(TextReader& source, TextWriter*) override;
  ReadResult ReadPoint(TextReader& source, TextWriter*, Record& record) override;
  bool CutsRecords() const override { return true; }
  ReadResult CutRecord(TextReader& source, TextWriter*, std::string& text) override;
  ReadResult ParseRecord(std::string_view text, int64_t line, Record& record) const override;

 private:
  const JobSettings& job_;  // the source's name, for the header's faults
  GeopakValues values_;
};

// ---- writer ----

// The store-point command of a converted point: "STO POI", the point number,
// the coordinates in the file's order, "EL", and "FEA" and "DES" when the point
// has a feature or a name. Lengths by RoundToAccuracy (accuracy 0..5).
// The name goes between double quotes, with a blank for every quote of its
// own (GeopakDescription).
std::string BuildGeopakLine(const PointRecord& point, bool xyOrder, int accuracy);
std::string GeopakDescription(std::string_view name);

bool WriteGeopakXy(TextWriter& target, const PointRecord& point, int accuracy);
bool WriteGeopakNe(TextWriter& target, const PointRecord& point, int accuracy);

// The line that ends every Geopak input file.
inline constexpr char kGeopakEndLine[] = "$ END";

// A point whose name holds a double quote is written with blanks for its
// quotes, told in the write's note; the point takes the name as written.
class GeopakWriter : public TargetWriter {
 public:
  GeopakWriter(const FormatJob& job, bool xyOrder) : job_(job.Job), xyOrder_(xyOrder) {}
  WriteResult WritePoint(TextWriter& target, Record& record) override;
  bool WriteClosing(TextWriter& target) override;

 private:
  const JobSettings& job_;
  bool xyOrder_;
};

}  // namespace trevo
