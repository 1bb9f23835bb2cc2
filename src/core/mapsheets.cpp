#include "core/mapsheets.h"

#include "core/filesystem.h"
#include "core/numbers.h"
#include "core/textfile.h"

namespace trevo {

bool LoadMapSheetList(const std::string& path, std::string& list, std::string* error) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, error)) {
    if (error) *error = path + ": " + *error;
    return false;
  }
  // A data file of ours: any line ending will do; "#" starts a comment line.
  std::string joined, name;
  auto take = [&] {
    name = Trim(name);
    if (!name.empty() && name[0] != '#') {
      if (!joined.empty()) joined += '~';
      joined += name;
    }
    name.clear();
  };
  for (char c : bytes) {
    if (c == '\r' || c == '\n') take();
    else name.push_back(c);
  }
  take();
  if (joined.empty()) {
    if (error) *error = path + ": no map-sheet names";
    return false;
  }
  list = joined;
  return true;
}

bool IsMapSheetFile(const std::string& mapSheetList, const std::string& path) {
  FileSystem fs;
  if (!EqualsNoCase(fs.GetExtensionName(path), "csv")) return false;
  std::string base = ToUpper(fs.GetBaseName(path));
  return !base.empty() && ToUpper(mapSheetList).find(base) != std::string::npos;
}

}  // namespace trevo
