// The fault table: the built program run unattended while a file fault is
// made to happen, each row saying what the user is told, the exit status, and
// which files must be byte for byte as they were. Tests run as root, so a
// folder is made read-only with the immutable attribute, a full disk is a file
// size limit, and a read error is the preloaded failing_read library.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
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

// What a job that ended early says it converted ("Trevo: 2,560 of 2,560
// points converted before the job ended") is what its partial file holds:
// whole records after the tag line, each ended with CR LF.
void PartialHoldsWhatTheSummarySays(const fs::path& dir, const std::string& err) {
  const std::string start = "Trevo: ";
  const std::size_t at = err.find(" points converted before the job ended");
  ASSERT_NE(at, std::string::npos) << err;
  const std::size_t from = err.rfind(start, at) + start.size();
  std::string said = err.substr(from, err.find(' ', from) - from);
  std::erase(said, ',');
  std::error_code ec;
  if (!fs::exists(dir / "out.csv.partial", ec)) {
    EXPECT_EQ(said, "0") << err;
    return;
  }
  const std::string partial = ReadBytes(dir / "out.csv.partial");
  ASSERT_GE(partial.size(), 2u);
  EXPECT_EQ(partial.substr(partial.size() - 2), "\r\n");
  std::size_t lines = 0;
  for (std::size_t p = 0; (p = partial.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  EXPECT_EQ(std::to_string(lines - 1), said) << err;
  EXPECT_GT(lines, 1u);
}

// A lock another job holds, or one left by a job that was killed.
const char kLockText[] = "Trevo job lock\npid 999999\n";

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
      {"read error between a CR and its LF", {{"in.csv", Points(8)}, {"out.csv", kPrecious}}, "-Q in.csv out.csv",
       FailingRead() + " TREVO_FAIL_PATH=in.csv TREVO_FAIL_AFTER=119", 1,
       {"Batch Mode Error: The source file \"in.csv\" cannot be read: Input/output error.",
        "\"out.csv\" is unchanged; the points converted so far are in \"out.csv.partial\""},
       {},
       [](const fs::path& dir, const std::string&) {
         // The sixth record's CR came before the fault, its LF did not.
         const std::string partial = ReadBytes(dir / "out.csv.partial");
         EXPECT_EQ(partial.find(",P15,"), std::string::npos) << partial;
         EXPECT_NE(partial.find(",P14,14,"), std::string::npos) << partial;
       }},
      {"target folder missing", {{"in.csv", in}}, "-Q in.csv nofolder/out.csv", "", 1,
       {"Batch Mode Error: The target file \"nofolder/out.csv\" cannot be created: No such file or "
        "directory."},
       {"nofolder"}},
      {"target folder read-only", {{"in.csv", in}, {"ro/out.csv", kPrecious}}, "-Q in.csv ro/out.csv", "", 1,
       {"Batch Mode Error: The target file \"ro/out.csv\" cannot be created: Operation not permitted."},
       {"ro/out.csv.partial"}, {}, "", {"ro"}},
      // A file-size limit stands for a full disk; the signal it sends ends
      // nothing. Point after point on one thread, slices on several.
      {"full disk", {{"in.csv", Points(400)}, {"out.csv", kPrecious}}, "-Q in.csv out.csv", "TREVO_THREADS=1", 1,
       {"Batch Mode Error: The target file \"out.csv\" c", ": File too large.",
        "\"out.csv\" is unchanged; the points converted so far are in \"out.csv.partial\""},
       {}, PartialHoldsWhatTheSummarySays, "ulimit -f 4;"},
      {"file-size limit", {{"in.csv", Points(20000)}}, "-Q in.csv out.csv", "", 1,
       {"Batch Mode Error: The target file \"out.csv\" c", ": File too large.",
        "No target file \"out.csv\" was written; the points converted so far are in \"out.csv.partial\""},
       {}, PartialHoldsWhatTheSummarySays, "ulimit -f 100;"},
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
      {"a source named as a lock once was", {{"pts.csv.lock", "45.31,93.22,A,1,100\r\n"}},
       "-Q pts.csv.lock pts.csv", "", 0, {"Trevo: 1 of 1 points converted"}},
      // Another user's job was killed in a shared folder: its lock is no one's,
      // and this user cannot remove it.
      {"a lock left by another user", {{"in.csv", in}, {"out.csv", kPrecious}, {".out.csv.trevo-lock", kLockText}},
       "-Q in.csv out.csv", "", 1,
       {"Batch Mode Error: The target file \"out.csv\" is locked by \".out.csv.trevo-lock\", left by a Trevo job "
        "that no longer runs, and this job cannot remove it (Operation not permitted). Ask the owner of that file or "
        "of its folder to remove it, or choose another target file."},
       {"out.csv.partial"}, {}, "chmod 1777 . && setpriv --reuid=65534 --regid=65534 --clear-groups"},
      {"a lock another user cannot read", {{"in.csv", in}, {"out.csv", kPrecious}, {".out.csv.trevo-lock", kLockText}},
       "-Q in.csv out.csv", "", 1,
       {"Batch Mode Error: The target file \"out.csv\" cannot be created: its lock file \".out.csv.trevo-lock\" "
        "cannot be read (Permission denied); ask the owner of that file to remove it."},
       {"out.csv.partial"}, {},
       "chmod 600 .out.csv.trevo-lock && chmod 1777 . && setpriv --reuid=65534 --regid=65534 --clear-groups"},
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
      // A job that converts no point leaves the old target.
      {"empty file", {{"in.csv", ""}, {"out.csv", kPrecious}}, "-Q in.csv out.csv", "", 4,
       {"Trevo: 0 of 0 points converted\nTrevo: The target file was not changed.\n"}, {"out.csv.partial"}},
      {"heading only", {{"in.csv", "Y,X,Name\r\n"}, {"out.csv", kPrecious}}, "-Q in.csv out.csv", "", 4,
       {"Trevo: The target file was not changed."}, {"out.csv.partial"}},
      {"binary read as 80-column", {{"in.ucc", Binary()}, {"out.csv", kPrecious}}, "-Q in.ucc out.csv -SF3 -SP4",
       "", 1, {"\nThe target file was not changed.\n"}, {"out.csv.partial"}},
      {"no Maptech file", {{"in.mxf", "hello\r\nworld\r\n"}, {"out.csv", kPrecious}}, "-Q in.mxf out.csv -SF12", "",
       4, {"Trevo: The target file was not changed."}, {"out.csv.partial"}},
      {"no Waypoints+ file", {{"in.txt", "hello\r\nworld\r\n"}, {"out.csv", kPrecious}}, "-Q in.txt out.csv -SF13",
       "", 4, {"Trevo: The target file was not changed."}, {"out.csv.partial"}},
      {"80-column TAB on the first line",
       {{"in.ucc", "1001      \t 123456.789   234567.891\r\n"}, {"out.csv", kPrecious}}, "-Q in.ucc out.csv -SF3 -SP4",
       "", 1,
       {"Batch Mode Error: This UCC file contains at least one TAB.  Please correct this.\nThe target file was not "
        "changed.\n"},
       {"out.csv.partial"}},
      {"invalid first Blue Book record",
       {{"in.blu", "000010*AA*JOB\r\n000020*81*0009BAD                            18049X702  806838123\r\n"},
        {"out.csv", kPrecious}},
       "-Q in.blu out.csv -SF4 -SP4 -SUM", "", 1,
       {"Batch Mode Error: Invalid *81* Record Found\nThe target file was not changed.\n"}, {"out.csv.partial"}},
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
  if (f.shell.find("setpriv") != std::string::npos) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run the program as another user";
    // A clone in a folder closed to others (root's home) holds a program the
    // other user cannot start.
    const std::string reach = "setpriv --reuid=65534 --regid=65534 --clear-groups test -x " +
                              ShellQuoted((BinDir() / "trevo").string());
    if (std::system(reach.c_str()) != 0)
      GTEST_SKIP() << "another user cannot start " << (BinDir() / "trevo").string()
                   << ": run the tests from a folder other users may enter to test this";
  }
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
  const fs::path lockFile = dir / ".out.csv.trevo-lock";
  int lock = -1;
  if (std::string(f.name) == "two jobs on one target") {
    lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::write(lock, kLockText, sizeof kLockText - 1), static_cast<ssize_t>(sizeof kLockText - 1));
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  }
  // The program meets a file-size limit with the signal's own action.
  std::signal(SIGXFSZ, SIG_DFL);

  // The row's own formats, projections and units replace the usual ones.
  std::string options = kJob;
  for (const char* option : {" -SF", " -TF", " -SP", " -TP", " -SU", " -TU"}) {
    if (f.args.find(option + 1) == std::string::npos) continue;
    const std::size_t at = options.find(option);
    options.erase(at, options.find(' ', at + 1) - at);
  }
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
  if (lock < 0 && !f.files.count(lockFile.filename().string()))
    EXPECT_FALSE(fs::exists(fs::symlink_status(lockFile)));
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

