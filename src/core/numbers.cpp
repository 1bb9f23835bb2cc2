#include "core/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

namespace trevo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIgnorable(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Parses "[sign]digits[.digits][e[sign]digits]" as from_chars does, after the
// caller has shaped the text; false when from_chars refuses or overflows.
bool ParsePlain(std::string_view s, double& out) {
  const char* first = s.data();
  if (!s.empty() && s[0] == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), out, std::chars_format::general);
  return ec == std::errc() && ptr == s.data() + s.size();
}

// The characters a reading keeps, held on the stack while they are few.
class Shaped {
 public:
  void push_back(char c) {
    if (size_ < kInline) {
      inline_[size_++] = c;
      return;
    }
    if (size_ == kInline) long_.assign(inline_, kInline);
    long_.push_back(c);
    ++size_;
  }
  Shaped& operator+=(std::string_view s) {
    for (char c : s) push_back(c);
    return *this;
  }
  std::string_view view() const {
    return size_ <= kInline ? std::string_view(inline_, size_) : std::string_view(long_);
  }

 private:
  static constexpr std::size_t kInline = 64;
  char inline_[kInline];
  std::size_t size_ = 0;
  std::string long_;
};

// The digits of value rounded to `decimals` places, written in fixed notation
// without sign. Exact: to_chars rounds on the stored binary value, and an exact
// tie goes to the even digit.
std::string FixedDigits(double magnitude, int decimals) {
  std::array<char, 400> buf{};
  auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                 std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  return std::string(buf.data(), ptr);
}

}  // namespace

double NumericValue(std::string_view text) {
  // Most texts are a plain number ("-93.415", "12") that ends the text or is
  // followed by a character that ends the reading: read it where it stands.
  {
    std::size_t k = 0;
    while (k < text.size() && text[k] == ' ') ++k;
    const std::size_t start = k;
    if (k < text.size() && text[k] == '-') ++k;
    std::size_t digitsSeen = 0;
    bool pointSeen = false;
    for (; k < text.size(); ++k) {
      const char c = text[k];
      if (IsDigit(c)) {
        ++digitsSeen;
      } else if (c == '.' && !pointSeen) {
        pointSeen = true;
      } else {
        break;
      }
    }
    const bool stops = k == text.size() || !(IsIgnorable(text[k]) || text[k] == 'E' || text[k] == 'e' ||
                                              text[k] == 'D' || text[k] == 'd' || text[k] == '+' ||
                                              text[k] == '-' || text[k] == '.');
    if (stops && digitsSeen > 0 && digitsSeen <= 17) {
      double v = 0;
      const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + k, v, std::chars_format::fixed);
      if (ec == std::errc() && ptr == text.data() + k) return std::isfinite(v) ? v : 0;
    }
  }
  Shaped shaped;
  std::size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && IsIgnorable(text[i])) ++i;
  };
  skip();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') shaped.push_back('-');
    ++i;
  }
  bool digits = false, point = false;
  for (;; ++i) {
    skip();
    if (i >= text.size()) break;
    char c = text[i];
    if (IsDigit(c)) {
      shaped.push_back(c);
      digits = true;
    } else if (c == '.' && !point) {
      shaped.push_back('.');
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  // Exponent: "E" or "D", optional sign, digits. Without digits it is ignored.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    Shaped exp;
    exp.push_back('e');
    auto skipj = [&] {
      while (j < text.size() && IsIgnorable(text[j])) ++j;
    };
    skipj();
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp.push_back(text[j++]);
    bool expDigits = false;
    for (;; ++j) {
      skipj();
      if (j >= text.size() || !IsDigit(text[j])) break;
      exp.push_back(text[j]);
      expDigits = true;
    }
    if (expDigits) shaped += exp.view();
  }
  if (shaped.view() == "-." || shaped.view() == ".") return 0;
  double v = 0;
  if (!ParsePlain(shaped.view(), v) || !std::isfinite(v)) return 0;
  return v;
}

