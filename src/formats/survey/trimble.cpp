#include "formats/survey/trimble.h"

#include <string_view>

#include "core/formatting.h"
#include "core/numbers.h"

namespace trevo {

namespace {

bool Contains(std::string_view line, std::string_view what) { return line.find(what) != std::string_view::npos; }

bool IsBlank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

JobFault CoordsLogFault(const std::string& text) { return {text, kCoordsLogFaultTitle, false}; }

const char kNoCoordinates[] =
    "This Trimble Coords.log file does not contain valid coordinates.  Please correct this.";
const char kNotLatLong[] =
    "This Trimble Coords.log file does not contain latitudes and longitudes.  Please correct this.";

}  // namespace

// ---------------------------------------------------------------------------
// Pre-pass

std::optional<JobFault> ReadCoordsLogHeader(TextReader& source, int sp) {
  if (source.AtEndOfStream()) return CoordsLogFault(kNoCoordinates);
  const bool geographic = IsGeographic(sp);
  const bool nad83StatePlane = sp >= 2 && sp <= 4;
  while (true) {
    if (source.AtEndOfStream()) return CoordsLogFault(kNoCoordinates);
    const std::string line = source.ReadLine();
    if (Contains(line, "POINT")) break;
    if (Contains(line, "Datum") && Mid(line, 9, 6) != "NAD-83")
      return CoordsLogFault(
          "This Trimble Coords.log file is not for the North American Datum of 1983.  Please correct this.");
    if (Contains(line, "System")) {
      const std::string system = Trim(Mid(line, 21));
      if (geographic && system != "Geographic") return CoordsLogFault(kNotLatLong);
      if (nad83StatePlane && system != "1983 State Plane Lambert")
        return CoordsLogFault(
            "This Trimble Coords.log file does not contain state plane coordinates.  Please correct this.");
      // A log of one of the two systems this check knows, read with a
      // projection of another kind (UTM, a county, a project), would give
      // points in the wrong place.
      if (!geographic && system == "Geographic")
        return CoordsLogFault(
            "This Trimble Coords.log file contains latitudes and longitudes, but the source projection is "
            "not geographic.  Please correct this.");
      if (!nad83StatePlane && system == "1983 State Plane Lambert")
        return CoordsLogFault(
            "This Trimble Coords.log file contains NAD83 state plane coordinates, but the source projection "
            "is not a NAD83 state plane zone.  Please correct this.");
    }
    if (Contains(line, "Zone")) {
      const std::string zone = Trim(Mid(line, 8));
      static const char* const kZones[] = {"Kestava North", "Kestava Central", "Kestava South"};
      if (geographic && zone != "Global") return CoordsLogFault(kNotLatLong);
      if (nad83StatePlane && zone != kZones[sp - 2])
        return CoordsLogFault(std::string("This Trimble Coords.log file does not contain ") + kZones[sp - 2] +
                              " state plane coordinates.  Please correct this.");
    }
  }
  if (source.AtEndOfStream()) return CoordsLogFault(kNoCoordinates);
  source.ReadLine();  // the heading's underline
  return std::nullopt;
}

std::optional<JobFault> CoordsLogReader::ReadHeader(TextReader& source, TextWriter*) {
  return ReadCoordsLogHeader(source, job_.SourceProjection);
}

// ---------------------------------------------------------------------------
// Reader

ReadResult CutCoordsLogRecord(TextReader& source, std::string& text, bool& endOfSource) {
  std::string line;
  do {
    if (source.AtEndOfStream()) {
      endOfSource = true;
      return ReadResult::End();
    }
    source.ReadLine(line);
  } while (IsBlank(line));
  const int64_t first = source.LineNumber();
  text = line;
  while (!source.AtEndOfStream()) {
    source.ReadLine(line);
    if (IsBlank(line)) break;
    text += '\n';
    text += line;
  }
  return ReadResult::Point(first);
}

ReadResult ParseCoordsLogRecord(std::string_view text, int64_t first, PointRecord& point, int sp, bool pnInPd) {
  std::size_t end = text.find('\n');
  std::string line(text.substr(0, end));
  point.PointNumber = Trim(Mid(line, 1, 4));
  point.PointName = Trim(Mid(line, 5));
  if (pnInPd && NumericValue(Left(point.PointName, 4)) > 0) {
    const std::string name = point.PointName;
    point.PointNumber = Trim(Left(name, 4));
    point.PointName = Trim(Mid(name, 5));
  }

  // Every text starts as "0"; a line counts for the first key it holds.
  std::string lat = "0", lon = "0", y = "0", x = "0", ell = "0", ortho = "0", geoid = "0";
  bool hasLat = false, hasLon = false, hasY = false, hasX = false;
  auto packedAngle = [](const std::string& l) { return Mid(l, 47, 2) + Mid(l, 51, 2) + Mid(l, 55, 9); };
  while (end != std::string_view::npos) {
    const std::size_t start = end + 1;
    end = text.find('\n', start);
    line.assign(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (Contains(line, "LAT=")) {
      lat = packedAngle(line), hasLat = true;
    } else if (Contains(line, "Y=")) {
      y = Trim(Mid(line, 47, 15)), hasY = true;
    } else if (Contains(line, "LON=")) {
      lon = packedAngle(line), hasLon = true;
    } else if (Contains(line, "X=")) {
      x = Trim(Mid(line, 47, 15)), hasX = true;
    } else if (Contains(line, "ELL HT=")) {
      ell = Trim(Mid(line, 47, 17));
    } else if (Contains(line, "ORTHO HT=")) {
      ortho = Trim(Mid(line, 47, 17));
    } else if (Contains(line, "GEOID HT=")) {
      geoid = Trim(Mid(line, 47, 17));
    }
  }

  point.EllipsoidHeight = NumericValue(ell);
  point.GeoidHeight = NumericValue(geoid);
  point.Elevation = NumericValue(ortho);
  if (IsGeographic(sp)) {
    if (!hasLat || !hasLon) return ReadResult::PassedOver(first, "no coordinates");
    point.SourceY = NumericValue(lat);
    point.SourceX = NumericValue(lon);
  } else {
    if (!hasY || !hasX) return ReadResult::PassedOver(first, "no coordinates");
    const std::optional<double> ny = StrictNumber(y), nx = StrictNumber(x);
    if (!ny || !nx) return ReadResult::PassedOver(first, "Y or X is not a number");
    point.SourceY = *ny;
    point.SourceX = *nx;
  }
  return ReadResult::Point(first);
}

ReadResult ReadCoordsLogRecord(TextReader& source, PointRecord& point, int sp, bool pnInPd, bool& endOfSource) {
  std::string text;
  const ReadResult cut = CutCoordsLogRecord(source, text, endOfSource);
  if (cut.What != ReadResult::Kind::kPoint) return cut;
  return ParseCoordsLogRecord(text, cut.Line, point, sp, pnInPd);
}

ReadResult CoordsLogReader::ReadPoint(TextReader& source, TextWriter*, Record& record) {
  bool end = false;  // told by kEnd itself
  return ReadCoordsLogRecord(source, record.Point, job_.SourceProjection, pnInPd_, end);
}

// ---------------------------------------------------------------------------
// Writer

WaypointSettings WaypointSettingsOf(const JobSettings& job) {
  WaypointSettings s;
  s.Accuracy = job.Accuracy;
  s.GeographicTarget = IsGeographic(job.TargetProjection);
  s.DefaultElevation = job.DefaultWaypointElevation;
  s.NameSource = job.WaypointNameSource.str();
  return s;
}

std::string WaypointName(const PointRecord& point, const std::string& nameSource) {
  std::string name = nameSource == "ST" ? point.Station : nameSource == "PD" ? point.PointName : point.PointNumber;
  // The per-point reset leaves an unnamed point 30 blanks: that is no name.
  if (IsBlank(name)) name = point.PointNumber;
  if (IsBlank(name)) name = point.PointName;
  if (IsBlank(name)) name = point.Station;
  if (!name.empty() && name.front() == '"') name.erase(0, 1);
  if (!name.empty() && name.back() == '"') name.pop_back();
  return name;
}

std::string BuildTrimbleWaypointLine(const PointRecord& point, const WaypointSettings& s) {
  std::string line;
  if (s.GeographicTarget) {
    line = FormatPattern(SplitAngle(point.TargetX, 'O', s.Accuracy).DecimalDegrees, "0.0000000") + ",";
    line += FormatPattern(SplitAngle(point.TargetY, 'O', s.Accuracy).DecimalDegrees, "0.0000000") + ",";
  } else {
    line = RoundToAccuracy(point.TargetX, s.Accuracy) + "," + RoundToAccuracy(point.TargetY, s.Accuracy) + ",";
  }
  line += (point.Elevation != 0 ? RoundToAccuracy(point.Elevation, s.Accuracy) : s.DefaultElevation) + ",";
  line += "\"" + Left(WaypointName(point, s.NameSource), 11) + "\"";
  return line;
}

bool WriteTrimbleWaypoint(TextWriter& target, const PointRecord& point, const WaypointSettings& settings) {
  return target.WriteLine(BuildTrimbleWaypointLine(point, settings));
}

WriteResult TrimbleWaypointWriter::WritePoint(TextWriter& target, Record& record) {
  return WriteResult::Of(WriteTrimbleWaypoint(target, record.Point, WaypointSettingsOf(job_)));
}

}  // namespace trevo
