// The built program run unattended on real files, as a surveyor's script
// would run it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/testsupport.h"

namespace trevo::test {
namespace {

struct Outcome {
  int status = -1;
  std::string err;
};

class BatchRun : public ::testing::Test {
 protected:
  Outcome Trevo(const std::string& args, const std::string& env = "") {
    const std::string errFile = (dir / "stderr.txt").string();
    const std::string command = "cd '" + dir.path().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM APPDATA='" +
                                dir.path().string() + "' " + env + " '" + (BinDir() / "trevo").string() + "' " +
                                args + " >/dev/null 2>'" + errFile + "'";
    Outcome run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = ReadBytes(errFile);
    return run;
  }
  TempDir dir;
};

TEST_F(BatchRun, DelimitedToDelimited) {
  WriteBytes(dir / "my points.csv", "45.52417,93.4125,BRASS CAP,101,912.35\r\n46.0125,94.105,WITNESS,,\r\n");
  const Outcome run = Trevo("-Q \"my points.csv\" out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE -F4");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "Trevo: 2 of 2 points converted\n");
  // Checked against PROJ's lcc with the zone's parameters, in US survey feet.
  EXPECT_EQ(ReadBytes(dir / "out.csv"),
            "$Trevo#3$ NAD83 Kestava State Plane Central NAD83 (Feet)\r\n"
            "592169.402,2647094.452,BRASS CAP,101,912.350,,,\r\n"
            "770810.187,2470953.130,WITNESS,1,,,,\r\n");
}

// The bundled sample is in the program's default lat/long form (packed
// degrees, minutes and seconds): it converts without -F to the same plane
// coordinates as the decimal-degree points above.
TEST_F(BatchRun, BundledSampleConvertsWithTheDefaultForm) {
  std::filesystem::copy_file(ShareDir() / "samples" / "control-points.csv", dir / "sample.csv");
  const Outcome run = Trevo("-Q sample.csv out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "Trevo: 5 of 5 points converted\n");
  const std::string out = ReadBytes(dir / "out.csv");
  EXPECT_NE(out.find("\r\n592169.402,2647094.452,BRASS CAP NE COR SEC 12,101,912.350,"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(",WITNESS POST,"), std::string::npos);
  EXPECT_NE(out.find(",BENCH MARK K 17,105,"), std::string::npos);
}

TEST_F(BatchRun, DatumChangeUsesTheGridAndNamesTheBadPoint) {
  WriteBytes(dir / "in.csv", "45.3,93.15,A,1\r\n75,93.15,FAR NORTH,2\r\n46.03,94.12,B,3\r\n");
  const std::string grid = "TREVO_NADCON_GRID='" + (GridDir() / "us_noaa_conus.tif").string() + "'";
  const Outcome run = Trevo("-Q in.csv out.csv -SF2 -TF2 -SP1 -TP104 -SUM -TUM", grid);
  // The point outside the grid is named on standard error, and the status
  // says that not every point was written.
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_EQ(run.err.rfind("Trevo: line 2, point 2 \"FAR NORTH\": ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("\nTrevo: 2 of 3 points converted\n"), std::string::npos) << run.err;
  const std::string out = ReadBytes(dir / "out.csv");
  EXPECT_EQ(out.rfind("$Trevo#103M$ NAD27 Geographic NAD27 (Meters)\r\n", 0), 0u);
  EXPECT_NE(out.find(",A,1,"), std::string::npos);
  EXPECT_EQ(out.find("FAR NORTH"), std::string::npos);
  EXPECT_NE(out.find(",B,3,"), std::string::npos);

  // Without the grid the whole job is refused once, before any file is made.
  const Outcome refused = Trevo("-Q in.csv out2.csv -SF2 -TF2 -SP1 -TP104 -SUM -TUM",
                            "TREVO_NADCON_GRID='" + (dir / "none.tif").string() + "'");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err.rfind("Batch Mode Error: ", 0), 0u) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out2.csv"));
}

TEST_F(BatchRun, ARunThatWritesNoPointIsNoNormalEnd) {
  WriteBytes(dir / "in.csv", "Y,X,Name,Number\r\n");
  Outcome run = Trevo("-Q in.csv out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_EQ(run.err, "Trevo: 0 of 0 points converted\n");
}

TEST_F(BatchRun, FaultsAndTheirExitStatus) {
  WriteBytes(dir / "in.csv", "45.3,93.15,A,1\r\n");
  Outcome run = Trevo("-Q missing.csv out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "Command Line Error: Source File Does Not Exist.\n");

  run = Trevo("-Q in.csv in.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Batch Mode Error: Source file has same name as target file.\n");
  EXPECT_EQ(ReadBytes(dir / "in.csv"), "45.3,93.15,A,1\r\n");

  run = Trevo("-Q in.csv out.txt -SF2 -TF7 -SP1 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("DeLorme Import File"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

// Unattended, the waypoint name dialog is not shown: names are the point
// numbers, and a point without elevation gets the default of the target unit.
// Blocks and lines without coordinates are named on standard error and end
// the run with status 4; a header fault leaves the old target as it was.
TEST_F(BatchRun, TrimbleGeopakAndGeodimeterDefaults) {
  const std::string log = FixturePath("survey/trimble-geographic.log").string();
  Outcome run = Trevo("-Q '" + log + "' wp.txt -SF6 -TF6 -SP1 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.err, "Trevo: line 22, point 13 \"NO FIX\": no coordinates\nTrevo: 3 of 4 points converted\n");
  EXPECT_EQ(ReadBytes(dir / "wp.txt"),
            "$Trevo#3$ NAD83 Kestava State Plane Central NAD83 (Feet)\r\n"
            "2645422.032,477461.293,912.350,\"1001\"\r\n"
            "2688773.716,583444.546,1000,\"12\"\r\n"
            "2470112.274,773906.116,1010.500,\"5\"\r\n");
  // PN in PD, metric target: 300 for the missing elevation.
  run = Trevo("-Q '" + log + "' wp.txt -SF7 -TF6 -SP1 -TP4 -SUE -TUM");
  EXPECT_EQ(run.status, 4);
  EXPECT_NE(ReadBytes(dir / "wp.txt").find("\r\n819539.868,177834.253,300,\"12\"\r\n"), std::string::npos);
  EXPECT_NE(ReadBytes(dir / "wp.txt").find(",\"1003\"\r\n"), std::string::npos);

  run = Trevo("-Q '" + FixturePath("survey/geopak-xy.txt").string() + "' ne.txt -SF8 -TF16 -SP4 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.err, "Trevo: line 15, point 1004 \"LOST\": no coordinates\nTrevo: 4 of 5 points converted\n");
  EXPECT_EQ(ReadBytes(dir / "ne.txt"), ReadBytes(FixturePath("survey/geopak-xy-to-ne.txt")));

  WriteBytes(dir / "ne.txt", "old\r\n");
  WriteBytes(dir / "empty.txt", "no heading here\r\n");
  run = Trevo("-Q empty.txt ne.txt -SF8 -TF16 -SP4 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Batch Mode Error: No Geopak Points Found in\nempty.txt\n");
  EXPECT_EQ(ReadBytes(dir / "ne.txt"), "old\r\n");

  // Geodimeter control with a geographic target is refused.
  run = Trevo("-Q '" + FixturePath("survey/geopak-xy.txt").string() + "' raw.txt -SF8 -TF8 -SP4 -TP1 -SUE -TUE");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Batch Mode Error: Geodimeter Raw format not valid with NAD27 or NAD83 lat/long map projection\n");
}

}  // namespace
}  // namespace trevo::test
