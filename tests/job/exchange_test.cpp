// Jobs with the mapping and GPS exchange files: the written files against
// their expected outputs, written files read back, the symbol options kept
// from one job to the next, and the refusal of any projection but NAD83
// latitude and longitude.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "job/job_fixture.h"
#include "ui/frmtrevodelorme.h"
#include "ui/frmtrevomaptech.h"

namespace trevo::test {
namespace {

class ExchangeJob : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    state.StartDate = "03/07/2026";
    state.StartTime = "14:05:00";
  }
  // The fixture points (NAD83 latitudes and longitudes, DMS) into a target.
  void SetupFromPoints(int tgt, const std::string& target) {
    Setup(kSrcDelimited, tgt, FixturePath("exchange/points.csv").string(), Path(target), 0, 0);
  }
  // A job set up as the command line does it, whatever the window showed
  // before (no file dialog opens).
  void Setup(int src, int tgt, const std::string& srcFile, const std::string& tgtFile, int sp, int tp) {
    window->Shown = false;
    JobTest::Setup(src, tgt, srcFile, tgtFile, sp, tp);
  }
  // The delimited layout editor's answer: the layout at a table position.
  static FakeUi::ModalAction AcceptLayout(int position) {
    return [position](ModalWindow w, WindowModel* m) {
      ASSERT_EQ(w, ModalWindow::kDelimitedEditor);
      auto* editor = static_cast<frmTrevoComDel*>(m);
      editor->FmtNames_Click(position);
      editor->btnDone.Click();
    };
  }
  std::string Expected(const std::string& name) { return ReadBytes(FixturePath("exchange/" + name)); }
};

struct FixtureCase {
  const char* name;
  int target;
  int accuracy;  // rounding list index
  const char* targetFile;
  const char* expected;
};

TEST_F(ExchangeJob, WrittenFilesMatchTheirExpectedOutputs) {
  // The DeLorme file keeps two decimals of seconds at any rounding (".001
  // units" gives five in the other formats); a seconds value that rounds to
  // 60 carries into the minutes and degrees.
  const FixtureCase cases[] = {
      {"DeLorme at .001 units", kTgtDeLorme, 0, "out.txt", "delorme/expected.txt"},
      {"DeLorme at 100 units", kTgtDeLorme, 5, "out.txt", "delorme/expected.txt"},
      {"Maptech", kTgtMaptech, 0, "out.mxf", "maptech/expected.mxf"},
      {"Waypoints+", kTgtWaypointsPlus, 0, "out.txt", "waypoints/expected.txt"},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.name);
    state.BatchMode = BatchKind::kQuietBatch;  // the kept symbol choices, no window
    SetupFromPoints(c.target, c.targetFile);
    window->lstAccuracy.SetListIndex(c.accuracy);
    Convert();
    ASSERT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted) << state.ErrorMessage;
    EXPECT_EQ(ReadBytes(Path(c.targetFile)), Expected(c.expected));
  }
}

TEST_F(ExchangeJob, FilesWrittenByTrevoReadBackToTheSamePoints) {
  // Written, read back as a source and written again: the same bytes.
  struct RoundTrip {
    const char* name;
    int source;
    int target;
    const char* fixture;
  };
  const RoundTrip trips[] = {
      {"Maptech", kSrcMaptech, kTgtMaptech, "maptech/expected.mxf"},
      {"Waypoints+", kSrcWaypointsPlus, kTgtWaypointsPlus, "waypoints/expected.txt"},
  };
  state.BatchMode = BatchKind::kQuietBatch;
  for (const RoundTrip& t : trips) {
    SCOPED_TRACE(t.name);
    const std::string first = File("first.txt", Expected(t.fixture));
    Setup(t.source, t.target, first, Path("again.txt"), 0, 0);
    Convert();
    ASSERT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted) << state.ErrorMessage;
    EXPECT_EQ(ReadBytes(Path("again.txt")), Expected(t.fixture));
  }

  // Read back into a delimited file: names and numbers without quotes, the
  // colour code as the comment and the symbol number as the rest of the line.
  definitions.At(0).FieldList = " 3~ 2~ 0~ 1~ 24~ 7~";
  definitions.At(0).LLForm = 3;
  state.BatchMode = BatchKind::kInteractive;
  Setup(kSrcMaptech, kTgtDelimited, File("in.mxf", Expected("maptech/points.mxf")), Path("out.csv"), 0, 0);
  Convert();
  const auto lines = Lines(ReadBytes(Path("out.csv")));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "101,BRASS CAP,45.2096000,-93.1541667,ff,3");
  EXPECT_EQ(lines[2], "102,,46.0166664,-94.5000000,8000,35");
  EXPECT_EQ(lines[3], "1,WITNESS POST,44.9999999,-92.6666667,c0c0c0,61 extra,text");
}

