#pragma once
// The known map-sheet file names of the geodetic database, kept as a data
// file of one name per line, joined into one "~"-separated text.

#include <string>

namespace trevo {

// Reads the list; false with a reason when the file cannot be read or holds
// no names.
bool LoadMapSheetList(const std::string& path, std::string& list, std::string* error = nullptr);

// True when a file name's base name occurs in the list (without regard to
// case) and its extension is "csv": a geodetic database file.
bool IsMapSheetFile(const std::string& mapSheetList, const std::string& path);

}  // namespace trevo
