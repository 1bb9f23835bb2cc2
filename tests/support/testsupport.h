#pragma once
// What every test suite shares: where the fixtures, data and grid are, and a
// temporary folder that removes itself.

#include <filesystem>
#include <string>

namespace trevo::test {

std::filesystem::path FixturePath(const std::string& name);  // tests/fixtures/<name>
std::filesystem::path ShareDir();                           // built data folder
std::filesystem::path GridDir();                            // folder of us_noaa_conus.tif
std::filesystem::path BinDir();                             // built program folder
std::string ReadBytes(const std::filesystem::path& path);   // whole file, "" when missing
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace trevo::test
