#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "core/numbers.h"
#include "core/stopsignal.h"
#include "job/job_fixture.h"

namespace trevo::test {
namespace {

// Ten points in the state, the third far outside it (the engine refuses it).
std::string TenPoints() {
  std::string s;
  for (int i = 1; i <= 10; ++i) {
    const std::string lat = i == 3 ? "60.0" : "45." + std::to_string(10 + i);
    s += lat + ",93.15,P" + std::to_string(i) + ",\r\n";
  }
  return s;
}

class RunLoop : public JobTest {
 protected:
  // Delimited file of geographic NAD83 points to state plane Central NAD83.
  void SetupFileJob(const std::string& bytes, int tgt = 1, const std::string& target = "out.csv") {
    Setup(1, tgt, File("in.csv", bytes), Path(target), 0, 3);
  }
};

TEST_F(RunLoop, FileJobWritesTagLineRecordsReportAndShowsTheGrid) {
  SetupFileJob("45.3,93.15,MON 1,12\r\n46.05,94.2,MON 2,\r\n");
  window->txtPrintTitle.SetText("Route 12");
  Convert();
  EXPECT_TRUE(ui.Boxes.empty()) << ui.Boxes[0].Text;
  const auto lines = Lines(ReadBytes(Path("out.csv")));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "$Trevo#3$ NAD83 Kestava State Plane Central NAD83 (Feet)");
  EXPECT_EQ(lines[1].substr(lines[1].find(",MON")), ",MON 1,12,,,,");
  EXPECT_EQ(lines[2].substr(lines[2].find(",MON")), ",MON 2,1,,,,");  // numbered
  // The result window was shown once, at the end, with both rows; then unloaded.
  EXPECT_EQ(ui.Modals, (std::vector<ModalWindow>{ModalWindow::kDelimitedEditor, ModalWindow::kDelimitedEditor,
                                                  ModalWindow::kResultGrid}));
  EXPECT_EQ(job->ResultWindow().Grid.RowCount(), 1);
  const std::string report = ReadBytes(Path("report.rpt"));
  EXPECT_NE(report.find("Route 12"), std::string::npos);
  EXPECT_NE(report.find("MON 2"), std::string::npos);
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted);
  EXPECT_EQ(ui.BusyOn, 1);
  EXPECT_FALSE(ui.Busy);
}

TEST_F(RunLoop, ReportsOffEndsWithOutputFileWritten) {
  SetupFileJob("45.3,93.15,A,1\r\n");
  window->ChkSuppress.SetValue(true);
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Text, "Output File Written");
  EXPECT_EQ(ui.Boxes[0].Title, "Finished");
  EXPECT_FALSE(std::filesystem::exists(Path("report.rpt")));

  ui.Boxes.clear();
  state.BatchMode = BatchKind::kQuietBatch;
  Convert();
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(RunLoop, AppendedReportContinuesItsPages) {
  SetupFileJob("45.3,93.15,A,1\r\n");
  Convert();
  Convert();
  const std::string report = ReadBytes(Path("report.rpt"));
  EXPECT_NE(report.find('\f'), std::string::npos);
  EXPECT_NE(report.find("Page 2"), std::string::npos);
  window->btnOverwrite.SetValue(true);
  Convert();
  EXPECT_EQ(ReadBytes(Path("report.rpt")).find("Page 2"), std::string::npos);
  // Only "Overwrite" replaces the report: with neither button set it is added to.
  window->btnOverwrite.SetValue(false);
  ASSERT_FALSE(window->btnAppend.Value());
  Convert();
  EXPECT_NE(ReadBytes(Path("report.rpt")).find("Page 2"), std::string::npos);
}

TEST_F(RunLoop, OnePointFailsInTheEngine) {
  SetupFileJob(TenPoints());
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "TrevoX Conversion Error");
  EXPECT_EQ(ui.Boxes[0].Style, BoxStyle::kOkOnly);
  EXPECT_EQ(Lines(ReadBytes(Path("out.csv"))).size(), 10u);  // tag + nine records
  EXPECT_EQ(job->PointsConverted(), 9);

  ui.Boxes.clear();
  state.BatchMode = BatchKind::kQuietBatch;
  window->ChkSuppress.SetValue(true);
  Convert();
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(Lines(ReadBytes(Path("out.csv"))).size(), 10u);
}

