/*
 * Supplies the figures and texts for lines shown beside a conversion's points. Make chooses one
 * system for the whole job and StationOf places converted points on it; the remaining functions
 * turn results into grid cells and report lines. The choice in Make and the headings in
 * InverseColumnsFor follow the same order, target first and then source, and must change together
 * or the headings would name the wrong units.
 */
#include "job/joblines.h"

#include <cmath>
#include <cstdio>

#include "core/numbers.h"
#include "engine/angles.h"

namespace trevo {
namespace {

// About 0.3048006 m, slightly longer than the international foot of 0.3048 m.
constexpr double kUsFoot = 1200.0 / 3937.0;  // metres in a US survey foot

// Case and surrounding spaces do not matter, so " m " gives 1. Any other text counts as US survey
// feet.
double MetresIn(const std::string& unitsLetter) { return ToUpper(Trim(unitsLetter)) == "M" ? 1.0 : kUsFoot; }

// The format must take exactly one double, since snprintf cannot check it against the argument
// here.
std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string FactorOf(double k) { return Printed("%.9f", k); }

// Seconds of arc, signed, for the small angles (arc-to-chord).
std::string SecondsText(double degrees) { return Printed("%+.3f\"", degrees * 3600); }

// "34 10 20.500" with the sign on the degrees.
std::string AngleText(double degrees) { return DmsText(degrees); }

}  // namespace

std::unique_ptr<JobLines> JobLines::Make(Engine& engine, const JobSettings& job, std::string& why) {
  const bool targetPlane = !IsGeographic(job.TargetProjection);
  const bool sourcePlane = !IsGeographic(job.SourceProjection);
  auto lines = std::unique_ptr<JobLines>(new JobLines);
  // The source's system is used in one case only: a geographic target with a plane source. When
  // both are geographic, the target's serves.
  lines->onTarget_ = targetPlane || !sourcePlane;
  const std::string& text = lines->onTarget_ ? job.TargetProjectionText : job.SourceProjectionText;
  const std::optional<LineSystem> system = engine.SystemOf(text);
  if (!system) {
    why = "The lines between points cannot be worked out on the projection " + Trim(text) + ".";
    return nullptr;
  }
  lines->reduction_ = LineReduction::Make(*system, why);
  if (!lines->reduction_) return nullptr;
  // A converted point's heights are in the target's units.
  lines->heightScale_ = MetresIn(job.TargetUnitsLetter) / system->Unit;
  lines->unitName_ = system->Unit == 1.0 ? "m" : "ft";
  return lines;
}

std::optional<LineStation> JobLines::StationOf(const PointRecord& p, std::string& why) const {
  // An ellipsoid height of 0 is taken as not given, and elevation plus geoid height stands in: 250
  // and -30 give 220. The scale then turns target units into the system's; from metres to US
  // survey feet it is about 3.2808, so 100 becomes 328.0833.
  const double height = (p.EllipsoidHeight != 0 ? p.EllipsoidHeight : p.Elevation + p.GeoidHeight) * heightScale_;
  if (!Plane()) {
    // Latitudes and longitudes of the target, packed degrees, minutes and
    // seconds, west negative.
    return reduction_->AtLatLon(engine::UnpackDms(p.TargetY), engine::UnpackDms(p.TargetX), height, why);
  }
  // Northing is Y and easting is X, and AtGrid takes the northing first. The record holds both
  // pairs, so the one read must match the system chosen in Make.
  if (onTarget_) return reduction_->AtGrid(p.TargetY, p.TargetX, height, why);
  return reduction_->AtGrid(p.SourceY, p.SourceX, height, why);
}

std::array<GridColumn, kInverseColumns> InverseColumnsFor(const JobSettings& job) {
  if (!IsGeographic(job.TargetProjection))
    return InverseColumns("Grid Bearing", "Grid Dist " + job.TargetUnitsHeading, "Ground Dist " + job.TargetUnitsHeading);
  if (!IsGeographic(job.SourceProjection))
    return InverseColumns("Grid Bearing", "Grid Dist " + job.SourceUnitsHeading, "Ground Dist " + job.SourceUnitsHeading);
  // A geographic job has no ground distance: the third heading is a space, and InverseCells leaves
  // its cell empty.
  return InverseColumns("Geodetic Bearing", "Geodesic " + job.TargetUnitsHeading, " ");
}

// A line that was not worked out gives an empty row, so the caller can show it without a check of
// its own.
GridRowInverse InverseCells(const LineResult& result) {
  if (!result) return {};
  const LineFigures& f = *result.Line;
  if (!f.Plane) return {BearingText(f.AtFrom.Azimuth), LengthText(f.Geodesic), ""};
  return {BearingText(f.GridAzimuth), LengthText(f.Grid), LengthText(f.Ground)};
}

// The number wins when there is one, and a number of only spaces counts as none. The lines file
// uses this name too, so both show a station alike.
std::string StationName(const PointRecord& point) {
  const std::string number = Trim(point.PointNumber);
  return number.empty() ? Trim(point.PointName) : number;
}

// The sign becomes a letter, so the degrees are printed without it: -34.5 prints as 34.5 in
// degrees, minutes and seconds with " S". Zero counts as north, and as east below.
std::string LatitudeText(double degrees) { return DmsText(std::fabs(degrees)) + (degrees < 0 ? " S" : " N"); }

std::string LongitudeText(double degrees) { return DmsText(std::fabs(degrees)) + (degrees < 0 ? " W" : " E"); }

std::string LengthText(double length) { return Printed("%.4f", length); }

namespace {

// Latitude and longitude are shown for both kinds of system, north and east for a plane one only.
std::string StationLine(const char* name, const LineStation& s, bool plane, const std::string& unit) {
  std::string line = std::string(name) + ": ";
  if (plane) line += "N " + LengthText(s.North) + " " + unit + ", E " + LengthText(s.East) + " " + unit + ", ";
  return line + LatitudeText(s.Latitude) + ", " + LongitudeText(s.Longitude) + ", height " + LengthText(s.Height) +
         " " + unit;
}

}  // namespace

std::vector<std::string> LineFigureLines(const LineFigures& f, const std::string& unit) {
  const std::string u = " " + unit;
  std::vector<std::string> lines = {
      StationLine("Point 1", f.From, f.Plane, unit),
      StationLine("Point 2", f.To, f.Plane, unit),
      "Geodesic distance: " + LengthText(f.Geodesic) + u,
      "Geodetic azimuth at 1 (alpha1): " + AngleText(f.AtFrom.Azimuth) + "  " + BearingText(f.AtFrom.Azimuth),
      "Geodetic azimuth at 2 (alpha2): " + AngleText(f.ForwardAzimuthAtTo) + "  " + BearingText(f.ForwardAzimuthAtTo),
      "Back azimuth at 2 (alpha2 +- 180): " + AngleText(f.AtTo.Azimuth) + "  " + BearingText(f.AtTo.Azimuth),
  };
  // The grid figures mean something on a plane system only, so a geographic line ends with its six
  // geodetic lines.
  if (!f.Plane) return lines;
  const std::vector<std::string> grid = {
      "Grid distance: " + LengthText(f.Grid) + u,
      "Grid azimuth (t): " + AngleText(f.GridAzimuth) + "  " + BearingText(f.GridAzimuth),
      "Delta north: " + LengthText(f.DeltaNorth) + u + ", delta east: " + LengthText(f.DeltaEast) + u,
      "Convergence at 1 (gamma1): " + AngleText(f.AtFrom.Convergence),
      "Convergence at 2 (gamma2): " + AngleText(f.AtTo.Convergence),
      "Arc-to-chord at 1 (delta1 = t - T): " + SecondsText(f.AtFrom.ArcToChord),
      "Arc-to-chord at 2 (delta2): " + SecondsText(f.AtTo.ArcToChord),
      "Grid scale factor at 1 (k1): " + FactorOf(f.AtFrom.GridScale),
      "Grid scale factor at the middle (km): " + FactorOf(f.MidScale),
      "Grid scale factor at 2 (k2): " + FactorOf(f.AtTo.GridScale),
      "Line scale factor (k12): " + FactorOf(f.LineScale),
      "Mean height (hm): " + LengthText(f.MeanHeight) + u,
      "Elevation factor: " + FactorOf(f.ElevationFactor),
      "Combined factor: " + FactorOf(f.Combined),
      "Ground distance: " + LengthText(f.Ground) + u,
  };
  lines.insert(lines.end(), grid.begin(), grid.end());
  return lines;
}

std::vector<std::string> ForwardPointLines(const LineStation& s, bool plane, const std::string& unit) {
  return {StationLine("New point", s, plane, unit)};
}

// Gives the totals line, then at most one line on the closure. A traverse that does not end on its
// first station gets none.
std::vector<std::string> TraverseLines(const TraverseTotals& t, bool plane, const std::string& unit) {
  const std::string u = " " + unit;
  std::vector<std::string> lines;
  std::string count = std::to_string(t.Lines()) + (t.Lines() == 1 ? " line" : " lines");
  if (t.MissedLines() > 0) count += ", " + std::to_string(t.MissedLines()) + " not worked out";
  if (plane) {
    lines.push_back("Traverse of " + count + ": ground " + LengthText(t.Ground()) + u + ", grid " +
                    LengthText(t.Grid()) + u);
  } else {
    lines.push_back("Traverse of " + count + ": geodesic " + LengthText(t.Geodesic()) + u);
  }
  if (t.MisclosureKnown()) {
    const double n = t.Precision();
    // The precision is rounded to the nearest whole number, so 12345.7 is shown as one in 12346.
    // It is 0 when there is no misclosure, which prints as "exact".
    lines.push_back("Closes on its first station: misclosure N " + LengthText(t.MisclosureNorth()) + u + ", E " +
                    LengthText(t.MisclosureEast()) + u + ", " + LengthText(t.Misclosure()) + u + ", precision " +
                    (n > 0 ? "1:" + GroupedInteger(static_cast<long long>(std::llround(n))) : "exact"));
  } else if (t.Closes()) {
    lines.push_back("Closes on its first station; the misclosure is not known, a line was not worked out");
  }
  return lines;
}

}  // namespace trevo
