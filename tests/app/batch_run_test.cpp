// The built program run unattended on real files, as a surveyor's script
// would run it.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/testsupport.h"

namespace trevo::test {
namespace {

class BatchRun : public ::testing::Test {
 protected:
  ProgramRun Trevo(const std::string& args, const std::string& env = "",
                   const std::filesystem::path& program = BinDir() / "trevo") {
    return RunTrevo(dir.path(), args, env, "", program);
  }
  TempDir dir;
};

TEST_F(BatchRun, DelimitedToDelimited) {
  WriteBytes(dir / "my points.csv", "45.52417,93.4125,BRASS CAP,101,912.35\r\n46.0125,94.105,WITNESS,,\r\n");
  const ProgramRun run = Trevo("-Q \"my points.csv\" out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE -F4");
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
  const ProgramRun run = Trevo("-Q sample.csv out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE");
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
  const ProgramRun run = Trevo("-Q in.csv out.csv -SF2 -TF2 -SP1 -TP104 -SUM -TUM", grid);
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
  const ProgramRun refused = Trevo("-Q in.csv out2.csv -SF2 -TF2 -SP1 -TP104 -SUM -TUM",
                            "TREVO_NADCON_GRID='" + (dir / "none.tif").string() + "'");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err.rfind("Batch Mode Error: ", 0), 0u) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out2.csv"));
}

TEST_F(BatchRun, ARunThatWritesNoPointIsNoNormalEnd) {
  WriteBytes(dir / "in.csv", "Y,X,Name,Number\r\n");
  ProgramRun run = Trevo("-Q in.csv out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_EQ(run.err, "Trevo: 0 of 0 points converted\n");
}

TEST_F(BatchRun, FaultsAndTheirExitStatus) {
  WriteBytes(dir / "in.csv", "45.3,93.15,A,1\r\n");
  ProgramRun run = Trevo("-Q missing.csv out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "Command Line Error: Source File Does Not Exist.\n");

  run = Trevo("-Q in.csv in.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Batch Mode Error: Source file has same name as target file.\n");
  EXPECT_EQ(ReadBytes(dir / "in.csv"), "45.3,93.15,A,1\r\n");
}

TEST_F(BatchRun, AnUnreachableDisplayFallsBackToTheHeadlessRun) {
  if (!std::filesystem::exists(BinDir() / "trevo-desktop"))
    GTEST_SKIP() << "a build without windows never tries the display";
  WriteBytes(dir / "in.csv", "45.52417,93.4125,BRASS CAP,101,912.35\r\n");
  const std::string job = "in.csv out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE -F4";
  // No server listens on display 4711 nor on the Wayland socket named.
  const std::string x11 = "DISPLAY=:4711", wayland = "XDG_RUNTIME_DIR='" + dir.path().string() +
                                                       "' WAYLAND_DISPLAY=wayland-gone";
  for (const std::string& display : {x11, wayland, x11 + " " + wayland, x11 + " QT_QPA_PLATFORM=xcb"}) {
    std::filesystem::remove(dir / "out.csv");
    ProgramRun run = Trevo("-B " + job, display);
    EXPECT_EQ(run.status, 0) << display << ": " << run.err;
    // One line says so, before the run's own lines.
    EXPECT_EQ(run.err.rfind("Trevo: the ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find("\n"), run.err.find("cannot be reached; running without windows.\n") + 43)
        << run.err;
    EXPECT_EQ(run.err.find("cannot be reached", run.err.find('\n')), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "out.csv")) << display;

    // Without a job the main window is described instead.
    run = Trevo("", display);
    EXPECT_EQ(run.status, 0) << display;
    EXPECT_NE(run.err.find("there is no display for the main window"), std::string::npos) << run.err;
  }
}

// The windows are trevo-desktop's, beside trevo: without it a run with a
// display goes on without windows and says why.
TEST_F(BatchRun, AMissingDesktopProgramFallsBackToTheHeadlessRun) {
  if (!std::filesystem::exists(BinDir() / "trevo-desktop")) GTEST_SKIP() << "a build without windows";
  std::filesystem::create_directories(dir / "install" / "bin");
  std::filesystem::copy_file(BinDir() / "trevo", dir / "install" / "bin" / "trevo");
  std::filesystem::create_directory_symlink(std::filesystem::absolute(BinDir() / ".." / "share"),
                                            dir / "install" / "share");
  WriteBytes(dir / "in.csv", "45.52417,93.4125,BRASS CAP,101,912.35\r\n");
  const ProgramRun run = Trevo("-B in.csv out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE -F4", "DISPLAY=:4711",
                            dir / "install" / "bin" / "trevo");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.rfind("Trevo: the desktop program \"" + (dir / "install" / "bin" / "trevo-desktop").string() +
                              "\" cannot be started (No such file or directory); running without windows.\n",
                          0),
            0u)
      << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "out.csv"));
}

TEST_F(BatchRun, AWaylandDisplayWithoutQtsWaylandPlatformFallsBack) {
  if (!std::filesystem::exists(BinDir() / "trevo-desktop"))
    GTEST_SKIP() << "a build without windows never tries the display";
  if (std::system("ls /usr/lib/*/qt6/plugins/platforms/libqwayland* >/dev/null 2>&1") == 0)
    GTEST_SKIP() << "Qt's Wayland platform is installed here";
  // A socket that answers, as a Wayland compositor's does.
  const std::string path = (dir / "wayland-1").string();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  WriteBytes(dir / "in.csv", "45.52417,93.4125,BRASS CAP,101,912.35\r\n");
  const ProgramRun run = Trevo("-B in.csv out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE -F4",
                            "XDG_RUNTIME_DIR='" + dir.path().string() + "' WAYLAND_DISPLAY=wayland-1");
  ::close(fd);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.rfind("Trevo: the Wayland display \"wayland-1\" cannot be used: Qt's Wayland platform is "
                          "not installed; running without windows.\n", 0),
            0u)
      << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "out.csv"));
}