TEST_F(ExchangeJob, TagAndDatumLinesAreStructureAndAZeroWaypointIsNamed) {
  std::vector<std::string> said;
  job->Diagnostics = [&](const std::string& line) { said.push_back(line); };
  state.BatchMode = BatchKind::kQuietBatch;
  Setup(kSrcWaypointsPlus, kTgtDelimited,
        File("gps.txt", Expected("waypoints/points.txt") +
                            "WP,DMS,104,0,-93.1,03/07/2026,14:05:00,NO LATITUDE\r\n"
                            "datum ,North America 1983,GRS 80,0,-1.6E-7,0,0,0\r\n"),
        Path("out.csv"), 0, 0);
  Convert();
  EXPECT_EQ(said, (std::vector<std::string>{"line 6, point 104 \"NO LATITUDE\": no coordinates",
                                             "3 of 4 points converted"}));
  EXPECT_EQ(state.LastJob.Points, 4);
  EXPECT_EQ(state.LastJob.Converted, 3);
  EXPECT_EQ(Lines(ReadBytes(Path("out.csv"))).size(), 4u);
}

TEST_F(ExchangeJob, FilesFromElsewhereReadQuotedFieldsWholeAndNameLinesCutShort) {
  // Other programs quote a text with a comma ("" for a quote in it); a line
  // cut short, the last one above all, or quotes that do not hold their
  // field give no point, and the run names each such line.
  struct Case {
    const char* name;
    int source;
    const char* fixture;
    std::vector<std::string> lines;  // the target after its tag line
    std::vector<std::string> said;   // on standard error
    int64_t points;                  // records meant to give a point
  };
  // The batch layout (Y, X, name, number, ..., the rest of the line) writes
  // a comma in a text as a blank, with a note: the whole name came through.
  const Case cases[] = {
      {"Maptech",
       kSrcMaptech,
       "maptech/elsewhere.mxf",
       {"451234.56000,-930915.00012,B  with comma,201,,,,3", "460059.99904,-943000.00000,SIGN \"A\",202 A,,,,35",
        "445959.99964,-924000.00012,6\" PIPE,203,,,,61"},
       {"line 1, point 201 \"B, with comma\": \",\" in the name written as a blank",
        "line 2, point 202,A \"SIGN \"A\"\": \",\" in the point number written as a blank",
        "line 4, point 204 \"GATE\": too few fields (5 of 6)",
        "line 5, point 205 \"POST\": text after a closing double quote",
        "line 6, point \"CUT, OF\": too few fields (3 of 6)", "3 of 6 points converted"},
       6},
      {"Waypoints+",
       kSrcWaypointsPlus,
       "waypoints/elsewhere.txt",
       {"451234.56000,-930915.00000,TANK  NORTH,301,,,,", "460059.99000,-943000.00000,SIGN \"B\",302,,,,"},
       {"line 2, point 301 \"TANK, NORTH\": \",\" in the name written as a blank",
        "line 4, point 303 \"OPEN\": a double quote not closed", "line 5, point 304: too few fields (5 of 8)",
        "2 of 4 points converted"},
       4},
  };
  state.BatchMode = BatchKind::kQuietBatch;
  // One thread and several read and name the same lines.
  for (const Case& c : cases) {
    for (const unsigned threads : {1u, 3u}) {
      SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(threads) + " threads");
      state.Threads = threads;
      std::vector<std::string> said;
      job->Diagnostics = [&](const std::string& line) { said.push_back(line); };
      Setup(c.source, kTgtDelimited, FixturePath(std::string("exchange/") + c.fixture).string(), Path("out.txt"), 0,
            0);
      Convert();
      EXPECT_EQ(said, c.said);
      EXPECT_EQ(state.LastJob.Points, c.points);
      EXPECT_EQ(state.LastJob.Converted, static_cast<int64_t>(c.lines.size()));
      std::vector<std::string> lines = Lines(ReadBytes(Path("out.txt")));
      ASSERT_FALSE(lines.empty());
      lines.erase(lines.begin());
      EXPECT_EQ(lines, c.lines);
    }
  }
}

