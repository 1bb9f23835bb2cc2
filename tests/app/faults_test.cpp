// The fault table: the built program run unattended while a file fault is
// made to happen, each row saying what the user is told, the exit status, and
// which files must be byte for byte as they were. Tests run as root, so a
// folder is made read-only with the immutable attribute, a full disk is a file
// size limit, and a read error is the preloaded failing_read library.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/testsupport.h"

namespace trevo::test {
namespace {

namespace fs = std::filesystem;

// Points 10 to 10 + n - 1 around 45N 93W; the first ninety take a line of
// 20 bytes each.
std::string Points(int n, const std::string& end = "\r\n") {
  std::string s;
  for (int i = 10; i < 10 + n; ++i) {
    s += "45." + std::to_string(10 + (i - 10) % 50) + ",93.15,P" + std::to_string(i) + "," +
         std::to_string(i) + end;
  }
  return s;
}

const char kPrecious[] = "precious\r\n";
const char kJob[] = " -SF2 -TF2 -SP1 -TP4 -SUE -TUE";

struct Fault {
  const char* name;
  std::map<std::string, std::string> files;  // made before the run; all must be unchanged after
  std::string args;                          // the command line
  std::string env;                           // variables for the run ("@" stands for the folder)
  int status;
  std::vector<std::string> told;             // each is on standard error
  std::vector<std::string> absent;           // files the run must not leave
  std::function<void(const fs::path&, const std::string&)> more;  // further checks
  std::string shell;                         // commands before the run
  std::vector<std::string> immutable;        // folders made read-only for the run
  std::vector<std::string> changed;          // files among `files` the run may change
  const char* pending = nullptr;             // why the row cannot hold yet
};

std::string Expand(std::string text, const fs::path& dir) {
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir.string());
  return text;
}

std::string FailingRead() { return "LD_PRELOAD='" + (BinDir() / "trevo_failing_read.so").string() + "'"; }

std::string Grid() { return "TREVO_NADCON_GRID='" + (GridDir() / "us_noaa_conus.tif").string() + "'"; }

// Any byte value, as a binary file holds them.
std::string Binary() {
  std::string s;
  for (int round = 0; round < 12; ++round)
    for (int b = 0; b < 256; ++b) s += static_cast<char>((b * 37 + round) & 0xFF);
  return s;
}

std::vector<Fault> Faults() {
  const std::string in = Points(5);
  return {
      {"unreadable source", {{"in.csv", in}, {"out.csv", kPrecious}}, "-Q in.csv out.csv",
       FailingRead() + " TREVO_FAIL_PATH=in.csv TREVO_FAIL_AFTER=open", 1,
       {"Batch Mode Error: The source file \"in.csv\" cannot be opened: Permission denied."},
       {"out.csv.partial"}},
      {"read error mid-file", {{"in.csv", Points(8)}, {"out.csv", kPrecious}}, "-Q in.csv out.csv",
       FailingRead() + " TREVO_FAIL_PATH=in.csv TREVO_FAIL_AFTER=110", 1,
       {"Batch Mode Error: The source file \"in.csv\" cannot be read: Input/output error.",
        "\"out.csv\" is unchanged; the points converted so far are in \"out.csv.partial\""},
       {},
       [](const fs::path& dir, const std::string&) {
         // Five whole records came before the fault; the torn sixth is not written.
         const std::string partial = ReadBytes(dir / "out.csv.partial");
         EXPECT_EQ(partial.find(",P15,"), std::string::npos) << partial;
         EXPECT_NE(partial.find(",P14,14,"), std::string::npos) << partial;
         EXPECT_EQ(partial.substr(partial.size() - 2), "\r\n");
       }},
      {"target folder missing", {{"in.csv", in}}, "-Q in.csv nofolder/out.csv", "", 1,
       {"Batch Mode Error: The target file \"nofolder/out.csv\" cannot be created: No such file or "
        "directory."},
       {"nofolder"}},
      {"target folder read-only", {{"in.csv", in}, {"ro/out.csv", kPrecious}}, "-Q in.csv ro/out.csv", "", 1,
       {"Batch Mode Error: The target file \"ro/out.csv\" cannot be created: Operation not permitted."},
       {"ro/out.csv.partial"}, {}, "", {"ro"}},
      {"full disk", {{"in.csv", Points(400)}, {"out.csv", kPrecious}}, "-Q in.csv out.csv", "", 1,
       {"Batch Mode Error: The target file \"out.csv\" cannot be written: File too large.",
        "\"out.csv\" is unchanged; the points converted so far are in \"out.csv.partial\""},
       {}, {}, "trap '' XFSZ; ulimit -f 4;"},
      {"read-only data folder", {{"in.csv", in}}, "-Q in.csv out.csv", "APPDATA='@/ro'", 0,
       {"Trevo: The data folder @/ro/QzAppsData could not be created.",
        "Trevo: 5 of 5 points converted"},
       {"ro/QzAppsData"},
       [](const fs::path& dir, const std::string&) { EXPECT_TRUE(fs::exists(dir / "out.csv")); }, "", {"ro"}},
      {"definitions file cut short",
       {{"in.csv", in}, {"QzAppsData/Trevo.cdf", "Do not edit this file.\r\n\x0C\r\n\x01Trevo Standard\r\n 44\r\n 0~ 1~"}},
       "-Q in.csv out.csv", "", 0,
       {"Delimited Definitions: Line 3: the definition \"Trevo Standard\" is cut short at the end of the file "
        "and was ignored.",
        "Trevo: 5 of 5 points converted"}},
      {"definitions file binary", {{"in.csv", in}, {"QzAppsData/Trevo.cdf", Binary()}}, "-Q in.csv out.csv", "",
       0, {"Delimited Definitions: ", "Trevo: 5 of 5 points converted"}},
      {"missing grid", {{"in.csv", in}, {"out.csv", kPrecious}}, "-Q in.csv out.csv -TP104",
       "TREVO_NADCON_GRID='@/none.tif'", 1,
       {"Batch Mode Error: Converting between NAD27 and NAD83 needs the NADCON grid us_noaa_conus.tif, which "
        "was not found at @/none.tif. The job cannot run."},
       {"out.csv.partial"}},
      {"damaged grid", {{"in.csv", in}, {"out.csv", kPrecious}, {"cut.tif", "II*\0"}},
       "-Q in.csv out.csv -TP104", "TREVO_NADCON_GRID='@/cut.tif'", 1, {"Batch Mode Error: ", "cut.tif"},
       {"out.csv.partial"}},
      {"point outside the grid",
       {{"in.csv", "45.3,93.15,A,1\r\n75,93.15,FAR NORTH,2\r\n46.03,94.12,B,3\r\n"}, {"out.csv", kPrecious}},
       "-Q in.csv out.csv -TP104", Grid(), 4,
       {"Trevo: line 2, point 2 \"FAR NORTH\": ", "Trevo: 2 of 3 points converted"}, {"out.csv.partial"},
       [](const fs::path& dir, const std::string&) {
         const std::string out = ReadBytes(dir / "out.csv");
         EXPECT_NE(out.find(",A,1,"), std::string::npos);
         EXPECT_NE(out.find(",B,3,"), std::string::npos);
       },
       "", {}, {"out.csv"}},
      {"same file under two names", {{"in.csv", in}}, "-Q in.csv ../$(basename @)/in.csv", "", 1,
       {"Batch Mode Error: Source file has same name as target file."}},
      {"same file through a link", {{"in.csv", in}}, "-Q in.csv link.csv", "", 1,
       {"Batch Mode Error: Source file has same name as target file."}, {}, {}, "ln -s in.csv link.csv;"},
      {"two jobs on one target", {{"in.csv", in}, {"out.csv", kPrecious}}, "-Q in.csv out.csv", "", 1,
       {"Batch Mode Error: The target file \"out.csv\" is in use: another Trevo job is writing it."},
       {"out.csv.partial"}},
      {"a 100 MB line", {{"in.csv", "45.1,93.15," + std::string(100'000'000, 'x') + ",1\r\n45.11,93.15,B,2\r\n"}},
       "-Q in.csv out.csv", "", 0, {"Trevo: 2 of 2 points converted"}, {},
       [](const fs::path& dir, const std::string&) {
         EXPECT_GT(fs::file_size(dir / "out.csv"), 100'000'000u);
         EXPECT_NE(ReadBytes(dir / "out.csv").find(",B,2,"), std::string::npos);
       }},
      {"LF-only line ends", {{"in.csv", Points(5, "\n")}}, "-Q in.csv out.csv", "", 0,
       {"Trevo: 5 of 5 points converted"}},
      {"CR-only line ends", {{"in.csv", Points(5, "\r")}}, "-Q in.csv out.csv", "", 0,
       {"Trevo: 5 of 5 points converted"}},
      {"empty file", {{"in.csv", ""}}, "-Q in.csv out.csv", "", 4, {"Trevo: 0 of 0 points converted"}},
      {"NUL bytes", {{"in.csv", std::string("45.11,93.15,A\0B,1\r\n\0\0\0\r\n45.12,93.15,C,2\r\n", 39)}},
       "-Q in.csv out.csv", "", 0, {"Trevo: 2 of 2 points converted"}, {},
       [](const fs::path& dir, const std::string&) {
         EXPECT_NE(ReadBytes(dir / "out.csv").find(std::string(",A\0B,1,", 7)), std::string::npos);
       }},
      {"byte-order mark", {{"in.csv", "\xEF\xBB\xBF" + in}}, "-Q in.csv out.csv", "", 0,
       {"Trevo: 5 of 5 points converted"}},
  };
}

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class FaultTable : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultTable, TellsTheTruthAndLeavesTheFiles) {
  const Fault& f = GetParam();
  if (f.pending) GTEST_SKIP() << f.pending;
  TempDir dir;
  for (const auto& [name, bytes] : f.files) {
    fs::create_directories((dir / name).parent_path());
    WriteBytes(dir / name, bytes);
  }
  for (const std::string& folder : f.immutable) {
    fs::create_directories(dir / folder);
    if (std::system(("chattr +i '" + (dir / folder).string() + "' 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "this file system cannot make a folder read-only for root";
  }
  // Another job holds the target's lock for the whole run.
  int lock = -1;
  if (std::string(f.name) == "two jobs on one target") {
    lock = ::open((dir / "out.csv.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  }

  // The row's own target projection replaces the usual one.
  std::string options = kJob;
  if (f.args.find("-TP") != std::string::npos) options.erase(options.find(" -TP4"), 5);
  const ProgramRun run =
      RunTrevo(dir.path(), Expand(f.args, dir.path()) + options, Expand(f.env, dir.path()), Expand(f.shell, dir.path()));
  for (const std::string& folder : f.immutable)
    (void)std::system(("chattr -i '" + (dir / folder).string() + "'").c_str());
  if (lock >= 0) ::close(lock);
  const std::string& err = run.err;

  EXPECT_EQ(run.status, f.status) << err;
  for (const std::string& text : f.told) EXPECT_NE(err.find(Expand(text, dir.path())), std::string::npos) << err;
  for (const auto& [name, bytes] : f.files) {
    bool mayChange = false;
    for (const std::string& c : f.changed) mayChange |= c == name;
    if (!mayChange) EXPECT_TRUE(ReadBytes(dir / name) == bytes) << name << " changed";
  }
  for (const std::string& name : f.absent) EXPECT_FALSE(fs::exists(dir / name)) << name;
  if (lock < 0) EXPECT_FALSE(fs::exists(dir / "out.csv.lock"));
  if (f.more) f.more(dir.path(), err);
}

std::string RowName(const ::testing::TestParamInfo<Fault>& info) {
  std::string name;
  bool upper = true;
  for (char c : std::string(info.param.name)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, ::testing::ValuesIn(Faults()), RowName);

}  // namespace
}  // namespace trevo::test
