#include "formats/survey/geodimeter.h"

#include "core/formatting.h"
#include "core/numbers.h"
#include "formats/survey/stations.h"

namespace trevo {

namespace {

bool WriteLines(TextWriter& target, const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (!target.WriteLine(line)) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Writer

std::string ConvertStationText(std::string_view station, bool toFeet) {
  if (station.find('+') == std::string_view::npos) return std::string(station);
  const StationParts parts = ConvertStation(StationValue(station), toFeet);
  if (!parts.Valid) return std::string(station);
  const std::string text =
      std::to_string(parts.Whole) + "+" + FormatPattern(parts.Rest, toFeet ? "00.00" : "000.000");
  return text.size() > 13 ? text.substr(text.size() - 13) : text;
}

std::string ConvertRadiusText(std::string_view radius, bool toFeet) {
  const std::string trimmed = Trim(radius);
  if (trimmed.empty()) return std::string(radius);
  const char last = trimmed.back();
  const std::string direction = (last == 'R' || last == 'L') ? std::string(" ") + last : "";
  double value = 0;
  if (IsDegreeOfCurve(radius)) {
    // A degree of curve is defined on 100 feet: in meters it becomes the
    // radius it stands for; a metric file's degree is left alone.
    const double d = DegreeOfCurveValue(radius);
    if (toFeet || d <= 0) return std::string(radius);
    value = ConvertLength(kDegreeOfCurveFeet / d, false);
  } else {
    if (trimmed.find_first_of("0123456789") == std::string::npos) return std::string(radius);
    value = ConvertLength(NumericValue(trimmed), toFeet);
  }
  return FormatPattern(RoundHalfEven(value, 6), "0.000000") + direction;
}

std::vector<std::string> GeodimeterControlLines(const PointRecord& point, int accuracy) {
  return {"5=" + point.PointNumber,
          "4=" + point.PointName,
          "37=" + RoundToAccuracy(point.TargetY, accuracy),
          "38=" + RoundToAccuracy(point.TargetX, accuracy),
          "39=" + (point.Elevation != 0 ? RoundToAccuracy(point.Elevation, accuracy) : std::string())};
}

AlignmentSettings AlignmentSettingsOf(const AppState& state) {
  AlignmentSettings s;
  s.Accuracy = state.Job.Accuracy;
  s.ConvertUnits = LengthUnitsDiffer(state.Job);
  s.TargetInFeet = TargetInFeet(state.Job);
  return s;
}

std::vector<std::string> GeodimeterAlignmentLines(const PointRecord& point, const AlignmentSettings& s) {
  std::vector<std::string> lines;
  if (!Trim(point.Station).empty())
    lines.push_back("80=" + (s.ConvertUnits ? ConvertStationText(point.Station, s.TargetInFeet) : point.Station));
  lines.push_back("37=" + RoundToAccuracy(point.TargetY, s.Accuracy));
  lines.push_back("38=" + RoundToAccuracy(point.TargetX, s.Accuracy));
  if (!Trim(point.Radius).empty())
    lines.push_back("64=" + (s.ConvertUnits ? ConvertRadiusText(point.Radius, s.TargetInFeet) : point.Radius));
  return lines;
}

bool WriteGeodimeterControl(TextWriter& target, const PointRecord& point, int accuracy) {
  return WriteLines(target, GeodimeterControlLines(point, accuracy));
}

bool WriteGeodimeterAlignment(TextWriter& target, const PointRecord& point, const AlignmentSettings& settings) {
  return WriteLines(target, GeodimeterAlignmentLines(point, settings));
}

WriteResult GeodimeterControlWriter::WritePoint(TextWriter& target, AppState& state) {
  return WriteResult::Of(WriteGeodimeterControl(target, state.Point, state.Job.Accuracy));
}

WriteResult GeodimeterAlignmentWriter::WritePoint(TextWriter& target, AppState& state) {
  return WriteResult::Of(WriteGeodimeterAlignment(target, state.Point, AlignmentSettingsOf(state)));
}

}  // namespace trevo
