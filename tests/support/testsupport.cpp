#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace trevo::test {
namespace {
std::filesystem::path FromEnv(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : fallback;
}
}  // namespace

std::filesystem::path FixturePath(const std::string& name) {
  return FromEnv("TREVO_FIXTURES", TREVO_FIXTURES_DEFAULT) / name;
}
std::filesystem::path ShareDir() { return FromEnv("TREVO_SHARE", TREVO_SHARE_DEFAULT); }
std::filesystem::path GridDir() { return FromEnv("TREVO_GRIDS", TREVO_GRIDS_DEFAULT); }
std::filesystem::path BinDir() { return FromEnv("TREVO_BIN", TREVO_BIN_DEFAULT); }

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void ExpectNoSanitizerReport(const std::string& text) {
  // "runtime error:" is the undefined-behaviour sanitizer's; the address,
  // leak and thread sanitizers each name themselves ("AddressSanitizer").
  if (text.find("runtime error:") != std::string::npos || text.find("Sanitizer") != std::string::npos)
    ADD_FAILURE() << "the program reported on standard error:\n" << text;
}

ProgramRun RunCommand(const std::filesystem::path& folder, const std::string& commandLine) {
  const TempDir caught;
  const std::string command = "cd " + ShellQuoted(folder.string()) +
                              " && unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM && { " + commandLine + "\n} >" +
                              ShellQuoted((caught / "out").string()) + " 2>" +
                              ShellQuoted((caught / "err").string());
  const int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadBytes(caught / "out");
  run.err = ReadBytes(caught / "err");
  ExpectNoSanitizerReport(run.err);
  return run;
}

ProgramRun RunTrevo(const std::filesystem::path& folder, const std::string& args, const std::string& env,
                    const std::string& shell, const std::filesystem::path& program) {
  // Through env, so that a shell prefix may be a command that runs another
  // (setpriv ...).
  return RunCommand(folder, shell + " env APPDATA=" + ShellQuoted(folder.string()) + " " + env + " " +
                                ShellQuoted(program.string()) + " " + args);
}

TempDir::TempDir() {
  std::random_device rd;
  for (int i = 0; i < 100; ++i) {
    auto p = std::filesystem::temp_directory_path() / ("trevo-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(p)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

}  // namespace trevo::test
