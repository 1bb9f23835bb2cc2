// The result grid's inverses in a job: each row's bearing and distances
// from the row before, and the traverse's totals and misclosure taken over
// every point of the job, not only the rows the grid keeps.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/angles.h"
#include "engine/inverse.h"
#include "job/job_fixture.h"
#include "job/joblines.h"
#include "ui/frmtrevoinverse.h"

namespace trevo::test {
namespace {

struct Seen {
  std::vector<std::string> traverse;
  int rows = 0;
  std::vector<GridRowInverse> cells;  // of every held row
  std::vector<std::string> headings;
};

class TraverseJob : public JobTest {
 protected:
  // A loop of count stations around a point of Abelin County (code 5),
  // numbered 1..count, and, when closing, station 1 again off its first
  // place by offset seconds of latitude.
  struct Station {
    double lat, lon;
    std::string number;
  };
  std::vector<Station> Loop(int count, bool closing, double offset) {
    std::vector<Station> s;
    for (int i = 0; i < count; ++i) {
      const double a = 2 * 3.14159265358979 * i / count;
      s.push_back({46.70 + 0.05 * std::sin(a), 92.20 + 0.07 * std::cos(a), std::to_string(i + 1)});
    }
    if (closing) s.push_back({s[0].lat + offset / 3600, s[0].lon, "1"});
    return s;
  }
  // Packed degrees, minutes and seconds as the file holds them.
  static double Packed(double degrees) { return std::round(engine::PackDms(degrees) * 1e6) / 1e6; }
  std::string Csv(const std::vector<Station>& stations) {
    std::string text;
    char line[128];
    for (const Station& p : stations) {
      std::snprintf(line, sizeof line, "%.6f,%.6f,P%s,%s,0,,\r\n", Packed(p.lat), Packed(p.lon),
                    p.number.c_str(), p.number.c_str());
      text += line;
    }
    return text;
  }
  Seen Run(const std::vector<Station>& stations) {
    Setup(1, 1, File("in.csv", Csv(stations)), Path("out.csv"), 0, 5);
    window->btnOverwrite.SetValue(true);
    job->ResultWindow().SetInverseColumns(true);
    Seen seen;
    auto done = [](ModalWindow, WindowModel* m) { static_cast<frmTrevoComDel*>(m)->btnDone.Click(); };
    ui.ModalActions = {done, done, [&seen](ModalWindow w, WindowModel* m) {
                         ASSERT_EQ(w, ModalWindow::kResultGrid);
                         const frmTrevoOutput& results = *static_cast<frmTrevoOutput*>(m);
                         const ResultGrid& grid = results.Grid;
                         seen.traverse = results.Traverse;
                         seen.rows = grid.RowCount() - 1;
                         for (int r = 1; r < grid.RowCount(); ++r) seen.cells.push_back(grid.RowInverse(r));
                         for (int c = kGridColumns; c < grid.ColumnCount(); ++c)
                           seen.headings.push_back(grid.ColumnAt(c).Heading);
                       }};
    Convert();
    return seen;
  }
  // The stations as the job puts them on code 5, worked out here from the
  // engine's conversion.
  std::vector<LineStation> OnTheGrid(const std::vector<Station>& stations, LineReduction& on) {
    std::string cannot;
    const auto transform = state.Engine->CheckJob("0", "5", TransformOptions{"S", false, false}, cannot);
    EXPECT_TRUE(transform) << cannot;
    std::vector<LineStation> out;
    for (const Station& p : stations) {
      const ConvertedPoint c = transform->Convert(Packed(p.lat), Packed(p.lon), 0, 0);
      EXPECT_LE(c.Status, 0);
      std::string why;
      out.push_back(*on.AtGrid(c.Y, c.X, 0, why));
    }
    return out;
  }
  std::unique_ptr<LineReduction> Code5() {
    std::string why;
    auto r = LineReduction::Make(*state.Engine->SystemOf("5"), why);
    EXPECT_TRUE(r) << why;
    return r;
  }
};

TEST_F(TraverseJob, ALoopLongerThanTheGridClosesOnItsFirstStation) {
  const std::vector<Station> stations = Loop(1200, true, 0.01);
  const Seen seen = Run(stations);
  ASSERT_EQ(seen.rows, kGridCapacity);
  EXPECT_EQ(seen.headings, (std::vector<std::string>{"Grid Bearing", "Grid Dist (ft)", "Ground Dist (ft)"}));

  const auto code5 = Code5();
  const std::vector<LineStation> at = OnTheGrid(stations, *code5);
  double grid = 0, ground = 0;
  for (std::size_t i = 1; i < at.size(); ++i) {
    grid += std::hypot(at[i].North - at[i - 1].North, at[i].East - at[i - 1].East);
    ground += code5->Inverse(at[i - 1], at[i]).Line->Ground;
  }
  // Every row, the first one held included, has the line from the point
  // before it in the file, whether or not the grid still holds that point.
  for (int r : {0, 500, kGridCapacity - 1}) {
    const std::size_t i = at.size() - kGridCapacity + static_cast<std::size_t>(r);
    const double dn = at[i].North - at[i - 1].North, de = at[i].East - at[i - 1].East;
    const double t = std::atan2(de, dn) * 180 / 3.14159265358979323846;
    EXPECT_EQ(seen.cells[static_cast<std::size_t>(r)][0], BearingText(t < 0 ? t + 360 : t)) << r;
    EXPECT_EQ(seen.cells[static_cast<std::size_t>(r)][1], LengthText(std::hypot(dn, de))) << r;
    EXPECT_EQ(seen.cells[static_cast<std::size_t>(r)][2], LengthText(code5->Inverse(at[i - 1], at[i]).Line->Ground))
        << r;
  }
  ASSERT_EQ(seen.traverse.size(), 2u);
  EXPECT_EQ(seen.traverse[0], "Traverse of 1200 lines: ground " + LengthText(ground) + " ft, grid " +
                                  LengthText(grid) + " ft");
  // 0.01" of latitude is about 1.01 ft north.
  const double north = at.back().North - at.front().North, east = at.back().East - at.front().East;
  const std::string& closing = seen.traverse[1];
  EXPECT_NE(closing.find("misclosure N " + LengthText(north) + " ft, E " + LengthText(east) + " ft, " +
                         LengthText(std::hypot(north, east)) + " ft, precision 1:"),
            std::string::npos)
      << closing;
  EXPECT_GT(north, 0.9);
  EXPECT_LT(north, 1.1);
  const std::string ratio = closing.substr(closing.find("1:") + 2);
  const double n = std::stod([&] {
    std::string digits;
    for (char c : ratio)
      if (c != ',') digits += c;
    return digits;
  }());
  EXPECT_NEAR(n, grid / std::hypot(north, east), 1.0);
}

TEST_F(TraverseJob, AnOpenTraverseHasItsLengthsOnly) {
  std::vector<Station> stations = Loop(12, false, 0);
  stations.resize(5);
  const Seen seen = Run(stations);
  ASSERT_EQ(seen.rows, 5);
  EXPECT_EQ(seen.cells[0], (GridRowInverse{}));  // the first row has no row before it
  EXPECT_FALSE(seen.cells[1][1].empty());
  ASSERT_EQ(seen.traverse.size(), 1u);
  EXPECT_EQ(seen.traverse[0].substr(0, 20), "Traverse of 4 lines:");
}

TEST_F(TraverseJob, NothingIsWorkedOutWithTheInversesOff) {
  Setup(1, 1, File("in.csv", Csv(Loop(6, true, 0.01))), Path("out.csv"), 0, 5);
  window->btnOverwrite.SetValue(true);
  std::vector<std::string> traverse = {"unset"};
  std::string cell = "unset";
  auto done = [](ModalWindow, WindowModel* m) { static_cast<frmTrevoComDel*>(m)->btnDone.Click(); };
  ui.ModalActions = {done, done, [&](ModalWindow, WindowModel* m) {
                       const frmTrevoOutput& results = *static_cast<frmTrevoOutput*>(m);
                       traverse = results.Traverse;
                       cell = results.Grid.RowInverse(3)[1];
                     }};
  Convert();
  EXPECT_TRUE(traverse.empty());
  EXPECT_EQ(cell, "");
}

}  // namespace
}  // namespace trevo::test

