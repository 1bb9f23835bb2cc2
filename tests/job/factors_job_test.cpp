// The factors in a job: a user layout writes them the same on one thread and
// on many, -V adds its lines to standard error and nothing else, the grid and
// the report warn of a point placed on a far zone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/job_fixture.h"
#include "output/valuetexts.h"

namespace trevo::test {
namespace {

class FactorsJob : public JobTest {
 protected:
  // Points on Abelin County's system (code 5): near its central meridian,
  // and the last one 320 km west of it.
  // count near points, then FAR as point count + 1 (enough of them to run
  // on several threads).
  std::string Points(int count = 40) {
    std::string s;
    for (int i = 1; i <= count; ++i) {
      const int sec = (i - 1) % 40 + 1;
      const std::string ss = (sec < 10 ? "0" : "") + std::to_string(sec);  // 46°41'ss" 92°11'ss"
      s += "46.41" + ss + ",92.11" + ss + ",P" + std::to_string(i) + "," + std::to_string(i) + "," +
           std::to_string(i * 25) + ",-95.5,\r\n";
    }
    return s + "46.48,96.30,FAR," + std::to_string(count + 1) + ",1700,,\r\n";
  }
  // Accepts table position layout for the output, the standard one for input.
  void AcceptOutputLayout(int layout) {
    ui.ModalActions.push_back([](ModalWindow, WindowModel* m) { static_cast<frmTrevoComDel*>(m)->btnDone.Click(); });
    ui.ModalActions.push_back([layout](ModalWindow, WindowModel* m) {
      auto* editor = static_cast<frmTrevoComDel*>(m);
      editor->FmtNames_Click(layout);
      editor->btnDone.Click();
    });
  }
};

TEST_F(FactorsJob, AUserLayoutWritesThemTheSameOnOneThreadAndOnMany) {
  DelimFormat layout = StandardDelimFormat();
  layout.Name = "With factors";
  layout.FieldList = " 3~ 0~ 1~ 26~ 27~ 28~";
  const int position = definitions.Add(layout);
  const std::string in = File("in.csv", Points(3000));
  Setup(1, 1, in, Path("one.csv"), 0, 5);
  window->ChkSuppress.SetValue(true);
  std::vector<std::string> written;
  for (uint16_t threads : {uint16_t{1}, uint16_t{8}}) {
    state.Threads = threads;
    window->txtTargetFile.SetText(Path(threads == 1 ? "one.csv" : "many.csv"));
    AcceptOutputLayout(position);
    Convert();
    written.push_back(ReadBytes(Path(threads == 1 ? "one.csv" : "many.csv")));
  }
  EXPECT_EQ(written[0], written[1]);
  const auto lines = Lines(written[0]);
  ASSERT_EQ(lines.size(), 3002u);  // the tag line and 3001 points
  // Point 40's factors as the engine gives them with h = elevation + geoid
  // height = 1000 - 95.5 ft.
  const std::string& p40 = lines[40];
  EXPECT_EQ(p40.substr(0, 3), "40,");
  std::string cannot;
  const auto transform = state.Engine->CheckJob("0", "5", TransformOptions{"S", true, true}, cannot);
  ASSERT_TRUE(transform) << cannot;
  const ConvertedPoint point = transform->Convert(46.4140, 92.1140, 1000, 1000 - 95.5);
  ASSERT_EQ(point.Status, 0);
  const PointFactors f = point.Factors;
  EXPECT_NE(p40.find("," + FactorText(f.GridScale) + "," + FactorText(f.ElevationFactor) + "," +
                     FactorText(f.Combined)),
            std::string::npos)
      << p40;
}

TEST_F(FactorsJob, VerboseAddsItsLinesAndChangesNoOutput) {
  const std::string in = File("in.csv", Points(2000));
  state.BatchMode = BatchKind::kQuietBatch;
  window->ChkSuppress.SetValue(true);
  Setup(1, 1, in, Path("plain.csv"), 0, 5);
  struct Run {
    std::string target;
    std::vector<std::string> diagnostics;
  };
  auto run = [&](bool verbose, uint16_t threads, const std::string& target) {
    Run r;
    state.FactorsVerbose = verbose;
    state.Threads = threads;
    window->txtTargetFile.SetText(Path(target));
    job->Diagnostics = [&r](const std::string& line) { r.diagnostics.push_back(line); };
    Convert();
    r.target = ReadBytes(Path(target));
    return r;
  };
  const Run plain = run(false, 1, "plain.csv");
  const Run verbose = run(true, 1, "verbose.csv");
  const Run threaded = run(true, 8, "threaded.csv");
  EXPECT_TRUE(plain.target == verbose.target);
  EXPECT_TRUE(plain.target == threaded.target);
  EXPECT_EQ(verbose.diagnostics, threaded.diagnostics);
  std::vector<std::string> others, factors, warnings;
  for (const std::string& line : verbose.diagnostics) {
    if (line.rfind("Factors: ", 0) == 0) factors.push_back(line);
    else if (line.rfind("Distortion: ", 0) == 0) warnings.push_back(line);
    else others.push_back(line);
  }
  EXPECT_EQ(others, plain.diagnostics);
  ASSERT_EQ(factors.size(), 2001u);
  EXPECT_EQ(factors[0].substr(0, 12), "Factors: 1, ");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].substr(0, 19), "Distortion: 2001, k");
}

