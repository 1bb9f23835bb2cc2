#pragma once
// The two encodings a text of this program may come in: Windows-1252, the
// program's own and that of most survey files, and UTF-8, that of file names
// on this system and of files written on it.

#include <cstddef>
#include <string>
#include <string_view>

namespace trevo {

// The character of a Windows-1252 byte. The five bytes the set leaves
// unassigned are the C1 controls of the same value, so nothing is lost.
char32_t Cp1252Char(unsigned char byte);
// The Windows-1252 byte of a character; -1 when the set has none.
int Cp1252Byte(char32_t c);

// Whether bytes are well-formed UTF-8 (plain ASCII is).
bool IsUtf8(std::string_view bytes);
// Windows-1252 bytes as UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);
// A text of either kind as UTF-8: kept when it is UTF-8 already, else read
// as Windows-1252 (a byte above 127 alone is rarely UTF-8's).
std::string AsUtf8(std::string_view text);
// UTF-8 as Windows-1252; a character outside the set becomes "?", and so
// does each byte of a malformed sequence.
std::string Utf8ToCp1252(std::string_view text);
// The characters of a UTF-8 text, as many as the columns it takes in a
// fixed-width face.
std::size_t Utf8Length(std::string_view text);

}  // namespace trevo
