#pragma once
// Numbers as the program reads and writes them. "." is the decimal separator
// whatever the locale: nothing here touches the C library's locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trevo {

// Lenient reading: the number a text begins with. Leading blanks are skipped;
// blanks, tabs and line feeds inside are ignored ("45 30 15.5" is 453015.5);
// an optional sign, digits, at most one ".", and an optional exponent ("E" or
// "D", sign, digits) are read up to the first other character. No number at
// the start reads as 0; a result too large for a double reads as 0 as well.
double NumericValue(std::string_view text);

// Strict reading: the whole text less surrounding blanks must be a number
// (sign, digits, one optional ".", optional "E"/"D" exponent).
std::optional<double> StrictNumber(std::string_view text);

// A text holding a comma is read strictly with its commas grouping thousands
// ("1,234.5"); it reads as 0 when it is not such a number. Any other text gives
// its lenient value.
double ParseNumber(std::string_view text);

// General form: rounded to 15 significant digits, no trailing zeros, no
// trailing point, no exponent (451234.5, 45, -93.25, 0.3 for 0.1 + 0.2).
// Negative zero is written "0".
std::string GeneralForm(double value);

// A number pattern: "0" a digit or a zero, "#" a digit or nothing, "." the
// decimal point, every other character copied. The value is rounded to the
// pattern's decimals, halves to even on the stored value.
std::string FormatPattern(double value, std::string_view pattern);

// The value rounded to n decimals (0..15), halves to even on the stored value.
double RoundHalfEven(double value, int decimals);

// Conversion to a 32-bit integer, halves to even; nullopt when out of range
// or not a number.
std::optional<int32_t> ToInt32(double value);
// The same for 16-bit and 8-bit values.
std::optional<int16_t> ToInt16(double value);
std::optional<uint8_t> ToByte(double value);

// Places text at a 1-based column of a fixed-column line: the gap up to the
// column is filled with blanks; when the line already reaches past it the text
// overwrites from the column on.
void PlaceAtColumn(std::string& line, int column, std::string_view text);

// Text helpers used across the program.
std::string Trim(std::string_view s);      // blanks at both ends
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string ToUpper(std::string_view s);   // ASCII letters only
std::string Left(std::string_view s, std::size_t n);
std::string Right(std::string_view s, std::size_t n);
// 1-based like the program's column counts; start past the end gives "".
std::string Mid(std::string_view s, std::size_t start, std::size_t length = std::string_view::npos);
// Blank-padded on the right (or cut) to exactly width characters.
std::string PadRight(std::string_view s, std::size_t width);
// Blank-padded on the left to at least width characters (never cut).
std::string PadLeft(std::string_view s, std::size_t width);
bool EqualsNoCase(std::string_view a, std::string_view b);

// A whole number with commas grouping its thousands ("300,000").
std::string GroupedInteger(int64_t value);

// A whole number as the boxes show it: its digits alone ("-300000").
std::string PlainInteger(long long value);

// A text from a file as it may be shown on a terminal or in a message: a
// control character (NUL included) shown as \xHH (tab, CR and LF as \t, \r,
// \n), a backslash doubled, and cut to maxLength characters with "..." after.
std::string ShownText(std::string_view text, std::size_t maxLength = 80);

}  // namespace trevo