TEST_F(ExchangeJob, CommasInNamesAndNumbersNeverShiftTheFields) {
  DelimFormat tab = StandardDelimFormat();
  tab.Name = "Tab";
  tab.Delim = '\t';
  const int position = definitions.Add(tab);
  const std::string in = File("tab.txt", "45.3\t93.15\tIRON PIN, SET\tA,6\r\n");
  const struct {
    int target;
    const char* file;
    const char* line;
  } cases[] = {
      {kTgtWaypointsPlus, "w.txt", "WP,DMS,A;6,45.300000000,-93.150000000,03/07/2026,14:05:00,IRON PIN; SET"},
      {kTgtMaptech, "m.mxf", "45.5000000,-93.2500000,\"IRON PIN; SET\",\"A;6\",ff,3"},
      {kTgtDeLorme, "d.txt", "453000.00,-931500.00,IRON PIN; SET,Blue Circle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Setup(kSrcDelimited, c.target, in, Path(c.file), 0, 0);
    ui.ModalActions.push_back(AcceptLayout(position));
    Convert();
    ASSERT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted) << state.ErrorMessage;
    const std::string written = ReadBytes(Path(c.file));
    EXPECT_NE(written.find(std::string("\r\n") + c.line + "\r\n"), std::string::npos) << written;
  }
}

TEST_F(ExchangeJob, DelormeSymbolIsKeptFromOneJobToTheNext) {
  // Before any use of the options the kept name is the mixed-case default.
  state.BatchMode = BatchKind::kQuietBatch;
  SetupFromPoints(kTgtDeLorme, "a.txt");
  Convert();
  EXPECT_EQ(Lines(ReadBytes(Path("a.txt")))[2], "451234.56,-930915.00,BRASS CAP,Blue Circle");

  // Continue on the offered entry keeps the list's upper-case text.
  state.BatchMode = BatchKind::kInteractive;
  int offered = -1;
  ui.ModalActions.push_back(AcceptLayout(0));
  ui.ModalActions.push_back([&](ModalWindow w, WindowModel* m) {
    ASSERT_EQ(w, ModalWindow::kDeLormeOptions);
    auto& d = *dynamic_cast<frmTrevoDelorme*>(m);
    offered = d.Combo1.ListIndex();
    d.cmdContinue.Click();
  });
  Convert();
  EXPECT_EQ(offered, 22);
  EXPECT_EQ(Lines(ReadBytes(Path("a.txt")))[2], "451234.56,-930915.00,BRASS CAP,BLUE CIRCLE");
  EXPECT_EQ(state.Job.DeLormeSymbol, "BLUE CIRCLE");

  // Another symbol; the next job offers it again.
  ui.ModalActions.push_back(AcceptLayout(0));
  ui.ModalActions.push_back([](ModalWindow, WindowModel* m) {
    auto& d = *dynamic_cast<frmTrevoDelorme*>(m);
    d.Combo1.SetListIndex(73);
    d.cmdContinue.Click();
  });
  Convert();
  ui.ModalActions.push_back(AcceptLayout(0));
  ui.ModalActions.push_back([&](ModalWindow, WindowModel* m) {
    auto& d = *dynamic_cast<frmTrevoDelorme*>(m);
    offered = d.Combo1.ListIndex();
    d.cmdContinue.Click();
  });
  Convert();
  EXPECT_EQ(offered, 73);
  EXPECT_EQ(Lines(ReadBytes(Path("a.txt")))[2], "451234.56,-930915.00,BRASS CAP,DIDN'T FIND IT");

  // Batch runs use it too, without the window.
  state.BatchMode = BatchKind::kBatch;
  ui.Modals.clear();
  Convert();
  EXPECT_TRUE(ui.Modals.empty());
  EXPECT_EQ(Lines(ReadBytes(Path("a.txt")))[2], "451234.56,-930915.00,BRASS CAP,DIDN'T FIND IT");
}

