#include "ui/frmtrevooutput.h"

#include "core/textfile.h"

namespace trevo {

namespace {
constexpr std::string_view kFactorColumnsKey = "FactorColumns=";
}  // namespace

bool LoadFactorColumns(const std::filesystem::path& file) {
  std::string bytes;
  if (!ReadFileBytes(file, bytes)) return false;
  const std::size_t at = bytes.find(kFactorColumnsKey);
  return at != std::string::npos && at + kFactorColumnsKey.size() < bytes.size() &&
         bytes[at + kFactorColumnsKey.size()] == '1';
}

bool SaveFactorColumns(const std::filesystem::path& file, bool on, std::string* error) {
  return WriteFileAtomically(file, std::string(kFactorColumnsKey) + (on ? "1" : "0") + "\r\n", error);
}

}  // namespace trevo
