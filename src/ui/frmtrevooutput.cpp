/*
 * Keeps the result window's on/off choices as key lines in one small text file. The public
 * functions only pick a key; LoadSetting and SaveSetting do the work, and a save rewrites the
 * whole file with the changed key first.
 */
#include "ui/frmtrevooutput.h"

#include "core/textfile.h"

namespace trevo {

namespace {
constexpr std::string_view kFactorColumnsKey = "FactorColumns=";
constexpr std::string_view kInverseColumnsKey = "InverseColumns=";

bool LoadSetting(const std::filesystem::path& file, std::string_view key) {
  std::string bytes;
  if (!ReadFileBytes(file, bytes)) return false;
  // The size test comes before the index, so a file ending right after the key means off. Only the
  // first character of the value counts.
  const std::size_t at = bytes.find(key);
  return at != std::string::npos && at + key.size() < bytes.size() && bytes[at + key.size()] == '1';
}

// The file's other lines are kept: each window setting has its own.
bool SaveSetting(const std::filesystem::path& file, std::string_view key, bool on, std::string* error) {
  // Saving FactorColumns off over "FactorColumns=1", "InverseColumns=1" drops the old key line,
  // keeps the other and writes "FactorColumns=0" above it. A file that cannot be read counts as
  // empty.
  std::string bytes, kept;
  if (ReadFileBytes(file, bytes)) {
    std::size_t start = 0;
    while (start < bytes.size()) {
      std::size_t end = bytes.find('\n', start);
      end = end == std::string::npos ? bytes.size() : end + 1;
      const std::string line = bytes.substr(start, end - start);
      if (line.rfind(key, 0) != 0 && line.find_first_not_of("\r\n") != std::string::npos) kept += line;
      start = end;
    }
  }
  if (!kept.empty() && kept.back() != '\n') kept += "\r\n";
  return WriteFileAtomically(file, std::string(key) + (on ? "1" : "0") + "\r\n" + kept, error);
}
}  // namespace

bool LoadFactorColumns(const std::filesystem::path& file) { return LoadSetting(file, kFactorColumnsKey); }

bool SaveFactorColumns(const std::filesystem::path& file, bool on, std::string* error) {
  return SaveSetting(file, kFactorColumnsKey, on, error);
}

bool LoadInverseColumns(const std::filesystem::path& file) { return LoadSetting(file, kInverseColumnsKey); }

bool SaveInverseColumns(const std::filesystem::path& file, bool on, std::string* error) {
  return SaveSetting(file, kInverseColumnsKey, on, error);
}

}  // namespace trevo
