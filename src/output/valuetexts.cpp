#include "output/valuetexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/formatting.h"
#include "core/numbers.h"

namespace trevo {

bool HasConvergenceAngle(int projection) {
  return (projection >= 2 && projection <= 102) || (projection >= 105 && projection <= 107) ||
         projection == 268;
}

static std::string JoinAngle(const AngleParts& parts) {
  return parts.DegText + " " + parts.MinText + " " + parts.SecText;
}

// At least so many decimals: zeros added, never a digit taken away.
static void PadDecimals(std::string& text, int decimals) {
  if (decimals <= 0 || text.find_first_of("Ee") != std::string::npos) return;
  const std::size_t point = text.find('.');
  const int has = point == std::string::npos ? -1 : static_cast<int>(text.size() - point - 1);
  if (has < 0) text += '.';
  if (has < decimals) text.append(static_cast<std::size_t>(decimals - std::max(has, 0)), '0');
}

std::string SourceAngleText(double value, const JobSettings& job) {
  // The input form is always set at Convert; an unset one falls to the
  // engine's packed form, as any unknown letter does.
  const char form = job.AngleFormat.empty() ? 'O' : job.AngleFormat[0];
  AngleParts parts = SplitAngle(value, form, job.Accuracy);
  // The last part has at least the decimals the job's rounding gives the
  // target's seconds (a minute two more, a degree four more), so that the
  // values of a column line up whatever decimals each was written with.
  const int seconds = 5 - std::clamp(static_cast<int>(job.Accuracy), 0, 5);
  switch (form) {
    case 'D': PadDecimals(parts.DegText, seconds + 4); break;
    case 'M': PadDecimals(parts.MinText, seconds + 2); break;
    case 'S': PadDecimals(parts.SecText, seconds); break;
    default: break;
  }
  return PadAngleText(JoinAngle(parts));
}

std::string TargetAngleText(double value, const JobSettings& job) {
  return JoinAngle(SplitAngle(value, 'O', job.Accuracy));
}

std::string ThetaText(std::string_view thetaAngle) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < thetaAngle.size()) {
    while (i < thetaAngle.size() && thetaAngle[i] == ' ') ++i;
    std::size_t j = i;
    while (j < thetaAngle.size() && thetaAngle[j] != ' ') ++j;
    if (j > i) parts.emplace_back(thetaAngle.substr(i, j - i));
    i = j;
  }
  if (parts.empty()) return {};
  // Degrees are kept as the engine wrote them, so that "-0" keeps its sign.
  const double minutes = parts.size() > 1 ? NumericValue(parts[1]) : 0;
  const double seconds = parts.size() > 2 ? NumericValue(parts[2]) : 0;
  return parts[0] + " " + FormatPattern(minutes, "00") + " " + FormatPattern(seconds, "00.00");
}

std::string NorthHeading(int projection, const std::string& unitsHeading) {
  return IsGeographic(projection) ? "Latitude" : "Northing/Y " + unitsHeading;
}

std::string EastHeading(int projection, const std::string& unitsHeading) {
  return IsGeographic(projection) ? "Longitude" : "Easting/X " + unitsHeading;
}

std::string FactorText(double factor) {
  // FormatPattern's "0.000000000" written at once: -V tells two factors a
  // point, on the thread that writes the points in order.
  char buf[400];
  const auto [end, ec] =
      std::isfinite(factor) ? std::to_chars(buf, buf + sizeof buf, std::fabs(factor), std::chars_format::fixed, 9)
                            : std::to_chars_result{buf, std::errc::value_too_large};
  if (ec != std::errc()) return FormatPattern(factor, "0.000000000");
  const std::string_view digits(buf, static_cast<std::size_t>(end - buf));
  std::string text;
  text.reserve(digits.size() + 1);
  if (factor < 0 && digits.find_first_not_of("0.") != std::string_view::npos) text += '-';
  text += digits;
  return text;
}

std::string DistortionText(const PointFactors& factors, double limit) {
  const double parts = std::round(1 / limit);
  return "Distortion: k " + FactorText(factors.GridScale) + " exceeds 1/" + FormatPattern(parts, "0") +
         " and the zone's own range";
}

}  // namespace trevo