// The progress is up to date when a failed point's box opens, and tells
// the share of the source read, reaching 100% at the end.
TEST_F(RunLoop, ProgressIsUpToDateAtABoxAndTellsTheShareRead) {
  SetupFileJob("45.3,93.15,A,1\r\n45.31,93.15,B,2\r\n45.32,93.15,C,3\r\n65.3,93.15,OUT,4\r\n"
               "45.33,93.15,D,5\r\n66.3,93.15,OUT,6\r\n");
  Convert();
  EXPECT_EQ(ui.ProgressAtFailures, (std::vector<int>{3, 4}));
  ASSERT_GE(ui.Progress.size(), 2u);
  EXPECT_EQ(ui.Progress[ui.Progress.size() - 2], (std::pair<int, int>{4, 100}));  // the block written
  EXPECT_EQ(ui.Progress.back(), (std::pair<int, int>{-1, -1}));                    // the job's end
}

TEST_F(RunLoop, NumberingSignAndThe32BitEdge) {
  state.Job.NextPointNumber = 100;
  state.Job.PointIncrement = 5;
  SetupFileJob("45.3,93.15,A,\r\n45.3,-93.15,B,\"  \"\r\n45.5,93.15,C,\r\n45.55,93.15,D,\r\n");
  Convert();
  auto lines = Lines(ReadBytes(Path("out.csv")));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[1].find(",A,100,"), std::string::npos);
  EXPECT_NE(lines[2].find(",B,,"), std::string::npos);  // blanks count as a number: not renumbered
  EXPECT_NE(lines[3].find(",C,105,"), std::string::npos);
  EXPECT_NE(lines[4].find(",D,110,"), std::string::npos);
  EXPECT_EQ(window->tPNo.Text(), "115");
  // A longitude written east or west is taken as west: both give one point.
  EXPECT_EQ(lines[1].substr(0, lines[1].find(",A")), lines[2].substr(0, lines[2].find(",B")));

  state.Job.NextPointNumber = 2147483647 - 7;
  state.Job.PointIncrement = 10;
  Convert();
  lines = Lines(ReadBytes(Path("out.csv")));
  EXPECT_NE(lines[1].find(",A,2147483640,"), std::string::npos);
  EXPECT_NE(lines[3].find(",C,2147483640,"), std::string::npos);
  EXPECT_EQ(state.Job.NextPointNumber, 2147483640);

  window->chkAllowBlank.SetValue(true);
  Convert();
  lines = Lines(ReadBytes(Path("out.csv")));
  EXPECT_NE(lines[1].find(",A,,"), std::string::npos);
}

TEST_F(RunLoop, ScreenTargetWritesNoFileAndKeyboardShowsEachPoint) {
  Setup(0, 0, "", "", 0, 3);
  auto typePoint = [](const char* y, const char* x, const char* name) {
    return [=](ModalWindow w, WindowModel* m) {
      ASSERT_EQ(w, ModalWindow::kKeyboardEntry);
      auto* entry = static_cast<frmTrevoInput*>(m);
      entry->SetLatNorthY(y);
      entry->SetLongEastX(x);
      entry->txtPointName = name;
      ASSERT_FALSE(entry->Convert());
    };
  };
  int gridRows = -1;
  ui.ModalActions.push_back(typePoint("45 30 15.5", "93 15 00", "TYPED"));
  ui.ModalActions.push_back([&](ModalWindow w, WindowModel* m) {
    ASSERT_EQ(w, ModalWindow::kResultGrid);
    gridRows = static_cast<frmTrevoOutput*>(m)->Grid.RowCount() - 1;
  });
  ui.ModalActions.push_back([](ModalWindow, WindowModel* m) { static_cast<frmTrevoInput*>(m)->Done(); });
  Convert();
  EXPECT_EQ(gridRows, 1);
  EXPECT_EQ(job->ResultWindow().Grid.RowCount(), 1);  // unloaded at the end
  EXPECT_EQ(job->PointsConverted(), 1);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))  // no target file
    EXPECT_TRUE(entry.path().filename() == "Trevo.cdf" || entry.path().filename() == "report.rpt") << entry.path();
}

