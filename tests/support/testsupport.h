#pragma once
// What every test suite shares: where the fixtures, data and grid are, a
// temporary folder that removes itself, and the built program run as a
// shell runs it.

#include <filesystem>
#include <string>

namespace trevo::test {

std::filesystem::path FixturePath(const std::string& name);  // tests/fixtures/<name>
std::filesystem::path ShareDir();                           // built data folder
std::filesystem::path GridDir();                            // folder of us_noaa_conus.tif
std::filesystem::path BinDir();                             // built program folder
std::string ReadBytes(const std::filesystem::path& path);   // whole file, "" when missing
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// Single quotes around text for the shell.
std::string ShellQuoted(const std::string& text);

// What a run of a program left: its exit status (-1 when a signal ended it)
// and its standard output and standard error.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs commandLine with sh in folder, with no display (DISPLAY, WAYLAND_DISPLAY
// and QT_QPA_PLATFORM unset), catching standard output and standard error
// elsewhere, so that nothing is added to folder. The calling test fails when
// standard error holds a sanitizer's report, whatever the test looks at.
ProgramRun RunCommand(const std::filesystem::path& folder, const std::string& commandLine);

// The built trevo run in folder with args (shell words), its data folder
// there too (APPDATA); env (NAME=value words) comes after APPDATA, and shell
// (commands ending in ';') before the program is started.
ProgramRun RunTrevo(const std::filesystem::path& folder, const std::string& args, const std::string& env = "",
                    const std::string& shell = "", const std::filesystem::path& program = BinDir() / "trevo");

// Fails the calling test when text holds a sanitizer's report.
void ExpectNoSanitizerReport(const std::string& text);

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
