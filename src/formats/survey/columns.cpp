/*
 * Cuts fields out of fixed-column lines and lays number texts out for them. The readers build on
 * Columns, which gives a field its full width even when the line is short, so they need no length
 * checks of their own. ImpliedDecimal and ImpliedDecimalText are counterparts, one putting the
 * decimal point in and the other taking it out.
 */
#include "formats/survey/columns.h"

#include <algorithm>

#include "core/numbers.h"

namespace trevo {

std::string Columns(std::string_view line, int first, int last) {
  if (first < 1) first = 1;
  if (last < first) return {};
  const auto width = static_cast<std::size_t>(last - first + 1);
  const auto start = static_cast<std::size_t>(first - 1);
  std::string out = start < line.size() ? std::string(line.substr(start, width)) : std::string();
  // Pads a field that is cut short by the end of the line, or lies wholly past it, to its full
  // width.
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
  // Trimmed on the right only: "5  " is the decimal 5, but "  5" keeps its blanks and is rejected,
  // since moving the digit would change its value.
  const std::string decimals = TrimRight(Columns(line, wholeLast + 1, decimalLast));
  // Blanks inside either part, or a sign among the decimals, make no number.
  if (whole.find(' ') != std::string::npos || decimals.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  if (whole.empty() && decimals.empty()) return std::nullopt;
  if (whole.find('.') != std::string::npos) return std::nullopt;
  // A blank part counts as zero when the other is filled: "12" with blank decimals reads as 12.0,
  // and a blank whole part with "5" as 0.5.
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
  // With pointAt 6, "12.5" gets three blanks in front, which makes its point the sixth character.
  const auto want = static_cast<std::size_t>(std::max(pointAt, 1) - 1);
  std::string out(number);
  if (point < want) out.insert(0, want - point, ' ');
  return out;
}

std::string ImpliedDecimalText(std::string_view number, int decimals, int width) {
  std::string t(number);
  const std::size_t point = t.find('.');
  if (point == std::string::npos) {
    // "12.5" with 2 decimals and width 6 becomes "  125 ", and "12" becomes "  12  ". Decimals
    // beyond the count are kept and would shift the implied point, so the number must be rounded
    // beforehand.
    t.append(static_cast<std::size_t>(decimals), ' ');
  } else {
    const std::size_t after = t.size() - point - 1;
    if (after < static_cast<std::size_t>(decimals)) t.append(static_cast<std::size_t>(decimals) - after, ' ');
    t.erase(point, 1);
  }
  return PadLeft(t, static_cast<std::size_t>(width));
}

}  // namespace trevo
