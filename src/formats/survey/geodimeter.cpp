/*
 * Turns converted points into lines of a numeric label and a value and writes them, one group of
 * lines per point. Each WritePoint passes the record's point to a Write function, which has the
 * list of lines built and then sends it to the target; building changes neither the point nor the
 * settings. The control group needs just the accuracy, while the alignment group also needs to
 * know whether stations and radii change unit.
 */
#include "formats/survey/geodimeter.h"

#include "core/formatting.h"
#include "core/numbers.h"
#include "formats/survey/sdms.h"
#include "formats/survey/stations.h"

namespace trevo {

namespace {

bool WriteLines(TextWriter& target, const std::vector<std::string>& lines) {
  // Stops at the first line that fails, so part of a group may already be in the target.
  for (const std::string& line : lines)
    if (!target.WriteLine(line)) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Writer

std::vector<std::string> GeodimeterControlLines(const PointRecord& point, int accuracy) {
  return {"5=" + point.PointNumber,
          "4=" + point.PointName,
          "37=" + RoundToAccuracy(point.TargetY, accuracy),
          "38=" + RoundToAccuracy(point.TargetX, accuracy),
          "39=" + (point.Elevation != 0 ? RoundToAccuracy(point.Elevation, accuracy) : std::string())};
}

AlignmentSettings AlignmentSettingsOf(const JobSettings& job) {
  AlignmentSettings s;
  s.Accuracy = job.Accuracy;
  s.ConvertUnits = LengthUnitsDiffer(job);
  s.TargetInFeet = TargetInFeet(job);
  return s;
}

std::vector<std::string> GeodimeterAlignmentLines(const PointRecord& point, const AlignmentSettings& s) {
  std::vector<std::string> lines;
  // Trim serves the test alone: a station that needs no conversion is written with its blanks.
  if (!Trim(point.Station).empty())
    lines.push_back("80=" + (s.ConvertUnits ? ConvertStationText(point.Station, s.TargetInFeet) : point.Station));
  lines.push_back("37=" + RoundToAccuracy(point.TargetY, s.Accuracy));
  lines.push_back("38=" + RoundToAccuracy(point.TargetX, s.Accuracy));
  if (!Trim(point.Radius).empty())
    lines.push_back("64=" + (s.ConvertUnits ? ConvertRadiusText(point.Radius, point.PhField, s.TargetInFeet) : point.Radius));
  return lines;
}

bool WriteGeodimeterControl(TextWriter& target, const PointRecord& point, int accuracy) {
  return WriteLines(target, GeodimeterControlLines(point, accuracy));
}

bool WriteGeodimeterAlignment(TextWriter& target, const PointRecord& point, const AlignmentSettings& settings) {
  return WriteLines(target, GeodimeterAlignmentLines(point, settings));
}

WriteResult GeodimeterControlWriter::WritePoint(TextWriter& target, Record& record) {
  return WriteResult::Of(WriteGeodimeterControl(target, record.Point, job_.Accuracy));
}

WriteResult GeodimeterAlignmentWriter::WritePoint(TextWriter& target, Record& record) {
  // The settings are taken from the job again for each point, so the writer holds no copy.
  return WriteResult::Of(WriteGeodimeterAlignment(target, record.Point, AlignmentSettingsOf(job_)));
}

}  // namespace trevo
