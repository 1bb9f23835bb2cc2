// What a job does to the files around it when it fails, is stopped, or meets
// points it cannot convert: the old target stays as it was, what was
// converted is kept beside it, and nothing is hidden.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <csignal>

#include "core/stopsignal.h"
#include "core/targetfile.h"
#include "job/job_fixture.h"

namespace trevo::test {
namespace {

// Ten NAD83 lat/long points; those numbered in bad lie far outside the state.
std::string Points(const std::vector<int>& bad) {
  std::string s;
  for (int i = 1; i <= 10; ++i) {
    bool outside = false;
    for (int b : bad) outside |= b == i;
    s += (outside ? "60.0" : "45." + std::to_string(10 + i)) + ",93.15,P" + std::to_string(i) + ",\r\n";
  }
  return s;
}

class FileSafety : public JobTest {
 protected:
  void SetupJob(const std::string& bytes, const std::string& target = "out.csv") {
    Setup(1, 1, File("in.csv", bytes), Path(target), 0, 3);
  }
  std::vector<std::string> Diagnostics;
  void Batch() {
    state.BatchMode = BatchKind::kQuietBatch;
    window->ChkSuppress.SetValue(true);
    job->Diagnostics = [this](const std::string& line) { Diagnostics.push_back(line); };
  }
};

TEST_F(FileSafety, AStoppedJobLeavesTheOldTargetAndKeepsItsPointsBeside) {
  File("out.csv", "precious\r\n");
  SetupJob(Points({2, 5}));
  ui.PointFailureAnswers = {PointFailureChoice::kGoOn, PointFailureChoice::kStop};
  Convert();
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCancelled);
  EXPECT_EQ(ReadBytes(Path("out.csv")), "precious\r\n");
  // Tag and points 1, 3 and 4: the loop stops at the second failure.
  EXPECT_EQ(Lines(ReadBytes(Path("out.csv.partial"))).size(), 4u);
  ASSERT_EQ(ui.PointFailureOffers, (std::vector<bool>{false, true}));
  EXPECT_EQ(ui.Boxes[0].Title, "TrevoX Conversion Error");
  EXPECT_EQ(ui.Boxes[0].Text.rfind("Line 2, point 2 \"P2\":\r\n", 0), 0u) << ui.Boxes[0].Text;
  EXPECT_EQ(ui.Boxes.back().Title, "Job Stopped");
  EXPECT_NE(ui.Boxes.back().Text.find("out.csv.partial"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Path(".out.csv.trevo-lock")));
}

TEST_F(FileSafety, AStoppedJobNeverReplacesAnEarlierPartialFile) {
  File("out.csv", "precious\r\n");
  File("out.csv.partial", "kept from the last stopped job\r\n");
  SetupJob(Points({2, 5}));
  ui.PointFailureAnswers = {PointFailureChoice::kGoOn, PointFailureChoice::kStop};
  Convert();
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCancelled);
  EXPECT_EQ(ReadBytes(Path("out.csv.partial")), "kept from the last stopped job\r\n");
  EXPECT_EQ(Lines(ReadBytes(Path("out.csv.partial.1"))).size(), 4u);
  EXPECT_NE(ui.Boxes.back().Text.find("are in \"" + Path("out.csv.partial.1") + "\""), std::string::npos)
      << ui.Boxes.back().Text;
}

// A job that writes no point leaves an existing target byte for byte, and
// keeps no partial file: a source with nothing to convert, and a job stopped
// before its first point.
TEST_F(FileSafety, AJobThatWritesNoPointLeavesTheOldTarget) {
  File("out.csv", "precious\r\n");
  SetupJob("");
  window->ChkSuppress.SetValue(true);
  Convert();
  EXPECT_EQ(ReadBytes(Path("out.csv")), "precious\r\n");
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Finished");
  EXPECT_EQ(ui.Boxes[0].Text, "The target file was not changed.");

  ui.Boxes.clear();
  SetupJob(Points({1, 2}));
  ui.PointFailureAnswers = {PointFailureChoice::kGoOn, PointFailureChoice::kStop};
  Convert();
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCancelled);
  EXPECT_EQ(ReadBytes(Path("out.csv")), "precious\r\n");
  EXPECT_FALSE(std::filesystem::exists(Path("out.csv.partial")));
  ASSERT_FALSE(ui.Boxes.empty());
  EXPECT_EQ(ui.Boxes.back().Text, "The job was stopped before the end of the source.\r\nThe target file was not changed.");
}