// A typed point that does not convert comes back in the entry window as it
// was typed, for correction, and gives back the number it took; the point
// typed again takes that number.
TEST_F(RunLoop, ATypedPointThatFailsComesBackAsTypedWithItsNumber) {
  Setup(0, 0, "", "", 0, 3);
  std::string againY, againName;
  int gridRows = -1;
  ui.ModalActions.push_back([](ModalWindow w, WindowModel* m) {
    ASSERT_EQ(w, ModalWindow::kKeyboardEntry);
    auto* entry = static_cast<frmTrevoInput*>(m);
    entry->SetLatNorthY("65 30 15.5");  // outside the state
    entry->SetLongEastX("93 15 00");
    entry->txtPointName = "TYPED";
    ASSERT_FALSE(entry->Convert());
  });
  ui.ModalActions.push_back([&](ModalWindow w, WindowModel* m) {
    ASSERT_EQ(w, ModalWindow::kKeyboardEntry);
    auto* entry = static_cast<frmTrevoInput*>(m);
    againY = entry->txtLatNorthY();
    againName = entry->txtPointName;
    entry->SetLatNorthY("45 30 15.5");
    ASSERT_FALSE(entry->Convert());
  });
  ui.ModalActions.push_back([&](ModalWindow w, WindowModel* m) {
    ASSERT_EQ(w, ModalWindow::kResultGrid);
    gridRows = static_cast<frmTrevoOutput*>(m)->Grid.RowCount() - 1;
  });
  ui.ModalActions.push_back([&](ModalWindow w, WindowModel* m) {
    ASSERT_EQ(w, ModalWindow::kKeyboardEntry);
    auto* entry = static_cast<frmTrevoInput*>(m);
    EXPECT_EQ(entry->txtLatNorthY(), "");  // a point that converted leaves no values behind
    entry->Done();
  });
  ui.Boxes.clear();
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "TrevoX Conversion Error");
  EXPECT_EQ(againY, "65 30 15.5");
  EXPECT_EQ(againName, "TYPED");
  EXPECT_EQ(gridRows, 1);
  EXPECT_EQ(job->ResultWindow().Grid.RowCount(), 1);
  EXPECT_EQ(state.Job.NextPointNumber, 2);  // 1 went to the point that converted
  EXPECT_EQ(window->tPNo.Text(), "2");
}

TEST_F(RunLoop, KeyboardWithReportsOffStillShowsTheEmptyGrid) {
  Setup(0, 1, "", Path("out.txt"), 3, 3);  // screen alone is refused with reports off
  window->ChkSuppress.SetValue(true);
  int rows = -1;
  ui.ModalActions.push_back([](ModalWindow w, WindowModel* m) {  // the layout editor
    ASSERT_EQ(w, ModalWindow::kDelimitedEditor);
    static_cast<frmTrevoComDel*>(m)->btnDone.Click();
  });
  ui.ModalActions.push_back([](ModalWindow w, WindowModel* m) {
    ASSERT_EQ(w, ModalWindow::kKeyboardEntry);
    auto* entry = static_cast<frmTrevoInput*>(m);
    entry->SetLatNorthY("600000");
    entry->SetLongEastX("2600000");
    ASSERT_FALSE(entry->Convert());
  });
  ui.ModalActions.push_back([&](ModalWindow w, WindowModel* m) {
    ASSERT_EQ(w, ModalWindow::kResultGrid);
    rows = static_cast<frmTrevoOutput*>(m)->Grid.RowCount() - 1;
  });
  ui.ModalActions.push_back([](ModalWindow w, WindowModel* m) {
    ASSERT_EQ(w, ModalWindow::kKeyboardEntry);
    static_cast<frmTrevoInput*>(m)->Done();
  });
  Convert();
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(Lines(ReadBytes(Path("out.txt"))).size(), 2u);
}

TEST_F(RunLoop, WaypointsTargetGetsTxtAndItsDatumLine) {
  Setup(1, 13, File("in.csv", "45.3,93.15,A,1\r\n"), Path("gps.TXT"), 0, 0);
  Convert();
  auto lines = Lines(ReadBytes(Path("gps.TXT")));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "Datum,North America 1983,GRS 80,0,-1.6E-7,0,0,0");
  EXPECT_EQ(lines[2].rfind("WP,DMS,1,45.300000000,-93.150000000,", 0), 0u) << lines[2];

  window->txtTargetFile.SetText(Path("gps"));
  ui.BoxAnswers.push_back(BoxAnswer::kNo);
  ui.Boxes.clear();
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Change File Name?");
  EXPECT_FALSE(std::filesystem::exists(Path("gps.txt")));

  state.BatchMode = BatchKind::kQuietBatch;  // no question: the name just gets ".txt"
  Convert();
  EXPECT_TRUE(std::filesystem::exists(Path("gps.txt")));
  EXPECT_EQ(window->txtTargetFile.Text(), Path("gps.txt"));
}

