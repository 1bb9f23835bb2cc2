#pragma once
// The file-system service the program's parts use, a thin layer over
// std::filesystem. Paths are UTF-8 texts on this platform.

#include <filesystem>
#include <string>
#include <vector>

#include "core/textfile.h"

namespace trevo {

class FileSystem {
 public:
  bool FileExists(const std::string& path) const;
  bool FolderExists(const std::string& path) const;
  // Creates the folder (and its missing parents); false when it cannot.
  bool CreateFolder(const std::string& path, std::string* error = nullptr) const;
  // Copies a file; with overwrite false an existing target is left alone and
  // the call fails.
  bool CopyFile(const std::string& from, const std::string& to, bool overwrite,
                std::string* error = nullptr) const;
  // "a/b/c.txt" -> "a/b"; "" when there is no parent.
  std::string GetParentFolderName(const std::string& path) const;
  std::string GetAbsolutePathName(const std::string& path) const;
  // "a/b/c.txt" -> "c"
  std::string GetBaseName(const std::string& path) const;
  // "a/b/c.txt" -> "txt"; "" without an extension.
  std::string GetExtensionName(const std::string& path) const;
  std::string BuildPath(const std::string& folder, const std::string& name) const;
  TextReader OpenTextFile(const std::string& path) const { return TextReader(path); }
  // The names (not paths) of the files in folder matching pattern, where "?"
  // stands for any one character and the rest compares without regard to case.
  std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern) const;
  // True when both name the same existing file (links and relative forms
  // included); false when either does not exist.
  bool SameFile(const std::string& a, const std::string& b) const;
};

}  // namespace trevo
