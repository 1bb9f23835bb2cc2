// "--inverse" and "--forward" run as a surveyor's script runs them, on a
// small traverse in state plane Central (US survey feet).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/testsupport.h"

namespace trevo::test {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  return fields;
}

class LinesRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(FixturePath("delimited/traverse-loop.csv"), dir / "loop.csv");
  }
  ProgramRun Trevo(const std::string& args) { return RunTrevo(dir.path(), args); }
  TempDir dir;
};

constexpr const char* kInverseHeader =
    "From,To,Grid Azimuth,Grid Bearing,Grid Distance (ft),Ground Distance (ft),Geodesic Distance (ft),"
    "Geodetic Azimuth,Back Azimuth,Convergence 1,Convergence 2,Arc-to-Chord 1,Arc-to-Chord 2,Grid Scale k1,"
    "Grid Scale k2,Line Scale k12,Elevation Factor,Combined Factor,Mean Height (ft),Delta North (ft),"
    "Delta East (ft)";

// The loop ends at its first station 0.03 ft north and 0.04 ft west of where
// it started.
TEST_F(LinesRun, TraverseThatClosesGivesItsMisclosureAndPrecision) {
  const ProgramRun run = Trevo("--inverse loop.csv lines.csv -SP4 -SUE");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> out = Lines(ReadBytes(dir / "lines.csv"));
  ASSERT_EQ(out.size(), 10u) << ReadBytes(dir / "lines.csv");
  EXPECT_EQ(out[0], kInverseHeader);
  EXPECT_EQ(out[1].substr(0, 51), "1,2,0 00 00.000,N 0 00 00.000 E,1000.0000,999.9726,");
  EXPECT_EQ(out[2].substr(0, 44), "2,3,90 00 00.000,N 90 00 00.000 E,1000.0000,");
  // 600 ft south and 500 ft east.
  EXPECT_EQ(out[3].substr(0, 44), "3,4,140 11 39.944,S 39 48 20.056 E,781.0250,");
  const std::vector<std::string> total = Fields(out[5]);
  ASSERT_EQ(total.size(), 7u) << out[5];
  EXPECT_EQ(total[0], "Total");
  EXPECT_EQ(total[1], "4 lines");
  const double grid = std::stod(total[4]);
  EXPECT_NEAR(grid, 2000 + std::hypot(600, 500) + std::hypot(399.97, 1500.04), 2e-4);
  EXPECT_EQ(out[6], "Misclosure North (ft),0.0300");
  EXPECT_EQ(out[7], "Misclosure East (ft),-0.0400");
  EXPECT_EQ(out[8], "Misclosure (ft),0.0500");
  EXPECT_EQ(out[9], "Precision,1:" + std::to_string(static_cast<long long>(grid / 0.05)));
}

// The lines are on the target's plane system, else the source's: converted
// to UTM in metres the loop keeps its geodesic and ground distances; to
// latitudes and longitudes it is worked out on the source's zone as it is.
TEST_F(LinesRun, LinesAreOnTheTargetsPlaneSystemElseTheSources) {
  ASSERT_EQ(Trevo("--inverse loop.csv zone.csv -SP4 -SUE").status, 0);
  ASSERT_EQ(Trevo("--inverse loop.csv utm.csv -SP4 -SUE -TP2 -TUM").status, 0);
  ASSERT_EQ(Trevo("--inverse loop.csv geo.csv -SP4 -SUE -TP1 -TUM").status, 0);
  const std::vector<std::string> zone = Lines(ReadBytes(dir / "zone.csv"));
  const std::vector<std::string> utm = Lines(ReadBytes(dir / "utm.csv"));
  EXPECT_EQ(Lines(ReadBytes(dir / "geo.csv")), zone);
  ASSERT_EQ(utm.size(), zone.size());
  EXPECT_EQ(Fields(utm[0])[4], "Grid Distance (m)");
  constexpr double kFoot = 1200.0 / 3937.0;
  for (std::size_t i = 1; i <= 4; ++i) {
    const std::vector<std::string> f = Fields(zone[i]), g = Fields(utm[i]);
    EXPECT_NEAR(std::stod(g[6]), std::stod(f[6]) * kFoot, 1e-4) << i;  // geodesic
    EXPECT_NEAR(std::stod(g[5]), std::stod(f[5]) * kFoot, 1e-4) << i;  // ground
    EXPECT_EQ(g[7], f[7]) << i;                                         // geodetic azimuth
    EXPECT_NE(g[4], f[4]) << i;                                         // the grids differ
  }
}