TEST_F(RunLoop, EndingsWithoutTouchingFiles) {
  // The editor cancelled.
  const std::string in = File("in.csv", "45.3,93.15,A,1\r\n");
  Setup(1, 1, in, Path("out.csv"), 0, 3);
  ui.ModalActions.push_back([](ModalWindow, WindowModel* m) { static_cast<frmTrevoComDel*>(m)->btnCancel.Click(); });
  Convert();
  EXPECT_FALSE(std::filesystem::exists(Path("out.csv")));
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kEndedQuietly);

  // No user-defined project chosen (the project lies on NAD27: only the
  // datum note is shown).
  window->txtSourceProjection.SetText("263");
  Convert();
  EXPECT_FALSE(std::filesystem::exists(Path("out.csv")));
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kEndedQuietly);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Style, BoxStyle::kInformation);
}

TEST_F(RunLoop, FileFaultsEndTheJobAndKeepWhatWasThere) {
  // A source that cannot be read never replaces the target.
  File("out.csv", "precious\r\n");
  Setup(1, 1, Path("missing.csv"), Path("out.csv"), 0, 3);
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Source File");
  EXPECT_NE(ui.Boxes[0].Text.find("missing.csv"), std::string::npos);
  EXPECT_EQ(ReadBytes(Path("out.csv")), "precious\r\n");

  // A target that cannot be created.
  ui.Boxes.clear();
  window->txtSourceFile.SetText(File("in.csv", "45.3,93.15,A,1\r\n"));
  window->txtTargetFile.SetText(Path("no/such/folder/out.csv"));
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Target File");

  // A full disk: no "Output File Written", and batch mode keeps the text.
  ui.Boxes.clear();
  window->txtTargetFile.SetText("/dev/full");
  window->ChkSuppress.SetValue(true);
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Target File");
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kFailed);
  state.BatchMode = BatchKind::kQuietBatch;
  ui.Boxes.clear();
  Convert();
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_NE(state.ErrorMessage.find("/dev/full"), std::string::npos);
}

TEST_F(RunLoop, AReportThatCannotBeOpenedIsToldAndTheJobGoesOn) {
  SetupFileJob("45.3,93.15,A,1\r\n");
  window->txtPrintFile.SetText(Path("no/such/report.rpt"));
  Convert();
  ASSERT_GE(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, kReportFileErrorTitle);
  EXPECT_EQ(Lines(ReadBytes(Path("out.csv"))).size(), 2u);
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted);

  // No printer: said once; the conversion goes on.
  ui.Boxes.clear();
  window->txtPrintFile.SetText(Path("report.rpt"));
  window->chkPrint.SetValue(true);
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, kPrinterErrorTitle);
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted);
}

// The user closes the program after the second point.
class ClosingUi : public FakeUi {
 public:
  bool JobCancelled() override { return ++asked >= 2; }
  bool ClosingProgram() override { return asked >= 2; }
  int asked = 0;
};

TEST(RunLoopCancel, ClosingDuringAJobStopsItQuietly) {
  TempDir dir;
  AppState state;
  ClosingUi ui;
  EngineSettings settings;
  settings.CatalogueFile = (ShareDir() / "catalogue.txt").string();
  settings.UserProjectFile = (dir / "project.txt").string();
  state.Engine = CreateEngine("TrevoX.Trvo", settings);
  ASSERT_TRUE(state.Engine);
  SetDefaults(state, "csv");
  frmTrevo window(state, ui);
  window.SetDefaultsWindowSteps();
  DelimitedDefinitions definitions;
  definitions.LoadAtStart(dir / "Trevo.cdf");
  ConvertCommand job(state, window, ui, definitions);
  WriteBytes(dir / "in.csv", TenPoints());
  state.Job.SourceFile = (dir / "in.csv").string();
  state.Job.TargetFile = (dir / "out.csv").string();
  window.btnSourceEnglish.SetValue(true);
  window.btnTargetEnglish.SetValue(true);
  window.lstSourceFormat.SetListIndex(1);
  window.lstTargetFormat.SetListIndex(1);
  window.txtSourceProjection.SetText("0");
  window.txtTargetProjection.SetText("3");
  window.txtPrintFile.SetText((dir / "report.rpt").string());
  window.Shown = true;
  job.cmdExecute_Click();
  EXPECT_EQ(job.LastOutcome(), ConvertCommand::Outcome::kCancelled);
  // The target was never finished: what was converted is kept beside it.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.csv"));
  EXPECT_EQ(Lines(ReadBytes(dir / "out.csv.partial")).size(), 3u);  // tag and the two points converted
  EXPECT_TRUE(ui.Boxes.empty());  // no result grid, no "Output File Written", no box as the program closes
  EXPECT_EQ(std::count(ui.Modals.begin(), ui.Modals.end(), ModalWindow::kResultGrid), 0);
}