TEST_F(FileSafety, ConvertTheRestShowsNoMoreBoxesAndCountsTheLoss) {
  SetupJob(Points({2, 5, 8}));
  window->ChkSuppress.SetValue(true);
  ui.PointFailureAnswers = {PointFailureChoice::kGoOn, PointFailureChoice::kConvertRest};
  Convert();
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted);
  EXPECT_EQ(ui.PointFailureOffers.size(), 2u);
  EXPECT_EQ(Lines(ReadBytes(Path("out.csv"))).size(), 8u);
  EXPECT_FALSE(std::filesystem::exists(Path("out.csv.partial")));
  ASSERT_EQ(ui.Boxes.back().Title, "Finished");
  // Without the grid, the box names them.
  EXPECT_EQ(ui.Boxes.back().Text,
            "Output File Written\r\n\r\n3 of 10 points were not converted.\r\n"
            "Line 2, point 2 \"P2\": **** Point Outside The State Of Kestava ****\r\n"
            "Line 5, point 5 \"P5\": **** Point Outside The State Of Kestava ****\r\n"
            "Line 8, point 8 \"P8\": **** Point Outside The State Of Kestava ****");
}

TEST_F(FileSafety, UnattendedRunNamesEveryPointNotWritten) {
  Batch();
  SetupJob("Y,X,Name,Number\r\n" + Points({3}) + ",,EMPTY,77\r\n");
  Convert();
  EXPECT_EQ(state.LastJob.Points, 11);
  EXPECT_EQ(state.LastJob.Converted, 9);
  ASSERT_EQ(Diagnostics.size(), 3u);
  EXPECT_EQ(Diagnostics[0].rfind("line 4, point 3 \"P3\": ", 0), 0u) << Diagnostics[0];
  EXPECT_EQ(Diagnostics[1], "line 12, point 77 \"EMPTY\": no coordinates");
  EXPECT_EQ(Diagnostics[2], "9 of 11 points converted");
}

TEST_F(FileSafety, TheFilesOfAJobMustBeDifferentFiles) {
  const std::string source = File("pts.txt", Points({}));
  // Report and source.
  Setup(1, 1, source, Path("out.csv"), 0, 3);
  window->txtPrintFile.SetText(dir.path().string() + "/./pts.txt");
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Conflicting file names");
  EXPECT_NE(ui.Boxes[0].Text.find("report file is the source"), std::string::npos);
  // Report and target (a target that does not exist yet).
  ui.Boxes.clear();
  window->txtPrintFile.SetText(Path("out.csv"));
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_NE(ui.Boxes[0].Text.find("report file is the target"), std::string::npos);
}

// A job changes no file beside its target but the target and the report:
// not one that is named as the lock of the target or the report once was,
// whichever of the job's files it is.
TEST_F(FileSafety, FilesNamedLikeALockAreNotTheJobsLocks) {
  const struct {
    const char* name;
    const char* source;
    const char* target;
    const char* report;
  } cases[] = {
      {"a report named as the target's lock", "in.csv", "out.csv", "out.csv.lock"},
      {"a target named as the report's lock", "in.csv", "report.rpt.lock", "report.rpt"},
      {"a source named as the target's lock", "out.csv.lock", "out.csv", "report.rpt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    File(c.source, Points({}));
    Setup(1, 1, Path(c.source), Path(c.target), 0, 3);
    window->txtPrintFile.SetText(Path(c.report));
    for (int side = 0; side < 2; ++side)  // the layout editor, for the source and the target
      ui.ModalActions.push_back([](ModalWindow, WindowModel* m) { static_cast<frmTrevoComDel*>(m)->btnDone.Click(); });
    ui.ModalActions.push_back(nullptr);  // the result grid
    Convert();
    EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted);
    EXPECT_EQ(ReadBytes(Path(c.source)), Points({}));
    EXPECT_EQ(Lines(ReadBytes(Path(c.target))).size(), 11u);
    EXPECT_NE(ReadBytes(Path(c.report)).find("P10"), std::string::npos);
  }
}