// Pairs 1-2 and 3-4; the fifth point has no partner: named, exit status 4,
// and no misclosure for lines that are no traverse.
TEST_F(LinesRun, PairsNameTheUnpairedPoint) {
  const ProgramRun run = Trevo("--inverse loop.csv pairs.csv -SP4 -SUE --pairs");
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_EQ(run.err,
            "Trevo: line 5, point 1 \"START\": the last point has no second point to make a pair with.\n"
            "Trevo: 1 of the lines were not worked out; 2 are in pairs.csv.\n");
  const std::vector<std::string> out = Lines(ReadBytes(dir / "pairs.csv"));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[1].substr(0, 4), "1,2,");
  EXPECT_EQ(out[2].substr(0, 4), "3,4,");
  EXPECT_EQ(out[3].substr(0, 14), "Total,2 lines,");
}

TEST_F(LinesRun, OnePointMakesNoLine) {
  WriteBytes(dir / "one.csv", "500000,2600000,A,1\r\n");
  const ProgramRun run = Trevo("--inverse one.csv one-lines.csv -SP4 -SUE");
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.err, "Trevo: The source gives no line: it holds 1 point.\n");
}

// A point the conversion refuses breaks the two lines it is on; the rest are
// written, and the misclosure is not made up.
TEST_F(LinesRun, PointOutsideTheStateBreaksItsLines) {
  WriteBytes(dir / "gap.csv",
             "500000,2600000,A,1\r\n501000,2600000,B,2\r\n99000000,2600000,FAR,3\r\n501000,2601000,C,4\r\n"
             "500000,2600000,A,1\r\n");
  const ProgramRun run = Trevo("--inverse gap.csv gap-lines.csv -SP4 -SUE");
  EXPECT_EQ(run.status, 4);
  EXPECT_NE(run.err.find("Trevo: line 3, point 3 \"FAR\": "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("The line from line 2, point 2 \"B\" to line 3, point 3 \"FAR\" was not worked out"),
            std::string::npos);
  EXPECT_NE(run.err.find("The line from line 3, point 3 \"FAR\" to line 4, point 4 \"C\" was not worked out"),
            std::string::npos);
  EXPECT_NE(run.err.find("Trevo: 2 of the lines were not worked out; 2 are in gap-lines.csv."), std::string::npos);
  const std::vector<std::string> out = Lines(ReadBytes(dir / "gap-lines.csv"));
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[4], "Misclosure,not known: 2 of the lines were not worked out");
}

// The second line of the loop (B to C) worked out forward from B with its own
// figures, by both kinds of azimuth and distance, gives C back.
TEST_F(LinesRun, ForwardGivesTheTraversePointBack) {
  ASSERT_EQ(Trevo("--inverse loop.csv lines.csv -SP4 -SUE").status, 0);
  const std::vector<std::string> line = Fields(Lines(ReadBytes(dir / "lines.csv"))[2]);
  // Grid azimuth 2, ground 5, geodesic 6, geodetic azimuth 7.
  struct Case {
    const char* Options;
    std::string Azimuth, Distance;
  };
  const Case cases[] = {{"--azimuth grid --distance ground", line[2], line[5]},
                        {"--azimuth=geodetic --distance=geodesic", line[7], line[6]},
                        {"--distance grid", line[3], line[4]}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Options);
    WriteBytes(dir / "legs.csv", "501000.000,2600000.000,B,2,1010,,," + c.Azimuth + "," + c.Distance + ",1020\r\n");
    const ProgramRun run = Trevo(std::string("--forward legs.csv new.csv -SP4 -SUE ") + c.Options);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> out = Lines(ReadBytes(dir / "new.csv"));
    ASSERT_EQ(out.size(), 2u);
    const std::vector<std::string> f = Fields(out[1]);
    ASSERT_GT(f.size(), 7u);
    EXPECT_NEAR(std::stod(f[3]), 501000, 2e-4);
    EXPECT_NEAR(std::stod(f[4]), 2601000, 2e-4);
    EXPECT_EQ(f[7], "1020.0000");
  }
  EXPECT_EQ(Fields(Lines(ReadBytes(dir / "new.csv"))[0])[1], "Azimuth Given (grid)");
  EXPECT_EQ(Fields(Lines(ReadBytes(dir / "new.csv"))[0])[2], "Grid Distance Given (ft)");
}

