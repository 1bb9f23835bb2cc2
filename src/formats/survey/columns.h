#pragma once
// Fixed-column records, as the survey formats cut and pad them. Columns are
// counted from 1 and a line shorter than a field reads as padded with blanks,
// so a short or torn record never reads past its end.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trevo {

// Columns first..last of line, blank-padded where the line is shorter.
std::string Columns(std::string_view line, int first, int last);

// The single character at a column; a blank past the end of the line.
char ColumnChar(std::string_view line, int column);

// True when columns first..last hold only blanks (or lie past the end).
bool ColumnsBlank(std::string_view line, int first, int last);

// A field that must hold a number: its text less surrounding blanks read
// strictly; nullopt when it is blank or holds anything but a number.
std::optional<double> FieldNumber(std::string_view field);

// A number with an implied decimal point: columns wholeFirst..wholeLast are
// the whole part and wholeLast+1..decimalLast the decimals, read as whole "."
// decimals. nullopt when that is no number (a blank field among them).
std::optional<double> ImpliedDecimal(std::string_view line, int wholeFirst, int wholeLast, int decimalLast);

// How many of the last (at most max) characters of a field are blanks.
int TrailingBlanks(std::string_view field, int max);

// A number text placed so that its decimal point is the pointAt-th character
// (1-based): blanks in front as needed; a text without a point is treated as
// if the point followed it. Never cut: a longer text stays longer.
std::string AlignPointAt(std::string_view number, int pointAt);

// A number text for an implied-decimal field: blanks added on the right until
// decimals characters follow the point, the point taken out (decimals blanks
// when there is none), then blanks in front up to width. Never cut.
std::string ImpliedDecimalText(std::string_view number, int decimals, int width);

// A text in a field of width bytes: padded with blanks on the right, or cut
// when it is longer. Text that is valid UTF-8 is cut at the last character
// boundary that fits, and padded after it, so no character is split; other
// text is cut at the byte. cut is set when more than trailing blanks was
// left off.
std::string FitColumns(std::string_view text, std::size_t width, bool& cut);

// True when text is well-formed UTF-8 (plain ASCII is).
bool IsValidUtf8(std::string_view text);

}  // namespace trevo