TEST_F(ExchangeJob, MaptechLabelIsKeptFromOneJobToTheNext) {
  state.BatchMode = BatchKind::kQuietBatch;
  SetupFromPoints(kTgtMaptech, "a.mxf");
  Convert();
  EXPECT_EQ(Lines(ReadBytes(Path("a.mxf")))[1], "45.2096000,-93.1541667,\"BRASS CAP\",\"101\",ff,3");

  // A colour from the list and a symbol typed after clicking into its box.
  state.BatchMode = BatchKind::kInteractive;
  ui.ModalActions.push_back(AcceptLayout(0));
  ui.ModalActions.push_back([](ModalWindow w, WindowModel* m) {
    ASSERT_EQ(w, ModalWindow::kMaptechOptions);
    auto& d = *dynamic_cast<frmTrevoMaptech*>(m);
    EXPECT_EQ(d.cmbColor.ListIndex(), 0);
    EXPECT_EQ(d.txtColor.Text(), "ff");
    EXPECT_EQ(d.cmbSymbol.ListIndex(), 3);
    EXPECT_EQ(d.txtSymbol.Text(), "3");
    d.cmbColor.SetListIndex(5);
    d.txtSymbol.Click();
    d.txtSymbol.SetText("7");
    d.cmdContinue.Click();
  });
  Convert();
  EXPECT_EQ(Lines(ReadBytes(Path("a.mxf")))[1], "45.2096000,-93.1541667,\"BRASS CAP\",\"101\",800000,7");
  EXPECT_EQ(state.Job.MaptechSymbolIndex, -1);

  // The next opening shows no symbol selected and the typed number.
  ui.ModalActions.push_back(AcceptLayout(0));
  ui.ModalActions.push_back([](ModalWindow, WindowModel* m) {
    auto& d = *dynamic_cast<frmTrevoMaptech*>(m);
    EXPECT_EQ(d.cmbColor.ListIndex(), 5);
    EXPECT_EQ(d.txtColor.Text(), "800000");
    EXPECT_EQ(d.cmbSymbol.ListIndex(), -1);
    EXPECT_EQ(d.txtSymbol.Text(), "7");
    d.cmbSymbol.SetListIndex(40);
    d.cmdContinue.Click();
  });
  Convert();
  EXPECT_EQ(Lines(ReadBytes(Path("a.mxf")))[1], "45.2096000,-93.1541667,\"BRASS CAP\",\"101\",800000,61");

  state.BatchMode = BatchKind::kQuietBatch;
  ui.Modals.clear();
  Convert();
  EXPECT_TRUE(ui.Modals.empty());
  EXPECT_EQ(Lines(ReadBytes(Path("a.mxf")))[1], "45.2096000,-93.1541667,\"BRASS CAP\",\"101\",800000,61");
}

