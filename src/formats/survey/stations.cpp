/*
 * Converts alignment stations and curve radii between feet and meters, as numbers and as text. The
 * two unit tests read only the job's labels and letters; nothing here is kept between calls. A
 * station text is reduced to one number, converted and split, then formatted again, while a radius
 * text is first told apart as a degree of curve or a plain length. Text that cannot be converted
 * comes back unchanged.
 */
#include "formats/survey/stations.h"

#include <cmath>

#include "core/numbers.h"
#include "formats/survey/columns.h"

namespace trevo {
namespace {

// The unit of one side: its label, else (geographic) the units letter.
bool SideInMeters(const std::string& label, const std::string& letter) {
  // Any other label, such as "L-L", leaves it to the letter, where all but "M" count as feet.
  if (label == "(m)") return true;
  if (label == "(f)") return false;
  return letter == "M";
}

}  // namespace

bool LengthUnitsDiffer(const JobSettings& job) {
  return SideInMeters(job.SourceUnitsLabel, job.SourceUnitsLetter) !=
         SideInMeters(job.TargetUnitsLabel, job.TargetUnitsLetter);
}

bool TargetInFeet(const JobSettings& job) { return !SideInMeters(job.TargetUnitsLabel, job.TargetUnitsLetter); }

double StationValue(std::string_view station) {
  std::string t(station);
  std::erase(t, '+');
  return NumericValue(t);
}

StationParts ConvertStation(double value, bool toFeet) {
  const int decimals = toFeet ? 2 : 3;
  const long long scale = toFeet ? 100 : 1000;  // 10^decimals
  const long long unit = toFeet ? 100 : 1000;   // hundreds or thousands
  const double converted = ConvertLength(value, toFeet);
  // Also catches NaN, and keeps the scaled value within what long long and double hold exactly.
  if (!(std::fabs(converted) < 1e12)) return {0, 0, false};
  // Whole hundredths (or thousandths): the split is exact.
  const auto steps = static_cast<long long>(std::nearbyint(RoundHalfEven(converted, decimals) * static_cast<double>(scale)));
  const long long perWhole = unit * scale;
  long long whole = steps / perWhole;
  long long rest = steps % perWhole;
  // Floors the split so the rest is never negative: -50.00 ft becomes whole -1 and rest 50.00.
  if (rest < 0) rest += perWhole, --whole;
  return {whole, static_cast<double>(rest) / static_cast<double>(scale)};
}

bool IsDegreeOfCurve(std::string_view radiusField) {
  return ColumnChar(radiusField, 4) == ' ' && ColumnChar(radiusField, 7) == ' ' && ColumnChar(radiusField, 10) == '.';
}

double DegreeOfCurveValue(std::string_view radiusField) {
  return NumericValue(Columns(radiusField, 1, 3)) + NumericValue(Columns(radiusField, 5, 6)) / 60 +
         NumericValue(Columns(radiusField, 8, 12)) / 3600;
}

std::string ConvertStationText(std::string_view station, bool toFeet) {
  if (station.find('+') == std::string_view::npos) return std::string(station);
  // The length from zero is split, as a station before the start of the
  // alignment is told: -0+50.00 is 50 ft before it.
  const double value = StationValue(station);
  // Splitting the signed value would floor it: -15.240 m would read -1 and 984.760.
  const StationParts s = ConvertStation(std::fabs(value), toFeet);
  if (!s.Valid) return std::string(station);
  const std::string text =
      FormatPattern(static_cast<double>(s.Whole), "0+") + FormatPattern(s.Rest, toFeet ? "00.00" : "000.000");
  // The sign takes one of the 13 characters, and a value that rounds to zero gets none.
  if (value < 0 && (s.Whole != 0 || s.Rest != 0)) return "-" + Right(text, 12);
  return Right(text, 13);
}

std::string ConvertRadiusText(const std::string& radius, const std::string& pointCode, bool toFeet) {
  // The inner blank is required because a lone ".5" starting in column 10 also fits the column
  // test.
  if (IsDegreeOfCurve(PadRight(radius, 12)) && Trim(radius).find(' ') != std::string::npos) {
    const std::string code = Trim(pointCode);
    const double degrees = DegreeOfCurveValue(PadRight(radius, 12));
    // The last test also prevents a division by zero; 5 30 00.0 is 5.5 degrees, 1041.74 ft, about
    // 317.52 m.
    if (toFeet || code == "PISC" || code == "PICS" || !(degrees > 0)) return radius;
    return FormatPattern(RoundHalfEven(ConvertLength(kDegreeOfCurveFeet / degrees, false), 6), "0.000000");
  }
  std::string value = Trim(radius);
  std::string direction;
  if (!value.empty() && (value.back() == 'R' || value.back() == 'L')) {
    direction = value.substr(value.size() - 1);
    value.pop_back();
    if (!value.empty() && value.back() == ' ') direction.insert(0, " ");
  }
  if (value.find_first_of("0123456789") == std::string::npos) return radius;
  const double converted = ConvertLength(NumericValue(value), toFeet);
  if (!std::isfinite(converted) || !(std::fabs(converted) < 1e15)) return radius;
  return FormatPattern(RoundHalfEven(converted, 6), "0.000000") + direction;
}

}  // namespace trevo