TEST_F(BatchRun, HelpOnlyAsAnArgumentOfItsOwn) {
  std::filesystem::create_directories(dir / "site-harbor");
  WriteBytes(dir / "site-harbor" / "in.csv", "45.52417,93.4125,BRASS CAP,101,912.35\r\n");
  WriteBytes(dir / "the \"old\" points.csv", "45.52417,93.4125,BRASS CAP,101,912.35\r\n");
  ProgramRun run = Trevo("-Q site-harbor/in.csv out-H.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE -F4");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "out-H.csv"));
  run = Trevo("-Q 'the \"old\" points.csv' 'new \"one\".csv' -SF2 -TF2 -SP1 -TP4 -SUE -TUE -F4");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "new \"one\".csv"));
  run = Trevo("-Q -SF2 site-harbor/in.csv out.csv -TF2 -SP1 -TP4 -SUE -TUE -F4");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "Command Line Error: The File Names Must Come Before -SF and -TF.\n");
}

TEST_F(BatchRun, TextsFromFilesReachStandardErrorEscapedAndWhole) {
  WriteBytes(dir / "in.csv", "45.52417,93.4125,BRASS CAP,101,912.35\r\n");
  std::filesystem::create_directories(dir / "QzAppsData");
  // A broken definition whose name holds an escape sequence and a NUL.
  WriteBytes(dir / "QzAppsData" / "Trevo.cdf",
             std::string("Do not edit this file.\r\n\x0C\r\n\x01" "Bad\x1B[2J\0name\r\nX\r\n 0~\r\n\r\n 0\r\nFalse\r\n", 63));
  const ProgramRun run = Trevo("-Q in.csv out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE -F4");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("the definition \"Bad\\x1B[2J\\x00name\" was ignored"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\x1B'), std::string::npos);
}

// -V's lines are held and written many at once: they still come out every
// one and in order, around the line that names a refused point, before the
// summary and before the fault that ends a job.
TEST_F(BatchRun, VerboseLinesComeWholeAndInOrder) {
  std::string in;
  for (int i = 1; i <= 3000; ++i) {
    in += i == 1500 ? "30.5,93.15,FAR SOUTH,1500\r\n"
                    : "45." + std::to_string(10 + i % 50) + ",93.15,P" + std::to_string(i) + "," + std::to_string(i) + "\r\n";
  }
  WriteBytes(dir / "in.csv", in);
  const std::string fault = "LD_PRELOAD='" + (BinDir() / "trevo_failing_read.so").string() +
                            "' TREVO_FAIL_PATH=in.csv TREVO_FAIL_AFTER=" + std::to_string(in.find(",P2000,"));
  for (const bool faulty : {false, true}) {
    SCOPED_TRACE(faulty ? "a read fault at point 2000" : "the whole file");
    std::filesystem::remove(dir / "out.csv");
    std::filesystem::remove(dir / "out.csv.partial");
    const ProgramRun run = Trevo("-Q in.csv out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE -V", faulty ? fault : "");
    EXPECT_EQ(run.status, faulty ? 1 : 4);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = run.err.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(run.err.substr(at, end - at));
    // Each point's factors (and distortion) lines, the refused one named
    // in its place.
    int next = 1;
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (next == 1500) {
        EXPECT_EQ(line, "Trevo: line 1500, point 1500 \"FAR SOUTH\": **** Point Outside The State Of Kestava ****");
        ++next;
      } else if (line.rfind("Trevo: Factors: ", 0) == 0) {
        ASSERT_EQ(line.substr(0, line.find(',')), "Trevo: Factors: " + std::to_string(next)) << "line " << i;
        ++next;
      } else if (line.rfind("Trevo: Distortion: ", 0) != 0) {
        break;
      }
    }
    EXPECT_EQ(next, faulty ? 2000 : 3001);  // every record before the torn one
    ASSERT_LT(i, lines.size());
    EXPECT_EQ(lines[i], faulty ? "Trevo: 1,998 of 1,999 points converted before the job ended"
                               : "Trevo: 2,999 of 3,000 points converted");
    if (faulty) {
      ASSERT_EQ(lines.size(), i + 4);
      EXPECT_EQ(lines[i + 1], "Batch Mode Error: The source file \"in.csv\" cannot be read: Input/output error.");
    } else {
      EXPECT_EQ(lines.size(), i + 1);
    }
  }
}

