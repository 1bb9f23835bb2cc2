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

// File names are UTF-8 on this system and are never re-encoded: these two
// carry a path between the core's std::string and Qt unchanged.
QString FromPath(std::string_view path);
std::string ToPath(const QString& path);

}  // namespace trevo
