/*
 * Converts the station and radius texts of alignment points to the other length unit, text in and
 * text out, with no state kept between calls. A station is read as one number, converted, rounded
 * and only then split at the plus sign again; a radius is first sorted into plain length or degree
 * of curve. A text of neither form is handed back unchanged.
 */
#include "formats/survey/stationing.h"

#include <cmath>

#include "core/numbers.h"

namespace trevo {

namespace {

// 1 m = 39.37/12 US survey feet.
constexpr double kFeetPerMeter = 3.2808333333333333;

bool IsDegreeOfCurve(std::string_view r) {
  return r.size() >= 10 && r[3] == ' ' && r[6] == ' ' && r[9] == '.';
}

}  // namespace

std::string ConvertStation(std::string_view station, bool toFeet) {
  if (station.find('+') == std::string_view::npos) return std::string(station);
  std::string digits;
  for (char c : station)
    if (c != '+') digits += c;
  double value = NumericValue(digits);
  value = toFeet ? value * kFeetPerMeter : value / kFeetPerMeter;
  const int decimals = toFeet ? 2 : 3;
  const double step = toFeet ? 100 : 1000;
  const bool negative = value < 0;
  // Rounding comes before the split: 99.998 ft becomes 100.00 and gives "1+00.00", where splitting
  // first would give "0+100.00".
  const double magnitude = RoundHalfEven(std::fabs(value), decimals);
  const double whole = std::floor(magnitude / step);
  const double rest = RoundHalfEven(magnitude - whole * step, decimals);
  std::string text = (negative && magnitude != 0 ? "-" : "") + GeneralForm(whole) + "+" +
                     FormatPattern(rest, toFeet ? "00.00" : "000.000");
  return text.size() > 13 ? text.substr(text.size() - 13) : text;
}

std::string ConvertRadius(std::string_view radius, bool toFeet) {
  const std::string trimmed = Trim(radius);
  if (trimmed.empty()) return std::string(radius);
  const char last = trimmed.back();
  const std::string direction = (last == 'R' || last == 'L') ? std::string(" ") + last : "";
  double value = 0;
  if (IsDegreeOfCurve(radius)) {
    if (toFeet) return std::string(radius);
    // "  5 30 00.0 R" gives 5 + 30/60 + 0 = 5.5 degrees, which is 1041.74 ft or about 317.52 m.
    const double d = NumericValue(radius.substr(0, 3)) + NumericValue(radius.substr(4, 2)) / 60 +
                     NumericValue(radius.substr(7)) / 3600;
    if (d <= 0) return std::string(radius);
    value = 5729.577951308238 / d / kFeetPerMeter;
  } else {
    if (std::string(trimmed).find_first_of("0123456789") == std::string::npos) return std::string(radius);
    value = NumericValue(trimmed);
    value = toFeet ? value * kFeetPerMeter : value / kFeetPerMeter;
  }
  return FormatPattern(RoundHalfEven(value, 6), "0.000000") + direction;
}

}  // namespace trevo
