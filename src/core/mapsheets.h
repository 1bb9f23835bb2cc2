#pragma once
// The known map-sheet file names of the geodetic database, kept as a data
// file of one name per line, joined into one "~"-separated text.

#include <string>

namespace trevo {

// Reads the list; false with a reason when the file cannot be read or holds
// no names.
bool LoadMapSheetList(const std::string& path, std::string& list, std::string* error = nullptr);

// True when a file's extension is "csv" and its base name occurs anywhere in
// the list, without regard to case (part of a sheet's name is enough): a
// geodetic database file.
bool IsMapSheetFile(const std::string& mapSheetList, const std::string& path);

}  // namespace trevo
