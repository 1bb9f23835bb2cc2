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
// against the source projection code. nullopt when the points can be read;
// otherwise the fault, which ends the job and leaves an existing target as
// it was.
std::optional<JobFault> ReadCoordsLogHeader(TextReader& source, int sourceProjection);

// ---- reader ----

// Reads the next point block into point (already reset by the loop). A block
// without both of its coordinate lines (LAT=/LON= for a geographic source,
// Y=/X= otherwise), or whose Y or X is no plain number, is passed over. At the
// end of the file the result is kEnd with endOfSource set; a block that ends
// at the end of the file still gives its point, and the next call finds the
// end. pnInPd selects the "PN in PD" variant.
ReadResult ReadCoordsLogRecord(TextReader& source, PointRecord& point, int sourceProjection, bool pnInPd,
                               bool& endOfSource);
// The same in two steps: the record's lines (from its first line to the
// blank line after it), then the point of them.
ReadResult CutCoordsLogRecord(TextReader& source, std::string& text, bool& endOfSource);
ReadResult ParseCoordsLogRecord(std::string_view text, int64_t first, PointRecord& point, int sourceProjection,
                                bool pnInPd);

class CoordsLogReader : public SourceReader {
 public:
  CoordsLogReader(const FormatJob& job, bool pnInPd) : job_(job.Job), pnInPd_(pnInPd) {}
  std::optional<JobFault> ReadHeader(TextReader& source, TextWriter*) override;
  ReadResult ReadPoint(TextReader& source, TextWriter*, Record& record) override;
  bool CutsRecords() const override { return true; }
  ReadResult CutRecord(TextReader& source, TextWriter*, std::string& text) override {
    bool end = false;  // told by kEnd itself
    return CutCoordsLogRecord(source, text, end);
  }
  ReadResult ParseRecord(std::string_view text, int64_t line, Record& record) const override {
    return ParseCoordsLogRecord(text, line, record.Point, job_.SourceProjection, pnInPd_);
  }

 private:
  const JobSettings& job_;
  bool pnInPd_;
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