namespace trevo::test {
namespace {

// The File menu's window works on the job the main window holds and adds
// its figures to that job's report file, after what the file held.
TEST_F(JobTest, TheInverseWindowAddsItsFiguresToTheReportFile) {
  Setup(1, 1, File("in.csv", "464120,921130,A,1,,,\r\n"), Path("out.csv"), 0, 5);
  WriteBytes(dir / "report.rpt", "an earlier report\r\n");
  std::string failure = "not run";
  std::vector<std::string> figures;
  ui.ModalActions = {[&](ModalWindow w, WindowModel* m) {
    ASSERT_EQ(w, ModalWindow::kInverse);
    auto& inverse = *static_cast<frmTrevoInverse*>(m);
    EXPECT_EQ(inverse.lblSystem.substr(0, 5), "Abeli");
    inverse.Point1.NorthY = "46 41 20";
    inverse.Point1.EastX = "92 11 30";
    inverse.Point2.NorthY = "46 42 05.5";
    inverse.Point2.EastX = "92 10 40.25";
    ASSERT_FALSE(inverse.Compute());
    ASSERT_TRUE(inverse.CanReport());
    figures = inverse.Figures;
    failure = inverse.AddToReport();
  }};
  window->mnuInverse.Click();
  EXPECT_EQ(failure, "");
  const std::string report = ReadBytes(dir / "report.rpt");
  EXPECT_EQ(report.rfind("an earlier report\r\n", 0), 0u);
  ASSERT_GE(figures.size(), 20u);
  for (const std::string& line : figures) EXPECT_NE(report.find(line), std::string::npos) << line;
  // Nothing of the job was changed by reading it from the window.
  EXPECT_TRUE(state.Job.SourceProjectionText.empty()) << state.Job.SourceProjectionText;
}

}  // namespace
}  // namespace trevo::test