TEST_F(ExchangeJob, CancelledOptionsTouchNoFile) {
  for (int tgt : {kTgtDeLorme, kTgtMaptech}) {
    SCOPED_TRACE(tgt);
    File("keep.txt", "precious\r\n");
    SetupFromPoints(tgt, "keep.txt");
    ui.ModalActions.push_back(AcceptLayout(0));
    ui.ModalActions.push_back([](ModalWindow w, WindowModel* m) {
      if (w == ModalWindow::kDeLormeOptions) dynamic_cast<frmTrevoDelorme*>(m)->cmdCancel.Click();
      if (w == ModalWindow::kMaptechOptions) dynamic_cast<frmTrevoMaptech*>(m)->cmdCancel.Click();
    });
    Convert();
    EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kEndedQuietly);
    EXPECT_EQ(ReadBytes(Path("keep.txt")), "precious\r\n");
    EXPECT_TRUE(ui.Boxes.empty());
  }
  // Without a window to show (no display), the kept choice is used.
  SetupFromPoints(kTgtMaptech, "out.mxf");
  ui.ModalActions.push_back(AcceptLayout(0));
  ui.ModalActions.push_back(nullptr);
  Convert();
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted);
}

TEST_F(ExchangeJob, OnlyNad83LatLongIsAccepted) {
  struct Case {
    const char* name;
    int source, target;
    int sp, tp;
    const char* text;
  };
  const Case cases[] = {
      {"DeLorme to state plane", kSrcDelimited, kTgtDeLorme, 0, 3,
       "The target format \"DeLorme Import File\" holds NAD83 latitudes and longitudes: choose the target "
       "projection 0 (Geographic NAD83)."},
      {"Maptech to UTM", kSrcDelimited, kTgtMaptech, 0, 1,
       "The target format \"Maptech Export File (*.MXF)\" holds NAD83 latitudes and longitudes: choose the "
       "target projection 0 (Geographic NAD83)."},
      {"Waypoints+ to NAD27", kSrcDelimited, kTgtWaypointsPlus, 0, 103,
       "The target format \"WayPoints+ Format (to Garmin)\" holds NAD83 latitudes and longitudes: choose the "
       "target projection 0 (Geographic NAD83)."},
      {"Maptech from state plane", kSrcMaptech, kTgtDelimited, 3, 3,
       "The source format \"Maptech Export File (*.MXF)\" holds NAD83 latitudes and longitudes: choose the "
       "source projection 0 (Geographic NAD83)."},
      {"Waypoints+ from NAD27", kSrcWaypointsPlus, kTgtDelimited, 103, 3,
       "The source format \"WayPoints+ Format (from Garmin)\" holds NAD83 latitudes and longitudes: choose "
       "the source projection 0 (Geographic NAD83)."},
  };
  state.BatchMode = BatchKind::kQuietBatch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File("out.txt", "precious\r\n");
    Setup(c.source, c.target, File("in.txt", "45.3,93.15,A,1\r\n"), Path("out.txt"), c.sp, c.tp);
    Convert();
    EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kRefused);
    EXPECT_EQ(state.ErrorMessage, c.text);
    EXPECT_EQ(ReadBytes(Path("out.txt")), "precious\r\n");
  }

  // Choosing the Waypoints+ source sets its code without touching the box;
  // a box that still says 25 would have the engine read county numbers.
  state.BatchMode = BatchKind::kInteractive;
  Setup(kSrcDelimited, kTgtDelimited, File("in.txt", "45.3,93.15,A,1\r\n"), Path("out.txt"), 25, 3);
  // (A file without the tag line, which would set the box.)
  ui.OpenAnswers = {File("gps.txt", "WP,DMS,101,45.1234560,-93.0915000,03/07/2026,14:05:00,BRASS CAP\r\n")};
  window->Shown = true;
  window->lstSourceFormat.SetListIndex(kSrcWaypointsPlus);
  ASSERT_EQ(state.Job.SourceProjection, 0);
  ASSERT_EQ(window->txtSourceProjection.Text(), "25");
  ASSERT_EQ(window->lstSourceFormat.ListIndex(), kSrcWaypointsPlus);
  ui.Boxes.clear();
  Convert();
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kRefused);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Invalid source combination");

  // With the box at 0 (or 0M) the job runs.
  window->txtSourceProjection.SetText("0");
  ui.ModalActions.push_back(AcceptLayout(0));
  Convert();
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted) << state.ErrorMessage;
}

}  // namespace
}  // namespace trevo::test
