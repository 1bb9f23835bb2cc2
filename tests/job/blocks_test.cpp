// Many points at a time on several threads write what one thread
// writes: the same target bytes, the same lines on standard error, the same
// numbers given to points without one, in the same order.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "job/job_fixture.h"
#include "ui/frmtrevocomdel.h"
#include "ui/frmtrevooutput.h"

namespace trevo::test {
namespace {

class Blocks : public JobTest {};

// 20,000 records (more than one block): a heading line, points without
// numbers, a record without coordinates, points outside the state, a blank
// line and lines without the delimiter.
std::string ManyPoints() {
  std::string s = "Y,X,Name,Number,Elevation\r\n";
  auto two = [](int v) { return std::to_string(10 + v % 50); };
  for (int i = 1; i <= 20000; ++i) {
    if (i % 4999 == 0) s += "\r\nno delimiter here\r\n";
    if (i % 3001 == 0) {
      s += ",,EMPTY" + std::to_string(i) + ",\r\n";
      continue;
    }
    // Packed degrees, minutes and seconds; now and then outside the state.
    const std::string lat = i % 777 == 0 ? "61.0" : "45." + two(i) + two(i / 50);
    s += lat + ",93." + two(i / 7) + two(i) + ",P" + std::to_string(i) + "," +
         (i % 3 == 0 ? std::string() : std::to_string(i)) + "," + std::to_string(i % 400) + ".25\n";
  }
  return s;
}

TEST_F(Blocks, ManyThreadsWriteWhatOneThreadWrites) {
  const std::string in = File("in.csv", ManyPoints());
  struct Run {
    std::string target;
    std::vector<std::string> diagnostics;
    int32_t next = 0;
    unsigned blockThreads = 0;  // the threads the points were converted on
  };
  state.BatchMode = BatchKind::kQuietBatch;
  window->ChkSuppress.SetValue(true);
  Setup(1, 1, in, Path("one.csv"), 0, 3);
  auto run = [&](uint16_t threads, const std::string& target) {
    Run r;
    state.Threads = threads;
    state.Job.NextPointNumber = 500;
    window->txtTargetFile.SetText(Path(target));
    job->Diagnostics = [&r](const std::string& line) { r.diagnostics.push_back(line); };
    Convert();
    r.target = ReadBytes(Path(target));
    r.next = state.Job.NextPointNumber;
    r.blockThreads = state.LastJob.BlockThreads;
    return r;
  };
  const Run one = run(1, "one.csv");
  const Run many = run(8, "many.csv");
  ASSERT_GT(one.target.size(), 100000u);
  EXPECT_TRUE(one.target == many.target) << one.target.size() << " bytes against " << many.target.size();
  EXPECT_EQ(one.diagnostics, many.diagnostics);
  EXPECT_EQ(one.next, many.next);
  EXPECT_EQ(one.blockThreads, 1u);
  EXPECT_EQ(many.blockThreads, 8u);
  ASSERT_FALSE(one.diagnostics.empty());
  EXPECT_EQ(one.diagnostics.back(), "19,969 of 20,000 points converted");
}

// A source is read in blocks of bytes, the first of a quarter megabyte, each
// cut at a line end and its lines found by the threads: a CR LF or a line
// across the end of the bytes first read belongs to one block, and the
// lines after it keep their numbers.
TEST_F(Blocks, LinesAcrossTheEndOfABlock) {
  constexpr std::size_t kBlock = std::size_t{1} << 18;
  struct Case {
    const char* name;
    std::size_t cr;  // where the CR of a point's line falls
  };
  const Case cases[] = {
      {"the CR last in the block, its LF after it", kBlock - 1},
      {"a line across the block's end", kBlock + 40},
  };
  state.BatchMode = BatchKind::kQuietBatch;
  window->ChkSuppress.SetValue(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string s;
    int lines = 0, points = 0;
    auto point = [&](const std::string& name) {
      s += "45.1010,93.11" + std::to_string(10 + points % 50) + "," + name + ",7,1.25\r\n";
      ++lines;
      ++points;
    };
    while (s.size() + 200 < c.cr) point("P" + std::to_string(points));
    const std::size_t name = c.cr - s.size() - std::string("45.1010,93.1100,,7,1.25").size();
    point("N" + std::string(name - 1, 'x'));
    ASSERT_EQ(s.rfind('\r'), c.cr);
    s += ",,EMPTY,\r\n";
    const int empty = ++lines;
    for (int i = 0; i < 500; ++i) point("Q" + std::to_string(i));
    const std::string in = File("in.csv", s);
    Setup(1, 1, in, Path("one.csv"), 0, 3);
    std::string target[2];
    std::vector<std::string> said[2];
    for (int run = 0; run < 2; ++run) {
      state.Threads = run == 0 ? 1 : 8;
      window->txtTargetFile.SetText(Path(run == 0 ? "one.csv" : "many.csv"));
      job->Diagnostics = [&said, run](const std::string& line) { said[run].push_back(line); };
      Convert();
      target[run] = ReadBytes(Path(run == 0 ? "one.csv" : "many.csv"));
    }
    EXPECT_TRUE(target[0] == target[1]);
    EXPECT_EQ(said[0], said[1]);
    ASSERT_EQ(said[0].size(), 2u);
    EXPECT_EQ(said[0][0].rfind("line " + std::to_string(empty) + ", ", 0), 0u) << said[0][0];
    EXPECT_EQ(said[0][1], GroupedInteger(points) + " of " + GroupedInteger(points + 1) + " points converted");
  }
}

// With the report on, the report file, the grid's rows and the points not
// converted are those of one thread too; the report lines of numbered
// points are made on the threads, those of points numbered as they are
// written on the job's own.
TEST_F(Blocks, ReportAndGridOnManyThreadsAreThoseOfOne) {
  const std::string in = File("in.csv", ManyPoints());
  struct Run {
    std::string report, grid;
    std::vector<NotConvertedPoint> notConverted;
    unsigned blockThreads = 0;
  };
  Setup(1, 1, in, Path("one.csv"), 0, 3);
  window->btnOverwrite.SetValue(true);
  auto run = [&](uint16_t threads, const std::string& target) {
    Run r;
    state.Threads = threads;
    state.Job.NextPointNumber = 500;
    window->txtTargetFile.SetText(Path(target));
    auto done = [](ModalWindow, WindowModel* m) { static_cast<frmTrevoComDel*>(m)->btnDone.Click(); };
    ui.ModalActions = {done, done, [&r](ModalWindow, WindowModel* m) {
                         const frmTrevoOutput& results = *static_cast<frmTrevoOutput*>(m);
                         const ResultGrid& grid = results.Grid;
                         r.grid = grid.CopyText({0, 0, grid.RowCount() - 1, grid.ColumnCount() - 1});
                         r.notConverted = results.NotConverted.Points();
                       }};
    ui.PointFailureAnswers = {PointFailureChoice::kConvertRest};
    Convert();
    r.report = ReadBytes(Path("report.rpt"));
    r.blockThreads = state.LastJob.BlockThreads;
    return r;
  };
  const Run one = run(1, "one.csv");
  Run many = run(8, "many.csv");
  ASSERT_GT(one.report.size(), 1000000u);
  // The pages name their target.
  for (std::size_t at = many.report.find("many.csv"); at != std::string::npos; at = many.report.find("many.csv", at))
    many.report.replace(at, 8, "one.csv");
  EXPECT_TRUE(one.report == many.report) << one.report.size() << " bytes against " << many.report.size();
  EXPECT_EQ(one.grid, many.grid);
  ASSERT_EQ(one.notConverted.size(), many.notConverted.size());
  for (std::size_t i = 0; i < one.notConverted.size(); ++i) EXPECT_EQ(one.notConverted[i].Line, many.notConverted[i].Line);
  EXPECT_EQ(one.blockThreads, 1u);
  EXPECT_EQ(many.blockThreads, 8u);
}

// Every other format goes through its reader on a thread of its own and
// through a writer on each thread: the same bytes, lines and numbers again,
// for sources of three blocks and more, made by the program's own writers
// from the points above (and for the formats it cannot write, from its
// delimited state plane output).
class FormatBlocks : public JobTest {
 protected:
  struct Run {
    std::string target;
    std::vector<std::string> diagnostics;
    int32_t next = 0;
    unsigned blockThreads = 0;  // the threads the points were converted on
  };
  Run Job(int src, int tgt, const std::string& in, const std::string& out, int sp, int tp, uint16_t threads) {
    Run r;
    window->Shown = false;  // as the command line sets a job up: no file dialog
    Setup(src, tgt, in, Path(out), sp, tp);
    window->txtSourceFile.SetText(in);
    window->txtTargetFile.SetText(Path(out));
    state.Threads = threads;
    // Blue Book numbers of five digits are cut to four, with a note.
    state.Job.NextPointNumber = tgt == kTgtBlueBook ? 99990 : 500;
    job->Diagnostics = [&r](const std::string& line) { r.diagnostics.push_back(line); };
    Convert();
    r.target = ReadBytes(Path(out));
    r.next = state.Job.NextPointNumber;
    r.blockThreads = state.LastJob.BlockThreads;
    if (r.target.empty()) ADD_FAILURE() << "nothing written: " << state.ErrorMessage;
    return r;
  }
  void SetUp() override {
    JobTest::SetUp();
    state.BatchMode = BatchKind::kQuietBatch;
    window->ChkSuppress.SetValue(true);
  }
};

// The Coords.log and Geopak print points files of a delimited state plane
// file: every point, now and then one without coordinates (and Geopak's
// Feature and Description lines and page breaks).
std::string CoordsLogOf(const std::string& delimited) {
  std::string s =
      "Coordinate Log\nProject : TEST\nDatum : NAD-83\nCoordinate System : 1983 State Plane Lambert\n"
      "Zone : Kestava Central\n\nPOINT DESCRIPTION\n------------------------------\n\n";
  std::size_t at = delimited.find('\n') + 1;  // past the tag line
  for (int i = 0; at < delimited.size(); ++i) {
    const std::size_t end = delimited.find("\r\n", at);
    const std::string line = delimited.substr(at, end - at);
    at = end + 2;
    std::vector<std::string> f;
    for (std::size_t b = 0, e; ; b = e + 1) {
      e = line.find(',', b);
      f.push_back(line.substr(b, e == std::string::npos ? e : e - b));
      if (e == std::string::npos) break;
    }
    char number[8];
    std::snprintf(number, sizeof number, "%4d", i % 9999);
    s += std::string(number) + " " + f[2] + "\n";
    auto field = [](const char* key, const std::string& v) {
      std::string l = std::string("          ") + key;
      l.resize(46, ' ');
      return l + v + "\n";
    };
    if (i % 1234 != 5) s += field("Y=", f[0]) + field("X=", f[1]);
    s += field("ORTHO HT=", f[4]) + "\n";
  }
  return s;
}

std::string GeopakOf(const std::string& delimited) {
  std::string s =
      "   Point      Northing       Easting        Station      Elevation\n"
      "----------- -------------- -------------- ------------ ------------\n";
  std::size_t at = delimited.find('\n') + 1;
  for (int i = 0; at < delimited.size(); ++i) {
    const std::size_t end = delimited.find("\r\n", at);
    const std::string line = delimited.substr(at, end - at);
    at = end + 2;
    const std::size_t c1 = line.find(','), c2 = line.find(',', c1 + 1);
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%-11d %14s %14s %12s %d\n", i + 1, line.substr(0, c1).c_str(),
                  i % 2345 == 7 ? "N/A" : line.substr(c1 + 1, c2 - c1 - 1).c_str(), "", i % 700);
    s += buffer;
    if (i % 300 == 1) s += "           Feature: F" + std::to_string(i) + "\n";
    if (i % 500 == 2) s += "           Description : D" + std::to_string(i) + "\n";
    if (i % 1000 == 999)
      s += "*\n   Point      Northing       Easting        Station      Elevation\n"
           "----------- -------------- -------------- ------------ ------------\n";
  }
  return s;
}

// SDMS records with blocks that hold no point (passed through to an SDMS
// target) among them, and records without an elevation.
std::string WithPassedBlocks(const std::string& sdms) {
  std::string s;
  int records = 0;
  for (std::size_t at = 0; at < sdms.size();) {
    const std::size_t end = sdms.find("\r\n", at);
    const std::string line = sdms.substr(at, end - at);
    at = end + 2;
    if (line.rfind("AC:", 0) == 0 && ++records % 2000 == 0) s += "AC:EQ\r\nEQ:1 2 3\r\n\r\nAC:PR\r\nHD:X\r\n";
    if (line.rfind("ZC:", 0) == 0 && records % 7 == 0) continue;
    s += line + "\r\n";
  }
  return s;
}

TEST_F(FormatBlocks, ManyThreadsWriteWhatOneThreadWrites) {
  const std::string points = File("in.csv", ManyPoints());
  // The sources, made on one thread.
  Job(1, 1, points, "plane.csv", 0, 3, 1);
  const std::string plane = ReadBytes(Path("plane.csv"));
  Job(1, 2, points, "in.ucc", 0, 3, 1);
  Job(1, 3, points, "in.blu", 0, 0, 1);
  Job(1, 4, points, "plain.sdms", 0, 3, 1);
  File("in.sdms", WithPassedBlocks(ReadBytes(Path("plain.sdms"))));
  Job(1, 12, points, "in.mtk", 0, 0, 1);
  Job(1, 13, points, "in.wpt.txt", 0, 0, 1);
  // A line with a TAB in the third block ends the job, keeping the points
  // before it.
  std::string tabbed = ReadBytes(Path("in.ucc"));
  tabbed.insert(tabbed.find("\r\n", tabbed.size() * 3 / 4) + 2, "0007\tTABBED\r\n");
  File("tab.ucc", tabbed);
  // An invalid position record in the third block ends the job there.
  std::string invalid = ReadBytes(Path("in.blu"));
  const std::size_t record = invalid.find("\r\n", invalid.size() * 3 / 4) + 2;
  invalid.replace(record + 44, 5, "4X1Y2");
  File("invalid.blu", invalid);
  // Two 80-column records in five take the number of the point before
  // them as that point was written: the first of them one the job gave.
  std::string blanks = ReadBytes(Path("in.ucc"));
  for (std::size_t at = blanks.find("\r\n") + 2, i = 0; at < blanks.size(); at = blanks.find("\r\n", at) + 2, ++i)
    if (i % 5 < 2) blanks.replace(at, 4, "    ");
  File("blanks.ucc", blanks);
  File("in.log", CoordsLogOf(plane));
  File("in.gpk", GeopakOf(plane));

  struct Case {
    const char* name;
    int src;
    const char* in;
    int sp;
    int tgt;
    int tp;
  };
  const Case cases[] = {
      {"delimited to Blue Book", 1, "in.csv", 0, 3, 0},  {"delimited to 80-column", 1, "in.csv", 0, 2, 3},
      {"80-column to delimited", 2, "in.ucc", 3, 1, 0},  {"80-column to SDMS", 2, "in.ucc", 3, 4, 3},
      {"80-column with a TAB", 2, "tab.ucc", 3, 1, 3},   {"80-column to Blue Book", 2, "blanks.ucc", 3, 3, 0},
      {"80-column to Waypoints+", 2, "blanks.ucc", 3, 13, 0}, {"an invalid Blue Book record", 3, "invalid.blu", 0, 1, 3},
      {"Blue Book to Blue Book", 3, "in.blu", 0, 3, 0},  {"Blue Book to delimited", 3, "in.blu", 0, 1, 3},
      {"SDMS to SDMS", 4, "in.sdms", 3, 4, 3},           {"SDMS to 80-column", 4, "in.sdms", 3, 2, 3},
      {"Coords.log to delimited", 5, "in.log", 3, 1, 0}, {"Geopak to Geopak NE", 7, "in.gpk", 3, 15, 3},
      {"Maptech to delimited", 11, "in.mtk", 0, 1, 3},   {"Waypoints+ to delimited", 12, "in.wpt.txt", 0, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = c.tgt == 13 ? "out.txt" : "out";
    const Run one = Job(c.src, c.tgt, Path(c.in), "one." + target, c.sp, c.tp, 1);
    const Run many = Job(c.src, c.tgt, Path(c.in), "many." + target, c.sp, c.tp, 8);
    ASSERT_GT(one.target.size(), 100000u);
    EXPECT_TRUE(one.target == many.target) << one.target.size() << " bytes against " << many.target.size();
    EXPECT_EQ(one.diagnostics, many.diagnostics);
    EXPECT_EQ(one.next, many.next);
    EXPECT_EQ(one.blockThreads, 1u);
    // An 80-column source waits for each point's writer when the writer
    // changes numbers: one point at a time, on one thread.
    const bool waits = c.src == 2 && (c.tgt == 3 || c.tgt == 13);
    EXPECT_EQ(many.blockThreads, waits ? 1u : 8u);
    ASSERT_FALSE(one.diagnostics.empty());
    EXPECT_NE(one.diagnostics.back().find(" points converted"), std::string::npos) << one.diagnostics.back();
    const bool fault = c.in == std::string("tab.ucc") || c.in == std::string("invalid.blu");
    EXPECT_EQ(one.diagnostics.back().find("before the job ended") != std::string::npos, fault)
        << one.diagnostics.back();
  }
}

}  // namespace
}  // namespace trevo::test