TEST_F(BatchRun, AReachableDisplayRunsTheJobInTheWindows) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
  const int number = 200 + static_cast<int>(getpid() % 700);
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
  const std::string pidFile = (dir / "xvfb.pid").string();
  ASSERT_EQ(std::system(("Xvfb :" + std::to_string(number) + " -nolisten tcp >/dev/null 2>&1 & echo $! >'" +
                         pidFile + "'").c_str()),
            0);
  for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) usleep(50000);
  WriteBytes(dir / "in.csv", "45.52417,93.4125,BRASS CAP,101,912.35\r\n");
  // The display is tried before Qt connects; a server whose only client left
  // resets, and must not do so under Qt's feet: several runs in a row.
  for (int run = 0; run < 3; ++run) {
    std::filesystem::remove(dir / "out.csv");
    const ProgramRun done = Trevo("-B in.csv out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE -F4",
                               "DISPLAY=:" + std::to_string(number) + " WAYLAND_DISPLAY=gone XDG_RUNTIME_DIR='" +
                                   dir.path().string() + "'");
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.err.find("cannot be reached"), std::string::npos) << done.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "out.csv"));
  }
  (void)std::system(("kill $(cat '" + pidFile + "')").c_str());
}

TEST_F(BatchRun, ExchangeTargetsUseTheDefaultSymbols) {
  WriteBytes(dir / "in.csv", "45.123456,93.0915,BRASS CAP,101\r\n");
  // -TF7 DeLorme, -TF13 Maptech, both from NAD83 latitudes and longitudes.
  ProgramRun run = Trevo("-Q in.csv street.txt -SF2 -TF7 -SP1 -TP1 -SUE -TUE");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(dir / "street.txt"),
            "$Trevo#0$ NAD83 Geographic NAD83 (Feet)\r\n"
            "Begin Symbol\r\n451234.56,-930915.00,BRASS CAP,Blue Circle\r\nEnd\r\n");
  run = Trevo("-Q in.csv labels.mxf -SF2 -TF13 -SP1 -TP1 -SUE -TUE");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(dir / "labels.mxf"),
            "$Trevo#0$ NAD83 Geographic NAD83 (Feet)\r\n"
            "45.2096000,-93.1541667,\"BRASS CAP\",\"101\",ff,3\r\n");

  // A Maptech file read back (-SF12) into a Waypoints+ file (-TF14, which
  // gets its ".txt"); seven decimals of a degree keep the seconds to 0.0005.
  run = Trevo("-Q labels.mxf gps -SF12 -TF14 -SP1 -TP1 -SUE -TUE");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadBytes(dir / "gps.txt").find("\r\nWP,DMS,101,45.123456000,-93.0915000"), std::string::npos);
  // And the Waypoints+ file (-SF13) read back: its tag and datum lines are
  // no points and say nothing.
  run = Trevo("-Q gps.txt back.csv -SF13 -TF2 -SP1 -TP1 -SUE -TUE");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "Trevo: 1 of 1 points converted\n");
  EXPECT_NE(ReadBytes(dir / "back.csv").find("\r\n451234.56000,-930915.000"), std::string::npos);

  // State plane numbers under the NAD83 datum line: refused, nothing written.
  run = Trevo("-Q in.csv sp.txt -SF2 -TF14 -SP1 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Batch Mode Error: The target format \"WayPoints+ Format (to Garmin)\" holds NAD83 latitudes and "
            "longitudes: choose the target projection 0 (Geographic NAD83).\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "sp.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "sp.txt.txt"));
}

// Unattended, the waypoint name dialog is not shown: names are the point
// numbers, and a point without elevation gets the default of the target unit.
// Blocks and lines without coordinates are named on standard error and end
// the run with status 4; a header fault leaves the old target as it was.
TEST_F(BatchRun, TrimbleGeopakAndGeodimeterDefaults) {
  const std::string log = FixturePath("survey/trimble-geographic.log").string();
  ProgramRun run = Trevo("-Q '" + log + "' wp.txt -SF6 -TF6 -SP1 -TP4 -SUE -TUE");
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