TEST_F(RunLoop, MissingGridRefusesTheJobOnce) {
  EngineSettings settings;
  settings.CatalogueFile = (ShareDir() / "catalogue.txt").string();
  settings.GridFile = Path("no-grid.tif");
  settings.UserProjectFile = Path("project.txt");
  state.Engine = CreateEngine("TrevoX.Trvo", settings);
  ASSERT_TRUE(state.Engine);
  Setup(1, 1, File("in.csv", TenPoints()), Path("out.csv"), 0, 103);
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 2u);  // the datum note, then one refusal
  EXPECT_NE(ui.Boxes[1].Text.find("NADCON"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Path("out.csv")));
}

}  // namespace
}  // namespace trevo::test

namespace trevo::test {
namespace {

// Told to quit (SIGTERM) in the middle of an unattended job, on one thread
// and on several, from a delimited and an 80-column source whose points are
// all plain: the job stops, keeps the old target, and its partial file
// holds the first points of the whole output, as many as it says it
// converted. Each job arms the signal afresh and leaves it as it found it.
class StopSignal : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    if (HasFatalFailure()) return;
    state.BatchMode = BatchKind::kQuietBatch;
    window->ChkSuppress.SetValue(true);
  }
  void Job(int src, const std::string& in, int sp, int tp, const std::string& out, uint16_t threads, int tgt = 1) {
    window->Shown = false;
    Setup(src, tgt, in, Path(out), sp, tp);
    window->txtSourceFile.SetText(in);
    window->txtTargetFile.SetText(Path(out));
    state.Threads = threads;
    job->Diagnostics = [this](const std::string& line) { diagnostics.push_back(line); };
    diagnostics.clear();
    Convert();
  }
  std::vector<std::string> diagnostics;
};

struct sigaction TermAction() {
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  return now;
}

TEST_F(StopSignal, AJobToldToQuitStopsOnEveryLoop) {
  std::string points;
  for (int i = 1; i <= 20000; ++i)
    points += "45." + std::to_string(10 + i % 50) + std::to_string(10 + i / 50 % 50) + ",93." +
              std::to_string(10 + i / 7 % 50) + std::to_string(10 + i % 50) + ",P" + std::to_string(i) + "," +
              std::to_string(i) + ",100\r\n";
  const std::string csv = File("in.csv", points);
  Job(1, csv, 0, 3, "in.ucc", 1, 2);
  const struct {
    const char* name;
    int src;
    std::string in;
    int sp, tp;
  } cases[] = {{"delimited", 1, csv, 0, 3}, {"80-column", 2, Path("in.ucc"), 3, 0}};
  const auto before = TermAction().sa_handler;
  for (const auto& c : cases) {
    Job(c.src, c.in, c.sp, c.tp, "whole.csv", 1);
    const std::string whole = ReadBytes(Path("whole.csv"));
    ASSERT_EQ(Lines(whole).size(), 20001u) << c.name;
    for (const uint16_t threads : {uint16_t{1}, uint16_t{8}}) {
      SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(threads) + " threads");
      File("out.csv", "precious\r\n");
      std::filesystem::remove(Path("out.csv.partial"));
      ui.CancelQuestions = 0;
      ui.CancelAsked = [](int question) {
        if (question == 3) std::raise(SIGTERM);
        return false;
      };
      Job(c.src, c.in, c.sp, c.tp, "out.csv", threads);
      ui.CancelAsked = nullptr;
      EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCancelled);
      EXPECT_TRUE(state.LastJob.Stopped);
      EXPECT_EQ(ReadBytes(Path("out.csv")), "precious\r\n");
      const std::string partial = ReadBytes(Path("out.csv.partial"));
      const std::size_t records = Lines(partial).size() - 1;
      EXPECT_GT(records, 0u);
      EXPECT_LT(records, 20000u);
      EXPECT_EQ(whole.compare(0, partial.size(), partial), 0) << "the partial file is no start of the output";
      EXPECT_EQ(state.LastJob.Converted, static_cast<int64_t>(records));
      ASSERT_FALSE(diagnostics.empty());
      EXPECT_EQ(diagnostics.back(), GroupedInteger(static_cast<int64_t>(records)) + " of " +
                                        GroupedInteger(static_cast<int64_t>(records)) +
                                        " points converted before the job ended");
      EXPECT_EQ(state.LastJob.BlockThreads, unsigned{threads});
      // The signal is no longer caught, and the flag is down for the next job.
      EXPECT_EQ(TermAction().sa_handler, before);
      EXPECT_FALSE(StopSignalled());
    }
  }
}

}  // namespace
}  // namespace trevo::test
