// The built program's NAD27 <-> NAD83 jobs and the grid it finds: its own copy
// when nothing else is set, and a damaged grid refused once, before any file
// is made, whichever way it was found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/testsupport.h"

namespace trevo::test {
namespace {

namespace fs = std::filesystem;

class GridRun : public ::testing::Test {
 protected:
  // The program with no grid or PROJ variable but those given.
  int Trevo(const std::string& env) {
    const ProgramRun run =
        RunCommand(dir.path(), "unset TREVO_NADCON_GRID PROJ_DATA PROJ_LIB; HOME=" + ShellQuoted(dir.path().string()) +
                                   " " + env + " " + ShellQuoted((BinDir() / "trevo").string()) +
                                   " -Q in27.csv out83.csv -SF2 -TF2 -SP104 -TP1 -SUE -TUE -F4");
    err = run.err;
    return run.status;
  }
  void SetUp() override {
    WriteBytes(dir / "in27.csv", "45.0,95.0,P1,1,100\r\n");
    WriteBytes(dir / "cut.tif", ReadBytes(GridDir() / "us_noaa_conus.tif").substr(0, 90000));
  }
  TempDir dir;
  std::string err;
};

TEST_F(GridRun, NothingSetUsesTheProgramsOwnGrid) {
  EXPECT_EQ(Trevo(""), 0) << err;
  // 45N 95W NAD27 is 44.999962341 N 95.000281402 W NAD83 (PROJ's cs2cs).
  EXPECT_NE(ReadBytes(dir / "out83.csv").find("445959.86443,-950001.01305,P1,1,"), std::string::npos);
}

TEST_F(GridRun, DamagedGridIsRefusedOnceWhereverItWasFound) {
  fs::create_directories(dir / "proj");
  fs::copy_file(dir / "cut.tif", dir / "proj" / "us_noaa_conus.tif");
  // A relative setting names the file in the folder the program starts in.
  const std::vector<std::string> ways = {
      "TREVO_NADCON_GRID=cut.tif", "PROJ_DATA='" + (dir / "proj").string() + ":/usr/share/proj'"};
  for (const std::string& env : ways) {
    EXPECT_EQ(Trevo(env), 1) << env;
    const std::size_t at = err.find("Batch Mode Error: The NADCON grid ");
    EXPECT_NE(at, std::string::npos) << env << ": " << err;
    EXPECT_NE(err.find("damaged or incomplete"), std::string::npos) << env;
    EXPECT_EQ(err.find("Batch Mode Error", at + 1), std::string::npos) << "said once: " << err;
    EXPECT_FALSE(fs::exists(dir / "out83.csv")) << env;
  }
}

}  // namespace
}  // namespace trevo::test