std::optional<double> StrictNumber(std::string_view text) {
  std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  std::size_t i = 0;
  std::string shaped;
  if (t[i] == '+' || t[i] == '-') {
    if (t[i] == '-') shaped.push_back('-');
    ++i;
  }
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (IsDigit(c)) {
      shaped.push_back(c);
      digits = true;
    } else if (c == '.' && !point) {
      shaped.push_back(c);
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    shaped.push_back('e');
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) shaped.push_back(t[i++]);
    bool expDigits = false;
    for (; i < t.size() && IsDigit(t[i]); ++i) {
      shaped.push_back(t[i]);
      expDigits = true;
    }
    if (!expDigits) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  double v = 0;
  if (!ParsePlain(shaped, v) || !std::isfinite(v)) return std::nullopt;
  return v;
}

double ParseNumber(std::string_view text) {
  if (text.find(',') == std::string_view::npos) return NumericValue(text);
  // Commas may stand only in the whole-number part, between groups of three.
  std::string t = Trim(text);
  std::size_t end = t.find_first_of(".eEdD");
  std::string whole = t.substr(0, end);
  std::string rest = end == std::string::npos ? "" : t.substr(end);
  if (rest.find(',') != std::string::npos) return 0;
  std::size_t start = (!whole.empty() && (whole[0] == '+' || whole[0] == '-')) ? 1 : 0;
  std::string digits;
  std::size_t group = 0;
  bool firstGroup = true;
  for (std::size_t k = start; k < whole.size(); ++k) {
    if (whole[k] == ',') {
      if (group == 0 || (!firstGroup && group != 3) || (firstGroup && group > 3)) return 0;
      firstGroup = false;
      group = 0;
    } else {
      digits.push_back(whole[k]);
      ++group;
    }
  }
  if (!firstGroup && group != 3) return 0;
  auto v = StrictNumber(whole.substr(0, start) + digits + rest);
  return v ? *v : 0;
}

std::string GeneralForm(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
  if (value == 0) return "0";
  // 15 significant digits: [-]d.dddddddddddddde[+-]x, cut apart in place.
  char buf[64];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  const char* p = buf;
  const bool negative = *p == '-';
  if (negative) ++p;
  const char* e = std::find(p, static_cast<const char*>(ptr), 'e');
  int exponent = 0;
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), ptr, exponent);
  // The significant digits without the point, trailing zeros dropped.
  char digits[20];
  std::size_t n = 0;
  digits[n++] = p[0];
  for (const char* d = p + 2; d < e; ++d) digits[n++] = *d;
  while (n > 1 && digits[n - 1] == '0') --n;
  std::string out;
  out.reserve(n + 24);
  if (negative) out += '-';
  if (exponent >= 15 || exponent < -15) {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out.append(digits + 1, n - 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    out += std::to_string(std::abs(exponent));
  } else if (exponent >= 0) {
    const auto intLen = static_cast<std::size_t>(exponent) + 1;
    if (n <= intLen) {
      out.append(digits, n);
      out.append(intLen - n, '0');
    } else {
      out.append(digits, intLen);
      out += '.';
      out.append(digits + intLen, n - intLen);
    }
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits, n);
  }
  return out;
}