TEST_F(FileSafety, ATargetThroughALinkIsLockedWhereTheLinkPoints) {
  File("t.csv", "precious\r\n");
  std::filesystem::create_symlink(Path("t.csv"), Path("l.csv"));
  JobLock other;
  ASSERT_EQ(other.Acquire(Path("t.csv")), JobLock::Result::kHeld);
  SetupJob(Points({}), "l.csv");
  Convert();
  ASSERT_FALSE(ui.Boxes.empty());
  EXPECT_NE(ui.Boxes[0].Text.find("is in use: another Trevo job is writing it"), std::string::npos)
      << ui.Boxes[0].Text;
  EXPECT_EQ(ReadBytes(Path("t.csv")), "precious\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(Path("l.csv")));
}

TEST_F(FileSafety, ALockLeftByAKilledJobIsTakenOverWithItsTemporaryFile) {
  File("out.csv", "precious\r\n");
  File(".out.csv.trevo-lock", "Trevo job lock\npid 999999\ntemporary .out.csv.Ab12Cd\n");
  File(".out.csv.Ab12Cd", "the killed job's points\r\n");
  File(".out.csv.Zz99Zz", "not named by the lock\r\n");
  Batch();
  SetupJob(Points({}));
  Convert();
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted);
  EXPECT_EQ(Lines(ReadBytes(Path("out.csv"))).size(), 11u);
  EXPECT_FALSE(std::filesystem::exists(Path(".out.csv.Ab12Cd")));
  EXPECT_EQ(ReadBytes(Path(".out.csv.Zz99Zz")), "not named by the lock\r\n");
  EXPECT_FALSE(std::filesystem::exists(Path(".out.csv.trevo-lock")));
}

TEST_F(FileSafety, AFileInThePlaceOfTheLockIsLeftAndTheJobRefused) {
  File("out.csv", "precious\r\n");
  File(".out.csv.trevo-lock", "my notes\r\n");
  SetupJob(Points({}));
  Convert();
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kFailed);
  ASSERT_FALSE(ui.Boxes.empty());
  EXPECT_EQ(ui.Boxes[0].Title, "Target File");
  EXPECT_EQ(ui.Boxes[0].Text, "The target file \"" + Path("out.csv") + "\" cannot be written: Trevo keeps its lock in \"" +
                                  Path(".out.csv.trevo-lock") +
                                  "\", and the file of that name is not a Trevo lock. Move or rename that file, or "
                                  "choose another target file.");
  EXPECT_EQ(ReadBytes(Path(".out.csv.trevo-lock")), "my notes\r\n");
  EXPECT_EQ(ReadBytes(Path("out.csv")), "precious\r\n");
}

TEST_F(FileSafety, TheWaypointsNameIsCheckedAfterItsTxtIsAdded) {
  // Waypoints+ adds ".txt": "pts" would become the source "pts.txt".
  const std::string source = File("pts.txt", Points({}));
  Setup(1, 13, source, Path("pts"), 0, 0);
  Convert();
  ASSERT_FALSE(ui.Boxes.empty());
  EXPECT_EQ(ui.BoxTitles().back(), "Conflicting file names") << ui.Boxes.back().Text;
  EXPECT_EQ(ReadBytes(source), Points({}));
}

TEST_F(FileSafety, ATargetAnotherJobIsWritingIsRefused) {
  File("out.csv", "precious\r\n");
  JobLock other;
  ASSERT_EQ(other.Acquire(Path("out.csv")), JobLock::Result::kHeld);
  SetupJob(Points({}));
  Convert();
  ASSERT_FALSE(ui.Boxes.empty());
  EXPECT_EQ(ui.Boxes[0].Title, "Target File");
  EXPECT_NE(ui.Boxes[0].Text.find("in use"), std::string::npos);
  EXPECT_EQ(ReadBytes(Path("out.csv")), "precious\r\n");
  other.Release();
  ui.Boxes.clear();
  Convert();
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted);
  EXPECT_EQ(Lines(ReadBytes(Path("out.csv"))).size(), 11u);
}

