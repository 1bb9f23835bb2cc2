#pragma once
// The program's files and texts are Windows-1252 bytes; Qt speaks UTF-16.
// These are the only crossings between the two.

#include <QString>
#include <string>
#include <string_view>

namespace trevo {

QString FromCp1252(std::string_view bytes);
// Characters outside the set become "?".
std::string ToCp1252(const QString& text);

}  // namespace trevo