// A file-size limit that stops a job in the middle: on eight threads the
// partial file, standard error and the exit status are those of one thread,
// byte for byte, from a delimited and an 80-column source, with the limit
// inside the first write of the file and past several.
TEST(WriteFault, ManyThreadsStopWhereOneThreadStops) {
  TempDir dir;
  WriteBytes(dir / "in.csv", Points(30000));
  ASSERT_EQ(RunTrevo(dir.path(), "-Q in.csv in.ucc -SF2 -TF3 -SP1 -TP4 -SUE -TUE").status, 0);
  for (const char* job : {"-Q in.csv out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE",
                          "-Q in.ucc out.csv -SF3 -TF2 -SP4 -TP1 -SUE -TUE"}) {
    for (const char* limit : {"100", "700", "2000"}) {
      SCOPED_TRACE(std::string(job) + ", ulimit -f " + limit);
      std::string partials[2], errs[2];
      int statuses[2] = {};
      for (int k = 0; k < 2; ++k) {
        fs::remove(dir / "out.csv.partial");
        const ProgramRun run = RunTrevo(dir.path(), job, k == 0 ? "TREVO_THREADS=1" : "TREVO_THREADS=8",
                                        std::string("ulimit -f ") + limit + ";");
        partials[k] = ReadBytes(dir / "out.csv.partial");
        errs[k] = run.err;
        statuses[k] = run.status;
      }
      EXPECT_EQ(statuses[0], 1) << errs[0];
      EXPECT_EQ(statuses[1], statuses[0]);
      EXPECT_EQ(errs[1], errs[0]);
      EXPECT_GT(partials[0].size(), 1000u);
      EXPECT_TRUE(partials[1] == partials[0]) << partials[1].size() << " bytes against " << partials[0].size();
      PartialHoldsWhatTheSummarySays(dir.path(), errs[0]);
    }
  }
}

}  // namespace
}  // namespace trevo::test
