#include "core/formatting.h"

#include <charconv>

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace trevo {
namespace {

// The fixed window of `length` characters of t at a 0-based start, which may
// fall before the text, as the packed forms' two-digit minutes do for angles
// under one degree: the part of the window before the text is empty.
std::string Cut(const std::string& t, long start, long length) {
  if (start < 0) {
    length += start;
    start = 0;
  }
  if (length <= 0 || static_cast<std::size_t>(start) >= t.size()) return "";
  return t.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

// t from a 0-based start to its end. A start before the text takes the whole
// text: under one degree the minutes or seconds begin before the first digit
// and keep every digit there is (5.25 minutes stay "5.25").
std::string CutToEnd(const std::string& t, long start) {
  if (start < 0) start = 0;
  if (static_cast<std::size_t>(start) >= t.size()) return "";
  return t.substr(static_cast<std::size_t>(start));
}

// 1-based position of ".", or length + 1 when there is none.
long PointPosition(const std::string& t) {
  std::size_t p = t.find('.');
  return static_cast<long>(p == std::string::npos ? t.size() + 1 : p + 1);
}

// Degrees, minutes and seconds cut from a packed DDDMMSS.sss text.
void CutPacked(const std::string& t, AngleParts& parts) {
  long p = PointPosition(t);
  parts.DegText = Cut(t, 0, p - 5);
  parts.MinText = Cut(t, p - 5, 2);
  parts.SecText = CutToEnd(t, p - 3);
}

}  // namespace

std::string SecondsPattern(int accuracy) {
  accuracy = std::clamp(accuracy, 0, 5);
  return std::string("00.00000").substr(0, static_cast<std::size_t>(8 - accuracy));
}

AngleParts SplitAngle(double value, char form, int accuracy) {
  accuracy = std::clamp(accuracy, 0, 5);
  AngleParts parts;
  const int sign = value < 0 ? -1 : (value > 0 ? 1 : 0);
  double a = std::fabs(value);
  parts.DecimalDegrees = a;

  switch (form) {
    case 'D':
      parts.DegText = GeneralForm(a);
      break;
    case 'M': {
      std::string t = GeneralForm(a);
      long p = PointPosition(t);
      parts.DegText = Cut(t, 0, p - 3);
      parts.MinText = CutToEnd(t, p - 3);
      break;
    }
    case 'S': {
      if (a < 200) {
        a *= 10000;
        parts.DecimalDegrees = a;
      }
      CutPacked(GeneralForm(a), parts);
      break;
    }
    default: {
      // The engine's packed output: rounded to the job's accuracy and carried.
      if (a < 200) a *= 10000;
      CutPacked(FormatPattern(a, "0.00000000"), parts);
      double deg = NumericValue(parts.DegText);
      double min = NumericValue(parts.MinText);
      double sec = NumericValue(parts.SecText);
      parts.DecimalDegrees = sign * (deg + min / 60 + sec / 3600);
      sec = RoundHalfEven(sec, 5 - accuracy);
      parts.SecText = GeneralForm(sec);
      if (sec == 60) {
        sec = 0;
        parts.SecText = "0";
        min += 1;
        parts.MinText = GeneralForm(min);
      }
      if (min == 60) {
        min = 0;
        parts.MinText = "0";
        deg += 1;
        parts.DegText = GeneralForm(deg);
      }
      if (deg == 360) parts.DegText = "0";
      parts.SecText = FormatPattern(sec, SecondsPattern(accuracy));
      parts.MinText = FormatPattern(min, "00");
      break;
    }
  }
  // Only the degrees carry the sign. A negative angle under one degree keeps
  // it as "-0", or -0°30' would come back as +0°30'.
  double deg = NumericValue(parts.DegText);
  if (sign < 0 && deg == 0) {
    parts.DegText = "-0";
  } else {
    parts.DegText = GeneralForm(deg * sign);
  }
  return parts;
}

std::string RoundToAccuracy(double value, int accuracy) {
  std::string out;
  AppendRounded(out, value, accuracy);
  return out;
}

void AppendRounded(std::string& out, double value, int accuracy) {
  accuracy = std::clamp(accuracy, 0, 5);
  if (accuracy < 3 && std::fabs(value) < 1e12) {
    // "0.000", "0.00" or "0.0" of the value rounded to as many decimals: the
    // digits to_chars gives (halves to even on the stored value), the sign
    // only when a digit is not zero.
    char buf[48];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed,
                                         3 - accuracy);
    if (ec == std::errc()) {
      const std::string_view digits(buf, static_cast<std::size_t>(end - buf));
      const bool zero = digits.find_first_not_of("0.") == std::string_view::npos;
      if (value < 0 && !zero) out.push_back('-');
      out.append(digits);
      return;
    }
  }
  if (accuracy < 3) {
    const std::string pattern = std::string("0.000").substr(0, static_cast<std::size_t>(5 - accuracy));
    out += FormatPattern(RoundHalfEven(value, 3 - accuracy), pattern);
    return;
  }
  const double step = std::pow(10.0, accuracy - 3);
  const double q = std::nearbyint(value / step);  // halves to even
  out += GeneralForm(q * step);
}

std::string AlignOnPoint(double value) {
  std::string t = GeneralForm(value);
  std::size_t p = t.find('.');
  if (p == std::string::npos) return t + "    ";
  return (t + "   ").substr(0, p + 1 + 3);
}

std::string PadAngleText(std::string_view text) {
  std::size_t minus = text.find('-');
  std::size_t width = 14 + (minus == std::string_view::npos ? 0 : minus + 1);
  std::string out(text);
  out += std::string(15, ' ');
  return out.substr(0, std::min(width, out.size()));
}

}  // namespace trevo