std::string FormatPattern(double value, std::string_view pattern) {
  if (!std::isfinite(value)) return GeneralForm(value);
  std::size_t dot = pattern.find('.');
  std::string_view intPat = pattern.substr(0, dot);
  std::string_view fracPat = dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
  auto isPlace = [](char c) { return c == '0' || c == '#'; };
  int decimals = static_cast<int>(std::count_if(fracPat.begin(), fracPat.end(), isPlace));

  std::string fixed = FixedDigits(std::fabs(value), decimals);
  std::size_t fp = fixed.find('.');
  std::string intDigits = fixed.substr(0, fp);
  std::string fracDigits = fp == std::string::npos ? "" : fixed.substr(fp + 1);
  bool isZero = std::all_of(fixed.begin(), fixed.end(), [](char c) { return c == '0' || c == '.'; });
  bool negative = value < 0 && !isZero;
  if (intDigits == "0") intDigits.clear();  // a leading zero shows only where the pattern asks

  // Whole part: digits fill the places from the right; extra digits go in
  // front of the leftmost place.
  std::string whole;
  int places = static_cast<int>(std::count_if(intPat.begin(), intPat.end(), isPlace));
  int d = static_cast<int>(intDigits.size()) - 1;
  int seen = 0;
  for (int k = static_cast<int>(intPat.size()) - 1; k >= 0; --k) {
    char c = intPat[static_cast<std::size_t>(k)];
    if (!isPlace(c)) {
      whole.insert(whole.begin(), c);
      continue;
    }
    ++seen;
    std::string piece;
    if (seen == places) {
      // Leftmost place takes every remaining digit.
      piece = d >= 0 ? intDigits.substr(0, static_cast<std::size_t>(d) + 1) : (c == '0' ? "0" : "");
      d = -1;
    } else if (d >= 0) {
      piece = intDigits.substr(static_cast<std::size_t>(d--), 1);
    } else if (c == '0') {
      piece = "0";
    }
    whole.insert(0, piece);
  }
  if (places == 0 && !intDigits.empty()) whole = intDigits + whole;

  std::string frac;
  if (dot != std::string_view::npos) {
    // Trailing "#" places drop their zeros.
    std::size_t keep = fracDigits.size();
    std::vector<char> placeKinds;
    for (char c : fracPat)
      if (isPlace(c)) placeKinds.push_back(c);
    while (keep > 0 && placeKinds[keep - 1] == '#' && fracDigits[keep - 1] == '0') --keep;
    std::size_t used = 0;
    for (char c : fracPat) {
      if (isPlace(c)) {
        if (used < keep) frac.push_back(fracDigits[used]);
        ++used;
      } else {
        frac.push_back(c);
      }
    }
    frac.insert(frac.begin(), '.');
  }
  std::string out = whole + frac;
  return negative ? "-" + out : out;
}

double RoundHalfEven(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  decimals = std::clamp(decimals, 0, 15);
  std::string s = FixedDigits(std::fabs(value), decimals);
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return std::signbit(value) ? -v : v;
}

namespace {
template <typename T>
std::optional<T> ToWhole(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double r = std::nearbyint(value);  // the default rounding mode sends halves to even
  if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
      r > static_cast<double>(std::numeric_limits<T>::max()))
    return std::nullopt;
  return static_cast<T>(r);
}
}  // namespace

std::optional<int32_t> ToInt32(double value) { return ToWhole<int32_t>(value); }
std::optional<int16_t> ToInt16(double value) { return ToWhole<int16_t>(value); }
std::optional<uint8_t> ToByte(double value) { return ToWhole<uint8_t>(value); }

void PlaceAtColumn(std::string& line, int column, std::string_view text) {
  auto at = static_cast<std::size_t>(std::max(column, 1) - 1);
  if (line.size() < at) line.resize(at, ' ');
  line.replace(at, std::min(text.size(), line.size() - at), text);
}

std::string TrimLeft(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? "" : std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  std::size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? "" : std::string(s.substr(0, e + 1));
}

std::string Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

std::string ToUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string Left(std::string_view s, std::size_t n) { return std::string(s.substr(0, n)); }

std::string Right(std::string_view s, std::size_t n) {
  return n >= s.size() ? std::string(s) : std::string(s.substr(s.size() - n));
}

std::string Mid(std::string_view s, std::size_t start, std::size_t length) {
  if (start == 0) start = 1;
  if (start > s.size()) return "";
  return std::string(s.substr(start - 1, length));
}

std::string PadRight(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string PadLeft(std::string_view s, std::size_t width) {
  if (s.size() >= width) return std::string(s);
  return std::string(width - s.size(), ' ') + std::string(s);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ToUpper(a) == ToUpper(b);
}

std::string GroupedInteger(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -static_cast<uint64_t>(value) : static_cast<uint64_t>(value));
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

std::string PlainInteger(long long value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string ShownText(std::string_view text, std::size_t maxLength) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t shown = 0;
  for (char ch : text) {
    if (shown == maxLength) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
    ++shown;
  }
  return out;
}

}  // namespace trevo