TEST_F(FileSafety, AReportInUseIsToldAndTheJobRunsWithoutIt) {
  JobLock other;
  ASSERT_EQ(other.Acquire(Path("report.rpt")), JobLock::Result::kHeld);
  SetupJob(Points({}));
  for (int side = 0; side < 2; ++side) {  // the layout editor, for the source and the target
    ui.ModalActions.push_back([](ModalWindow, WindowModel* m) { static_cast<frmTrevoComDel*>(m)->btnDone.Click(); });
  }
  ui.ModalActions.push_back(nullptr);  // the result grid
  Convert();
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted);
  ASSERT_FALSE(ui.Boxes.empty());
  EXPECT_NE(ui.Boxes[0].Text.find("in use by another Trevo job"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Path("report.rpt")));
}

TEST_F(FileSafety, LineEndsAndAByteOrderMarkLoseNoPoint) {
  Batch();
  for (const std::string& bytes : {std::string("45.11,93.15,A,1\n45.12,93.15,B,2\n45.13,93.15,C,3"),
                                   std::string("45.11,93.15,A,1\r45.12,93.15,B,2\r45.13,93.15,C,3\r"),
                                   std::string("\xEF\xBB\xBF" "45.11,93.15,A,1\r\n45.12,93.15,B,2\r\n45.13,93.15,C,3\r\n")}) {
    Diagnostics.clear();
    SetupJob(bytes);
    Convert();
    EXPECT_EQ(Lines(ReadBytes(Path("out.csv"))).size(), 4u);
    EXPECT_EQ(Diagnostics, (std::vector<std::string>{"3 of 3 points converted"}));
  }
}

// The program told to quit (SIGTERM) while an unattended job runs: the job
// stops after its current point, keeps the old target and its points beside
// it, and says so; start-up then ends with status 1 (LastJob.Stopped).
class QuittingUi : public FakeUi {
 public:
  bool JobCancelled() override {
    if (++asked == 2) std::raise(SIGTERM);
    return false;
  }
  int asked = 0;
};

TEST(QuitSignal, AJobToldToQuitStopsAndSaysSo) {
  TempDir dir;
  AppState state;
  QuittingUi ui;
  EngineSettings settings;
  settings.CatalogueFile = (ShareDir() / "catalogue.txt").string();
  settings.UserProjectFile = (dir / "project.txt").string();
  state.Engine = CreateEngine("TrevoX.Trvo", settings);
  ASSERT_TRUE(state.Engine);
  SetDefaults(state, "csv");
  state.BatchMode = BatchKind::kQuietBatch;
  state.Threads = 1;
  frmTrevo window(state, ui);
  window.SetDefaultsWindowSteps();
  window.ChkSuppress.SetValue(true);
  DelimitedDefinitions definitions;
  definitions.LoadAtStart(dir / "Trevo.cdf");
  ConvertCommand job(state, window, ui, definitions);
  job.Diagnostics = [](const std::string&) {};
  WriteBytes(dir / "in.csv", Points({}));
  WriteBytes(dir / "out.csv", "precious\r\n");
  state.Job.SourceFile = (dir / "in.csv").string();
  state.Job.TargetFile = (dir / "out.csv").string();
  window.btnSourceEnglish.SetValue(true);
  window.btnTargetEnglish.SetValue(true);
  window.lstSourceFormat.SetListIndex(1);
  window.lstTargetFormat.SetListIndex(1);
  window.txtSourceProjection.SetText("0");
  window.txtTargetProjection.SetText("3");
  job.cmdExecute_Click();
  EXPECT_FALSE(StopSignalled());  // the next job starts afresh
  EXPECT_EQ(job.LastOutcome(), ConvertCommand::Outcome::kCancelled);
  EXPECT_TRUE(state.LastJob.Stopped);
  EXPECT_EQ(ReadBytes(dir / "out.csv"), "precious\r\n");
  EXPECT_EQ(Lines(ReadBytes(dir / "out.csv.partial")).size(), 3u);  // tag and two points
  EXPECT_NE(state.ErrorMessage.find("stopped before the end"), std::string::npos) << state.ErrorMessage;
}

}  // namespace
}  // namespace trevo::test