namespace trevo::test {
namespace {

// Show Inverses is kept for the next run beside Show Scale Factors, neither
// choice losing the other.
TEST(ViewSettings, EachChoiceKeepsTheOther) {
  TempDir dir;
  const auto file = dir / kViewSettingsFileName;
  EXPECT_FALSE(LoadInverseColumns(file));
  ASSERT_TRUE(SaveFactorColumns(file, true));
  ASSERT_TRUE(SaveInverseColumns(file, true));
  EXPECT_TRUE(LoadFactorColumns(file));
  EXPECT_TRUE(LoadInverseColumns(file));
  ASSERT_TRUE(SaveFactorColumns(file, false));
  EXPECT_FALSE(LoadFactorColumns(file));
  EXPECT_TRUE(LoadInverseColumns(file));
  EXPECT_EQ(ReadBytes(file), "FactorColumns=0\r\nInverseColumns=1\r\n");
}

}  // namespace
}  // namespace trevo::test

namespace trevo::test {
namespace {

// What a printout prints, as one text.
class TextPrinter : public Printer {
 public:
  std::string Text;
  bool Ended = false;
  bool StartDocument(std::string&) override { return true; }
  void SetFont(const PrinterFont&) override {}
  void Tab(int) override { Text += ' '; }
  void Print(std::string_view text) override { Text += text; }
  void EndLine() override { Text += '\n'; }
  void DrawPicture(std::string_view, int, int, int, int) override {}
  int Page() const override { return 1; }
  void NewPage() override { Text += "\f"; }
  void EndDocument() override { Ended = true; }
};

TEST(InverseReport, TheFiguresArePrintedUnderTheirTitle) {
  TextPrinter printer;
  ConversionReport report;
  ASSERT_EQ(report.StartPrintout(printer), "");
  JobSettings job;
  const std::vector<std::string> lines = {"Grid distance: 258.9707 ft", "Ground distance: 258.9546 ft"};
  EXPECT_EQ(report.ReportFigures("Inverse / Forward", lines, job), "");
  report.EndPrintout();
  EXPECT_TRUE(printer.Ended);
  const std::size_t title = printer.Text.find("Inverse / Forward");
  ASSERT_NE(title, std::string::npos) << printer.Text;
  EXPECT_LT(title, printer.Text.find(lines[0]));
  EXPECT_LT(printer.Text.find(lines[0]), printer.Text.find(lines[1]));
}

}  // namespace
}  // namespace trevo::test