TEST_F(FactorsJob, VerboseLinesKeepTheirOrderOnManyThreadsOverManyBlocks) {
  // Enough lines for several blocks, with far points, points the engine
  // refuses (61 minutes) and lines that give no point among them.
  std::string in;
  for (int i = 1; i <= 60000; ++i) {
    const int sec = i % 40 + 10;
    const std::string n = std::to_string(i);
    if (i % 997 == 0) {
      in += "46.6100,92.1100,BAD" + n + "," + n + ",100,,\r\n";
    } else if (i % 1201 == 0) {
      in += "north,east,TEXT" + n + "," + n + ",,,\r\n";
    } else if (i % 499 == 0) {
      in += "46.48,96.30,FAR" + n + "," + n + ",1700,,\r\n";
    } else {
      in += "46.41" + std::to_string(sec) + ",92.11" + std::to_string(sec) + ",P" + n + "," + n + "," +
            std::to_string(i % 3000) + ",-95.5,\r\n";
    }
  }
  in = File("in.csv", in);
  state.BatchMode = BatchKind::kQuietBatch;
  state.FactorsVerbose = true;
  window->ChkSuppress.SetValue(true);
  Setup(1, 1, in, Path("one.csv"), 0, 5);
  std::vector<std::string> told[2], targets[2];
  for (int k = 0; k < 2; ++k) {
    state.Threads = k == 0 ? 1 : 8;
    const std::string target = k == 0 ? "one.csv" : "many.csv";
    window->txtTargetFile.SetText(Path(target));
    std::vector<std::string>& lines = told[k];
    job->Diagnostics = [&lines](const std::string& line) { lines.push_back(line); };
    Convert();
    targets[k].push_back(ReadBytes(Path(target)));
  }
  EXPECT_TRUE(targets[0] == targets[1]);
  ASSERT_EQ(told[0].size(), told[1].size());
  for (std::size_t i = 0; i < told[0].size(); ++i) ASSERT_EQ(told[0][i], told[1][i]) << "line " << i;
  // Each point is told in its place: a refused one between the factors of
  // the points either side of it, a far one with its warning after its
  // factors.
  const auto at = [&](const std::string& start) {
    for (std::size_t i = 0; i < told[0].size(); ++i)
      if (told[0][i].rfind(start, 0) == 0) return i;
    return told[0].size();
  };
  const std::size_t refused = at("line 997,");
  ASSERT_LT(refused + 1, told[0].size());
  EXPECT_EQ(told[0][refused - 1].substr(0, 14), "Factors: 996, ");
  EXPECT_EQ(told[0][refused + 1].substr(0, 14), "Factors: 998, ");
  const std::size_t far = at("Factors: 499, ");
  ASSERT_LT(far + 2, told[0].size());
  EXPECT_EQ(told[0][far + 1].substr(0, 17), "Distortion: 499, ");
  EXPECT_EQ(told[0][far + 2].substr(0, 14), "Factors: 500, ");
  EXPECT_LT(at("line 1201,"), told[0].size());
  EXPECT_LT(at("Factors: 59999, "), told[0].size());
}

TEST_F(FactorsJob, GridAndReportWarnOfAFarZoneWhileTheColumnsAreOn) {
  const std::string in = File("in.csv", Points());
  Setup(1, 1, in, Path("out.csv"), 0, 5);
  struct Seen {
    int columns = 0, rows = 0;
    std::vector<std::string> warnings;
    std::string report;
  };
  auto run = [&](bool columns) {
    Seen seen;
    job->ResultWindow().SetFactorColumns(columns);
    std::filesystem::remove(Path("report.rpt"));
    auto done = [](ModalWindow, WindowModel* m) { static_cast<frmTrevoComDel*>(m)->btnDone.Click(); };
    ui.ModalActions = {done, done, [&seen](ModalWindow w, WindowModel* m) {
                         ASSERT_EQ(w, ModalWindow::kResultGrid);
                         const ResultGrid& grid = static_cast<frmTrevoOutput*>(m)->Grid;
                         seen.columns = grid.ColumnCount();
                         seen.rows = grid.RowCount() - 1;
                         for (int r = 1; r < grid.RowCount(); ++r) seen.warnings.push_back(grid.RowFactors(r).Warning);
                       }};
    Convert();
    seen.report = ReadBytes(Path("report.rpt"));
    return seen;
  };
  // Off: the seven columns and no warning anywhere.
  const Seen quiet = run(false);
  EXPECT_EQ(quiet.columns, kGridColumns);
  EXPECT_EQ(quiet.report.find("Distortion"), std::string::npos);
  EXPECT_FALSE(LoadFactorColumns(dir / kViewSettingsFileName));
  for (const std::string& w : quiet.warnings) EXPECT_EQ(w, "");
  // On: kept in the data folder; the far point's row and report warn.
  const Seen warned = run(true);
  EXPECT_TRUE(LoadFactorColumns(dir / kViewSettingsFileName));
  EXPECT_EQ(warned.columns, kGridColumns + kFactorColumns);
  ASSERT_EQ(warned.rows, 41);
  for (int r = 0; r < 40; ++r) EXPECT_EQ(warned.warnings[r], "") << r;
  EXPECT_EQ(warned.warnings[40].substr(0, 15), "Distortion: k 1");
  const std::string& report = warned.report;
  const std::size_t at = report.find("\r\n        Distortion: k 1.001263094 exceeds 1/10000 and the zone's own range\r\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(report.find("Distortion", at + 20), std::string::npos);
  EXPECT_NE(report.rfind("FAR"), std::string::npos);
  EXPECT_LT(report.rfind("FAR"), at);
  // Without its warning line the report is the one written with them off.
  std::string stripped = report;
  stripped.erase(at, report.find("\r\n", at + 2) - at);
  EXPECT_TRUE(stripped == quiet.report) << stripped.size() << " bytes against " << quiet.report.size();
}

}  // namespace
}  // namespace trevo::test