TEST_F(LinesRun, ForwardNamesALineWithoutALeg) {
  WriteBytes(dir / "legs.csv", "501000,2600000,B,2,1010,,,N 45 E,100\r\n501000,2600000,C,3\r\n"
                               "501000,2600000,D,4,0,,,north,100\r\n");
  const ProgramRun run = Trevo("--forward legs.csv new.csv -SP4 -SUE");
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.err,
            "Trevo: line 2, point 3 \"C\": no new point: the line gives no azimuth and distance after the point's "
            "fields\n"
            "Trevo: line 3, point 4 \"D\": no new point: \"north\" is no azimuth or bearing\n"
            "Trevo: 2 of the new points were not worked out; 1 are in new.csv.\n");
  EXPECT_EQ(Lines(ReadBytes(dir / "new.csv")).size(), 2u);
}

// Faults of the command line end the run before anything is written.
TEST_F(LinesRun, CommandLineFaults) {
  struct Case {
    const char* Args;
    const char* Message;
  };
  const Case cases[] = {
      {"--inverse loop.csv -SP4 -SUE", "Target File Was Not Specified."},
      {"--inverse missing.csv out.csv -SP4 -SUE", "Source File Does Not Exist."},
      {"--inverse loop.csv out.csv -SP4", "Source File Units Were Not Specified."},
      {"--inverse loop.csv out.csv -SUE", "Source File Projection Was Not Specified."},
      {"--inverse loop.csv out.csv -SP4 -SUE -A3", "The option -A3 does not apply to --inverse or --forward."},
      {"--forward loop.csv out.csv -SP4 -SUE --pairs", "--pairs goes with --inverse only."},
      {"--forward loop.csv out.csv -SP4 -SUE --azimuth north", "--azimuth is grid or geodetic, not \"north\"."},
      {"--inverse loop.csv out.csv -SP4 -SUE --distance grid", "--azimuth and --distance go with --forward only."},
      {"--inverse --forward loop.csv out.csv -SP4 -SUE", "Give --inverse or --forward, not both."},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Trevo(c.Args);
    EXPECT_EQ(run.status, 2) << c.Args;
    EXPECT_EQ(run.err, std::string("Command Line Error: ") + c.Message + "\n") << c.Args;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.csv")) << c.Args;
  }
}

// A job that cannot run leaves a target that was there as it was.
TEST_F(LinesRun, RefusedJobLeavesTheTargetAlone) {
  WriteBytes(dir / "out.csv", "keep me\n");
  const ProgramRun run = Trevo("--forward loop.csv out.csv -SP4 -SUE -SF3");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Trevo: --forward reads a comma-delimited file (-SF2): the standard layout's fields, then the azimuth "
            "and the distance.\n");
  EXPECT_EQ(ReadBytes(dir / "out.csv"), "keep me\n");
}

// A source that cannot be read on mid-file is no end of it: the target is
// left as it was, the lines written before the fault are kept beside it.
TEST_F(LinesRun, ReadFaultKeepsTheTargetAndTheLinesWritten) {
  WriteBytes(dir / "lines.csv", "keep me\n");
  const std::string failing = "LD_PRELOAD='" + (BinDir() / "trevo_failing_read.so").string() +
                              "' TREVO_FAIL_PATH=loop.csv TREVO_FAIL_AFTER=110";
  const ProgramRun run = RunTrevo(dir.path(), "--inverse loop.csv lines.csv -SP4 -SUE", failing);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("Trevo: The source file loop.csv cannot be read: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the lines written are in "), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(dir / "lines.csv"), "keep me\n");
  const std::vector<std::string> kept = Lines(ReadBytes(dir / "lines.csv.partial"));
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0], kInverseHeader);
  EXPECT_EQ(kept[2].substr(0, 4), "2,3,");
}

}  // namespace
}  // namespace trevo::test
