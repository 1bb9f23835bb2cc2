#include "engine/angles.h"

#include <charconv>
#include <cmath>

namespace trevo::engine {

namespace {
// A packed number stands for its decimal digits: 45.16 as DD.MMSS is stored as
// 451599.99999999994 once scaled, which must read as 45 16 00, not as 45 15
// 99.99999. Eight decimals (1e-8 of a second) are kept, as the program's own
// reading of packed angles keeps them.
double AsWritten(double packed) { return std::round(packed * 1e8) / 1e8; }
}  // namespace

std::optional<double> AngleFromForm(double value, char form) {
  if (!std::isfinite(value)) return std::nullopt;
  const double sign = std::signbit(value) ? -1.0 : 1.0;
  double a = std::fabs(value);
  switch (form) {
    case 'D':
      return value;
    case 'M': {
      a = AsWritten(a);
      const double deg = std::floor(a / 100);
      const double min = a - deg * 100;
      if (min >= 60) return std::nullopt;
      return sign * (deg + min / 60);
    }
    case 'S': {
      // DD.MMSSsss below 200: no latitude or longitude packed as DDDMMSS is
      // that small away from the Equator and Greenwich.
      if (a < 200) a *= 10000;
      a = AsWritten(a);
      const double deg = std::floor(a / 10000);
      const double min = std::floor((a - deg * 10000) / 100);
      const double sec = a - deg * 10000 - min * 100;
      if (min >= 60 || sec >= 60) return std::nullopt;
      return sign * (deg + min / 60 + sec / 3600);
    }
    default:
      return std::nullopt;
  }
}

double PackDms(double degrees) {
  const double sign = std::signbit(degrees) ? -1.0 : 1.0;
  const double a = std::fabs(degrees);
  double deg = std::floor(a);
  double min = std::floor((a - deg) * 60);
  double sec = (a - deg) * 3600 - min * 60;
  if (sec < 0) sec = 0;
  if (sec >= 60 - 5e-6) {  // would print as 60.00000
    sec = 0;
    min += 1;
  }
  if (min >= 60) {
    min -= 60;
    deg += 1;
  }
  return sign * (deg * 10000 + min * 100 + sec);
}

double UnpackDms(double packed) {
  const double sign = std::signbit(packed) ? -1.0 : 1.0;
  const double a = std::fabs(packed);
  const double deg = std::floor(a / 10000);
  const double min = std::floor((a - deg * 10000) / 100);
  const double sec = a - deg * 10000 - min * 100;
  return sign * (deg + min / 60 + sec / 3600);
}

std::string ThetaText(double degrees) {
  // Work in hundredths of a second so that rounding carries correctly.
  const long long total = std::llround(std::fabs(degrees) * 360000.0);
  const long long deg = total / 360000;
  const long long min = (total / 6000) % 60;
  const long long cs = total % 6000;
  std::string s = (degrees < 0 && total != 0) ? "-" : "";
  s += std::to_string(deg) + " " + std::to_string(min) + " " + std::to_string(cs / 100) + ".";
  const long long frac = cs % 100;
  if (frac < 10) s += "0";
  s += std::to_string(frac);
  return s;
}

}  // namespace trevo::engine
