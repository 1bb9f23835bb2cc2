/*
 * Cuts fields out of fixed-column lines and shapes texts to fit such fields. Columns does the
 * cutting for the blank test and for ImpliedDecimal, and its fixed result width lets them ignore
 * the line's real length. ImpliedDecimalText is the counterpart of ImpliedDecimal, with trailing
 * blanks standing for decimals not given. Number texts are never shortened, so callers compare the
 * size with the field, while FitColumns cuts and reports it.
 */
#include "formats/survey/columns.h"

#include <algorithm>

#include "core/numbers.h"

namespace trevo {

std::string Columns(std::string_view line, int first, int last) {
  // Done before the width is worked out, so columns 0 to 3 give three characters, not four.
  if (first < 1) first = 1;
  if (last < first) return {};
  const auto width = static_cast<std::size_t>(last - first + 1);
  const auto start = static_cast<std::size_t>(first - 1);
  // substr throws when it starts past the end, hence the test first; a field that runs over the
  // end is merely cut short and then padded.
  std::string out = start < line.size() ? std::string(line.substr(start, width)) : std::string();
  out.resize(width, ' ');
  return out;
}

char ColumnChar(std::string_view line, int column) {
  return column >= 1 && static_cast<std::size_t>(column) <= line.size() ? line[static_cast<std::size_t>(column - 1)]
                                                                          : ' ';
}

bool ColumnsBlank(std::string_view line, int first, int last) {
  const std::string field = Columns(line, first, last);
  return field.find_first_not_of(' ') == std::string::npos;
}

std::optional<double> FieldNumber(std::string_view field) {
  const std::string t = Trim(field);
  if (t.empty()) return std::nullopt;
  return StrictNumber(t);
}

std::optional<double> ImpliedDecimal(std::string_view line, int wholeFirst, int wholeLast, int decimalLast) {
  const std::string whole = Trim(Columns(line, wholeFirst, wholeLast));
  // Trimmed on the right only: a blank before a decimal digit would change its place value, so "
  // 5" is refused rather than read as .5.
  const std::string decimals = TrimRight(Columns(line, wholeLast + 1, decimalLast));
  // Blanks inside either part, or a sign among the decimals, make no number.
  if (whole.find(' ') != std::string::npos || decimals.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  if (whole.empty() && decimals.empty()) return std::nullopt;
  // A point of its own in the whole part would make two points once the parts are joined.
  if (whole.find('.') != std::string::npos) return std::nullopt;
  // A part left blank counts as 0: "  12" and "34 " give 12.34, a blank whole part with "5" gives
  // 0.5.
  return StrictNumber((whole.empty() ? std::string("0") : whole) + "." + (decimals.empty() ? "0" : decimals));
}

int TrailingBlanks(std::string_view field, int max) {
  int n = 0;
  while (n < max && static_cast<std::size_t>(n) < field.size() && field[field.size() - 1 - static_cast<std::size_t>(n)] == ' ')
    ++n;
  return n;
}

std::string AlignPointAt(std::string_view number, int pointAt) {
  std::size_t point = number.find('.');
  if (point == std::string_view::npos) point = number.size();
  // For "12.5" and pointAt 5, four characters must precede the point and two do, so two blanks go
  // in front.
  const auto want = static_cast<std::size_t>(std::max(pointAt, 1) - 1);
  std::string out(number);
  if (point < want) out.insert(0, want - point, ' ');
  return out;
}

// "12.5" with 3 decimals and width 8 becomes "   125  ". Decimals beyond the asked number are kept
// and would move the implied point, so round the number first.
std::string ImpliedDecimalText(std::string_view number, int decimals, int width) {
  std::string t(number);
  const std::size_t point = t.find('.');
  if (point == std::string::npos) {
    t.append(static_cast<std::size_t>(decimals), ' ');
  } else {
    const std::size_t after = t.size() - point - 1;
    if (after < static_cast<std::size_t>(decimals)) t.append(static_cast<std::size_t>(decimals) - after, ' ');
    t.erase(point, 1);
  }
  return PadLeft(t, static_cast<std::size_t>(width));
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t more = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;   // no overlong forms
      if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
      // Continuation bytes cannot start a character, 0xC0 and 0xC1 would start overlong forms, and
      // 0xF5 and above lie past the last code point.
      return false;
    }
    // Must come before the loop, which reads up to more bytes past this one. A lone 0xC3 at the
    // end has one byte left and needs two.
    if (text.size() - i <= more) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      // Only the second byte has a narrowed range; the later ones take any continuation value.
      if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return false;
    }
    i += more + 1;
  }
  return true;
}

std::string FitColumns(std::string_view text, std::size_t width, bool& cut) {
  cut = false;
  if (text.size() <= width) return PadRight(text, width);
  // With width 30 and a two-byte character in bytes 30 and 31, keep goes back to 29 and a blank
  // fills the last column.
  std::size_t keep = width;
  if (IsValidUtf8(text)) {
    // Back up over continuation bytes to the start of the character that
    // would be split.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  }
  // Searched from keep, not width, so a character dropped whole at the edge counts as cut.
  cut = text.find_first_not_of(' ', keep) != std::string_view::npos;
  return PadRight(text.substr(0, keep), width);
}

}  // namespace trevo
