// The points a job could not convert are listed where the user looks after
// the job: beside the result grid (never among its rows) and at the end of
// the report file; and the lat/long hint names a form only when the points
// would convert under it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "job/job_fixture.h"
#include "ui/frmtrevocomdel.h"
#include "ui/frmtrevooutput.h"

namespace trevo::test {
namespace {

// Thirty NAD83 points in packed degrees, minutes and seconds; 60.0 lies far
// outside the state and 457000 has 70 minutes.
std::string Points(const std::vector<int>& bad, int seventyMinutes) {
  std::string s;
  for (int i = 1; i <= 30; ++i) {
    bool outside = std::find(bad.begin(), bad.end(), i) != bad.end();
    const std::string latitude = i == seventyMinutes ? "457000" : outside ? "60.0" : "45" + std::to_string(10 + i) + "00";
    s += latitude + ",931500,P" + std::to_string(i) + "," + std::to_string(100 + i) + "\r\n";
  }
  return s;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class NotConverted : public JobTest {
 protected:
  struct Seen {
    std::vector<NotConvertedPoint> list;
    std::string gridCopy;
    std::string note;
    int gridRows = 0;
  };
  // Runs the job with its report on; "Convert the Rest" at the first box.
  Seen Run() {
    Seen seen;
    auto done = [](ModalWindow, WindowModel* m) { static_cast<frmTrevoComDel*>(m)->btnDone.Click(); };
    ui.ModalActions = {done, done, [&seen](ModalWindow w, WindowModel* m) {
                         ASSERT_EQ(w, ModalWindow::kResultGrid);
                         const frmTrevoOutput& results = *static_cast<frmTrevoOutput*>(m);
                         seen.list = results.NotConverted.Points();
                         seen.note = results.Note;
                         seen.gridRows = results.Grid.RowCount() - 1;
                         seen.gridCopy = results.Grid.CopyText({1, 0, results.Grid.RowCount() - 1, kGridColumns - 1});
                       }};
    ui.PointFailureAnswers = {PointFailureChoice::kConvertRest};
    Convert();
    return seen;
  }
};

TEST_F(NotConverted, ListedBesideTheGridAndOnTheReportsLastPage) {
  Setup(1, 1, File("in.csv", Points({2, 9, 12, 17, 23, 29}, 5)), Path("out.csv"), 0, 3);
  window->btnOverwrite.SetValue(true);
  const Seen seen = Run();
  EXPECT_EQ(seen.note, "7 of 30 points were not converted.");
  ASSERT_EQ(seen.list.size(), 7u);
  EXPECT_EQ(seen.list[1].Line, 5);
  EXPECT_EQ(seen.list[1].Number, "105");
  EXPECT_EQ(seen.list[1].Name, "P5");
  // The engine's text, and what is wrong with the number.
  EXPECT_EQ(seen.list[1].Reason, "**** Coordinate Not A Valid Number **** (minutes or seconds of 60 or more)");
  EXPECT_EQ(ui.Boxes.front().Text.find("Line 2, point 102 \"P2\":"), 0u) << ui.Boxes.front().Text;
  // The grid and its copy hold converted points only.
  EXPECT_EQ(seen.gridRows, 23);
  EXPECT_EQ(seen.gridCopy.find("P2,"), std::string::npos);
  EXPECT_NE(seen.gridCopy.find("P3,"), std::string::npos);

  // The report: 23 points on two pages, then a page of its own for the
  // seven, which ends with the file's footer.
  const std::string report = ReadBytes(Path("report.rpt"));
  const std::size_t section = report.find("Points Not Converted: 7");
  ASSERT_NE(section, std::string::npos);
  const std::size_t page = report.rfind('\f', section);
  ASSERT_NE(page, std::string::npos);
  EXPECT_EQ(report.find("BRASS", page), std::string::npos);
  EXPECT_NE(report.find("     Page 3", page), std::string::npos);
  EXPECT_EQ(report.find("P3 ", page), std::string::npos) << "a converted point among those not converted";
  EXPECT_NE(report.find("P29", page), std::string::npos);
  EXPECT_NE(report.find("LN:       29", page), std::string::npos);
  EXPECT_EQ(Count(report, "3.280833333"), 3);
  EXPECT_NE(report.rfind("3.280833333"), std::string::npos);
  EXPECT_GT(report.rfind("3.280833333"), report.rfind("P29"));

  // A report appended to later counts those pages too.
  window->btnOverwrite.SetValue(false);
  Run();
  const std::string appended = ReadBytes(Path("report.rpt"));
  EXPECT_NE(appended.find("     Page 4"), std::string::npos);
  EXPECT_NE(appended.find("     Page 6"), std::string::npos);
  EXPECT_EQ(Count(appended, "3.280833333"), 6);
}

// Points on more pages than one, the list running on over pages with their
// heading.
TEST_F(NotConverted, AListLongerThanAPageRunsOnToTheNext) {
  std::vector<int> bad;
  for (int i = 1; i <= 20; ++i) bad.push_back(i);
  Setup(1, 1, File("in.csv", Points(bad, 0)), Path("out.csv"), 0, 3);
  window->btnOverwrite.SetValue(true);
  const Seen seen = Run();
  EXPECT_EQ(seen.list.size(), 20u);
  const std::string report = ReadBytes(Path("report.rpt"));
  EXPECT_EQ(Count(report, "Points Not Converted: 20"), 2);
  EXPECT_EQ(Count(report, "3.280833333"), 3);

  // Reports off: the box at the end names the first ten.
  window->ChkSuppress.SetValue(true);
  ui.ModalActions.clear();
  ui.PointFailureAnswers = {PointFailureChoice::kConvertRest};
  Convert();
  ASSERT_EQ(ui.Boxes.back().Title, "Finished");
  const std::string& box = ui.Boxes.back().Text;
  EXPECT_NE(box.find("\r\nLine 1, point 101 \"P1\": "), std::string::npos) << box;
  EXPECT_NE(box.find("\r\nLine 10, point 110 \"P10\": "), std::string::npos);
  EXPECT_EQ(box.find("P11"), std::string::npos);
  EXPECT_EQ(box.substr(box.size() - 15), "... and 10 more") << box;
}

// The hint names the form under which the refused points convert, and only
// when there is one.
TEST_F(NotConverted, TheLatLonHintNamesAFormThatConverts) {
  struct Case {
    const char* what;
    const char* form;  // the window's choice: D, M or S
    std::string bytes;
    std::string summary;
    std::string firstLine;  // the start of the first point's line on standard error, when checked
  };
  const std::string packed =
      "453127.012,932445.000,BRASS CAP,101\r\n453602.988,931230.996,IRON PIN,102\r\n"
      "460045.000,940618.000,WITNESS POST,103\r\n";
  const std::vector<Case> cases = {
      {"packed points read as decimal degrees", "D", packed,
       "0 of 3 points converted; check the Lat/Lon form: they convert as Deg Min Sec", ""},
      {"decimal degrees read as packed, one with 61 minutes", "S", "45.5,93.4,A,1\r\n45.61,93.2,B,2\r\n",
       "1 of 2 points converted; check the Lat/Lon form: it converts as Decimal Deg",
       "line 2, point 2 \"B\": **** Coordinate Not A Valid Number **** (minutes or seconds of 60 or more)"},
      {"a point outside the state in every form", "S", "453127,932445,A,1\r\n60.0,93.15,FAR,2\r\n",
       "1 of 2 points converted", ""},
      {"packed degrees and minutes read as decimal degrees", "D", "4531.27,9324.45,A,1\r\n",
       "0 of 1 points converted; check the Lat/Lon form: it converts as Deg Min", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> diagnostics;
    state.BatchMode = BatchKind::kQuietBatch;
    window->ChkSuppress.SetValue(true);
    job->Diagnostics = [&diagnostics](const std::string& line) { diagnostics.push_back(line); };
    Setup(1, 1, File("in.csv", c.bytes), Path("out.csv"), 0, 3);
    (c.form[0] == 'D' ? window->btnDD : c.form[0] == 'M' ? window->btnDM : window->btnDMS).SetValue(true);
    Convert();
    const auto summary = std::find_if(diagnostics.begin(), diagnostics.end(),
                                      [](const std::string& line) { return line.find(" points converted") != std::string::npos; });
    ASSERT_NE(summary, diagnostics.end());
    EXPECT_EQ(*summary, c.summary);
    if (!c.firstLine.empty()) EXPECT_EQ(diagnostics.front(), c.firstLine);
  }
}

}  // namespace
}  // namespace trevo::test
