#pragma once
// Trimble files: the coordinate log its survey software writes ("Coords.log",
// read) and the waypoints file its software imports (written).
//
// The log is a report: a header naming datum, coordinate system and zone, a
// heading line with "POINT" and its underline, then one block of lines per
// point, blocks separated by blank lines. The point number is either columns
// 1-4 of a block's first line or, in the "PN in PD" variant, the first four
// characters of its description when they hold a number above 0.

#include <optional>
#include <string>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/format.h"

namespace trevo {

// ---- pre-pass ----

// The title of every Coords.log header fault.
inline constexpr char kCoordsLogFaultTitle[] = "Invalid Trimble Coords.log file";

// Reads the header of an open Coords.log up to and including the underline
// of the "POINT" heading and checks its "Datum", "System" and "Zone" lines
// against the source projection code: a log on NAD83 is not read with a
// projection on NAD27. nullopt when the points can be read;
// otherwise the fault, which ends the job and leaves an existing target as
// it was.
std::optional<JobFault> ReadCoordsLogHeader(TextReader& source, int sourceProjection);

// ---- reader ----

// Cuts a Coords.log into its point blocks, one a call. A block runs from its
// first line to the blank line after it; a line of white space (blanks,
// TABs, the DOS end-of-file byte ^Z) is blank, and ^Z counts as a blank
// wherever it stands. A block whose coordinates begin again (a second LAT=
// or Y= line) ends before them: they begin the next point, whose first line
// is the line before them when that line holds no value, and none
// otherwise (its text then begins with an empty line). The cutter keeps
// the lines it read of the next block for the next call.
class CoordsLogCutter {
 public:
  // The next block's lines joined by "\n": kPoint with its first line, or
  // kEnd at the end of the file.
  ReadResult Cut(TextReader& source, std::string& text);

 private:
  std::string ahead_;      // the next block's lines read with this one
  int64_t aheadLine_ = 0;  // the first of them; 0: none
};

// The point of one block: number and name from its first line (in the "PN
// in PD" variant, pnInPd, from the first four characters of the name when
// they hold a number above 0), then what its LAT=, LON=, Y=, X= and height
// lines give. A block without both of its coordinate lines (LAT=/LON= for a
// geographic source, Y=/X= otherwise) is passed over, and so is one whose
// latitude or longitude is not three numbers (degrees, minutes and seconds
// below 60, each in its columns) or whose Y or X is no plain number in its
// columns.
ReadResult ParseCoordsLogRecord(std::string_view text, int64_t first, PointRecord& point, int sourceProjection,
                                bool pnInPd);

// The two together: the next point (the point already reset by the loop),
// or kEnd at the end of the file; a block that ends at the end of the file
// still gives its point, and the next call finds the end.
ReadResult ReadCoordsLogRecord(TextReader& source, CoordsLogCutter& cutter, PointRecord& point,
                               int sourceProjection, bool pnInPd);

class CoordsLogReader : public SourceReader {
 public:
  CoordsLogReader(const FormatJob& job, bool pnInPd) : job_(job.Job), pnInPd_(pnInPd) {}
  std::optional<JobFault> ReadHeader(TextReader& source, TextWriter*) override;
  ReadResult ReadPoint(TextReader& source, TextWriter*, Record& record) override {
    return ReadCoordsLogRecord(source, cutter_, record.Point, job_.SourceProjection, pnInPd_);
  }
  bool CutsRecords() const override { return true; }
  ReadResult CutRecord(TextReader& source, TextWriter*, std::string& text) override {
    return cutter_.Cut(source, text);
  }
  ReadResult ParseRecord(std::string_view text, int64_t line, Record& record) const override {
    return ParseCoordsLogRecord(text, line, record.Point, job_.SourceProjection, pnInPd_);
  }

 private:
  const JobSettings& job_;
  bool pnInPd_;
  CoordsLogCutter cutter_;
};

// ---- writer ----

// What the waypoint writer takes from the job.
struct WaypointSettings {
  int Accuracy = 0;                   // rounding index 0..5
  bool GeographicTarget = false;      // TargetY/TargetX are the engine's packed angles
  std::string DefaultElevation = "1000";  // written for an elevation of 0
  std::string NameSource = "PN";      // "PN", "PD" or "ST"
};
WaypointSettings WaypointSettingsOf(const JobSettings& job);

// The NAME field's text before quoting: the chosen source, else the point
// number, the description, the station in that order (a text of blanks counts
// as none); one leading and one trailing double quote removed.
std::string WaypointName(const PointRecord& point, const std::string& nameSource);

// The waypoint line: X (or longitude) first, then Y (or latitude), the
// elevation and the name in double quotes, at most 11 characters of it.
std::string BuildTrimbleWaypointLine(const PointRecord& point, const WaypointSettings& settings);

// Writes that line; false when the write failed.
bool WriteTrimbleWaypoint(TextWriter& target, const PointRecord& point, const WaypointSettings& settings);

class TrimbleWaypointWriter : public TargetWriter {
 public:
  explicit TrimbleWaypointWriter(const FormatJob& job) : job_(job.Job) {}
  WriteResult WritePoint(TextWriter& target, Record& record) override;

 private:
  const JobSettings& job_;
};

}  // namespace trevo
