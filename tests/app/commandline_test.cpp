// The command line: words rebuilt from the shell, options applied through the
// window's rules, and the checks' messages.

#include <gtest/gtest.h>

#include <memory>

#include "app/commandline.h"
#include "support/testsupport.h"
#include "ui/fake_engine.h"
#include "ui/fake_ui.h"
#include "ui/frmtrevo.h"

namespace trevo::test {
namespace {

struct WordsCase {
  std::vector<std::string> args;
  const char* line;
};

TEST(BuildCommandLine, PutsWordsWithBlanksBackBetweenQuotes) {
  const WordsCase cases[] = {
      {{}, ""},
      {{"in.csv", "out.csv", "-SF2"}, "in.csv out.csv -SF2"},
      {{"my file.csv", "-B"}, "\"my file.csv\" -B"},
      {{"-Rmy report.rpt"}, "-R\"my report.rpt\""},
      {{"-rJob 1.rpt", "-Q"}, "-r\"Job 1.rpt\" -Q"},
      {{" padded "}, "\" padded \""},
      {{"a \"b\".csv", "x\"y.csv", "-R\"r 1\".rpt"}, "\"a \"\"b\"\".csv\" \"x\"\"y.csv\" -R\"\"\"r 1\"\".rpt\""},
  };
  for (const WordsCase& c : cases) EXPECT_EQ(BuildCommandLine(c.args), c.line);
}

TEST(AsksForHelp, OnlyAsAWordOfItsOwnInEitherCase) {
  EXPECT_TRUE(AsksForHelp("-h"));
  EXPECT_TRUE(AsksForHelp("in.csv -SF2 -H"));
  EXPECT_TRUE(AsksForHelp("-h in.csv"));
  EXPECT_FALSE(AsksForHelp("\"/data/old-Help/in.csv\" out.csv -Q"));
  EXPECT_FALSE(AsksForHelp("site-harbor/in.csv out-h.csv -SF2 -Q"));
  EXPECT_FALSE(AsksForHelp("-R\"a -h b.rpt\" -Rx-h.rpt"));
  EXPECT_FALSE(AsksForHelp(BuildCommandLine({"a \"q\" -h b.csv"})));
  EXPECT_FALSE(AsksForHelp("in.csv out.csv -SF2 -Q"));
}

TEST(PeekBatchMode, FollowsTheParseWithoutAWindow) {
  EXPECT_EQ(PeekBatchMode(""), BatchKind::kInteractive);
  EXPECT_EQ(PeekBatchMode("in.csv out.csv -SF2"), BatchKind::kInteractive);
  EXPECT_EQ(PeekBatchMode("in.csv -q"), BatchKind::kQuietBatch);
  EXPECT_EQ(PeekBatchMode("-B in.csv"), BatchKind::kBatch);
  EXPECT_EQ(PeekBatchMode("-Q -B"), BatchKind::kBatch);                 // the last one counts
  EXPECT_EQ(PeekBatchMode("\"my -Q file.csv\" -B"), BatchKind::kBatch);  // inside a quoted name
  EXPECT_EQ(PeekBatchMode("-R\"a -Q b.rpt\""), BatchKind::kInteractive);
  EXPECT_EQ(PeekBatchMode("-SQ"), BatchKind::kInteractive);                    // a sub-letter, not quiet
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir / "in.csv", "1,2,3\r\n");
    WriteBytes(dir / "my file.csv", "1,2,3\r\n");
    SetDefaults(state, "ARD1~csv");
    state.Engine = engine;
    window = std::make_unique<frmTrevo>(state, ui);
    window->SetDefaultsWindowSteps();
  }

  // Parses and checks a command line given as the shell's words; "@" at the
  // start of a word stands for the test's folder.
  bool Run(std::vector<std::string> words) {
    for (std::string& w : words) {
      if (!w.empty() && w[0] == '@') w = (dir / w.substr(1)).string();
    }
    state.CommandLine = BuildCommandLine(words);
    const ParseNotes notes = ParseCommandLine(state, *window);
    return CheckCommandLine(state, *window, notes);
  }

  std::string In() const { return (dir / "in.csv").string(); }

  TempDir dir;
  AppState state;
  FakeUi ui;
  std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
  std::unique_ptr<frmTrevo> window;
};

TEST_F(CommandLine, FullUnattendedJobPasses) {
  EXPECT_FALSE(Run({"@in.csv", "@out.csv", "-SF2", "-TF3", "-SP1", "-TP104", "-SUE", "-tum",
                    "-A3", "-Y07", "-Q"}));
  const JobSettings& job = state.Job;
  EXPECT_EQ(state.ErrorMessage, "");
  EXPECT_EQ(state.BatchMode, BatchKind::kQuietBatch);
  EXPECT_EQ(job.SourceFile, In());
  EXPECT_EQ(job.TargetFile, (dir / "out.csv").string());
  EXPECT_EQ(job.SourceFormat, 1);
  EXPECT_EQ(job.TargetFormat, 2);
  EXPECT_EQ(job.SourceProjection, 0);
  EXPECT_EQ(job.TargetProjection, 103);
  EXPECT_EQ(job.Accuracy, 2);
  EXPECT_TRUE(job.AdjustmentYear.Y2007);
  EXPECT_TRUE(job.SourceNameGiven);
  EXPECT_TRUE(job.TargetNameGiven);
  EXPECT_EQ(window->lstSourceFormat.ListIndex(), 1);
  EXPECT_EQ(window->lstTargetFormat.ListIndex(), 2);
  EXPECT_EQ(window->lstAccuracy.ListIndex(), 2);
  EXPECT_TRUE(window->btnSourceEnglish.Value());
  EXPECT_TRUE(window->btnTargetMetric.Value());
  EXPECT_TRUE(window->adj07btn.Value());
  EXPECT_EQ(window->txtSourceFile.Text(), In());
  EXPECT_EQ(state.DialogFolder, dir.path().string());
  EXPECT_TRUE(ui.OpenRequests.empty());
  EXPECT_TRUE(ui.SaveRequests.empty());
}

// -V is a letter of the ordinary parse, in either case; "--version" is a
// word the parse never sees (start-up answers it first).
TEST_F(CommandLine, VerboseFactorsLetter) {
  EXPECT_FALSE(Run({"@in.csv", "@out.csv", "-SF2", "-TF2", "-SP1", "-TP4", "-SUE", "-TUE", "-Q"}));
  EXPECT_FALSE(state.FactorsVerbose);
  EXPECT_FALSE(Run({"@in.csv", "@out.csv", "-SF2", "-TF2", "-SP1", "-TP4", "-SUE", "-TUE", "-v", "-Q"}));
  EXPECT_TRUE(state.FactorsVerbose);
  EXPECT_TRUE(AsksForVersion({"in.csv", "--version"}));
  EXPECT_FALSE(AsksForVersion({"--versions", "-V", "x--version"}));
}

TEST_F(CommandLine, QuotedNameWithBlanksStaysOneName) {
  EXPECT_FALSE(Run({"@my file.csv", "@out file.csv", "-SF2", "-TF2", "-SP1", "-TP2", "-SUE",
                    "-TUE", "-B"}));
  EXPECT_EQ(state.Job.SourceFile, (dir / "my file.csv").string());
  EXPECT_EQ(state.Job.TargetFile, (dir / "out file.csv").string());
}

TEST_F(CommandLine, NamesWithQuotesAndBlanksStayOneName) {
  WriteBytes(dir / "the \"old\" points.csv", "1,2,3\r\n");
  EXPECT_FALSE(Run({"@the \"old\" points.csv", "@a\"b.csv", "-R@r \"1\".rpt", "-SF2", "-TF2",
                    "-SP1", "-TP2", "-SUE", "-TUE", "-B"}))
      << state.ErrorMessage;
  EXPECT_EQ(state.Job.SourceFile, (dir / "the \"old\" points.csv").string());
  EXPECT_EQ(state.Job.TargetFile, (dir / "a\"b.csv").string());
  EXPECT_EQ(state.Job.ReportFile, "@r \"1\".rpt");
}

TEST_F(CommandLine, UnclosedQuoteTakesTheRestAsTheName) {
  state.CommandLine = "\"" + In() + " -SF2";
  ParseCommandLine(state, *window);
  EXPECT_EQ(state.Job.SourceFile, In() + " -SF2");
  EXPECT_EQ(state.Job.SourceFormat, -1);
}

TEST_F(CommandLine, BlankAfterANumericOptionGivesTheNumberAndAName) {
  state.CommandLine = "-SP 5 -TP1 2file";
  ParseCommandLine(state, *window);
  EXPECT_EQ(state.Job.SourceProjection, 4);
  EXPECT_EQ(state.Job.SourceFile, "5");
  // A following word beginning with digits joins the number, and is a name.
  EXPECT_EQ(state.Job.TargetProjection, 11);
  EXPECT_EQ(state.Job.TargetFile, "2file");
}

struct YearCase {
  const char* option;
  int year;
};

TEST_F(CommandLine, AdjustmentYearCodes) {
  const YearCase cases[] = {{"-Y8", 1986},   {"-Y86", 1986}, {"-Y1986", 1986}, {"-Y9", 1996},
                            {"-Y96", 1996},  {"-Y0", 2007},  {"-Y07", 2007},   {"-Y2007", 2007},
                            {"-Y1", 2011},   {"-Y11", 2011}, {"-y2011", 2011}, {"-Y5", 0},
                            {"-Y2008", 0},   {"-Y", 0}};
  for (const YearCase& c : cases) {
    SetUp();
    Run({c.option, "-SUE"});
    const AdjustmentYears& y = state.Job.AdjustmentYear;
    EXPECT_EQ(y.Y1986, c.year == 1986) << c.option;
    EXPECT_EQ(y.Y1996, c.year == 1996) << c.option;
    EXPECT_EQ(y.Y2007, c.year == 2007) << c.option;
    EXPECT_EQ(y.Y2011, c.year == 2011) << c.option;
    EXPECT_EQ(window->adj07btn.Value(), c.year == 2007) << c.option;
  }
}

TEST_F(CommandLine, LatLongForm) {
  Run({"-F4"});
  EXPECT_TRUE(window->btnDD.Value());
  EXPECT_TRUE(state.Job.LatLongFormEnabled);
  SetUp();
  Run({"-F2"});
  EXPECT_TRUE(window->btnDMS.Value());
  EXPECT_FALSE(state.Job.LatLongFormEnabled);
  SetUp();
  Run({"-F5", "-SUE"});
  EXPECT_TRUE(window->btnDM.Value());
  EXPECT_TRUE(state.Job.LatLongFormEnabled);
}

TEST_F(CommandLine, ReportFileNameReplacesTheDefault) {
  window->ChkSuppress.SetValue(true);
  Run({"-Rmy report.rpt", "@in.csv"});
  EXPECT_EQ(state.Job.ReportFile, "my report.rpt");
  EXPECT_EQ(window->txtPrintFile.Text(), "my report.rpt");
  EXPECT_FALSE(window->ChkSuppress.Value());
  EXPECT_EQ(state.Job.SourceFile, In());
}

TEST_F(CommandLine, BatchOptionsSwitchPrintingOff) {
  window->chkPrint.SetValue(true);
  Run({"-B"});
  EXPECT_FALSE(window->chkPrint.Value());
  EXPECT_EQ(state.BatchMode, BatchKind::kBatch);
}

TEST_F(CommandLine, FormatBeforeTheFileNamesOpensTheDialog) {
  EXPECT_TRUE(Run({"-SF2", "@in.csv", "@out.csv", "-TF2", "-SP1", "-TP2", "-SUE", "-TUE", "-Q"}));
  EXPECT_EQ(state.ErrorMessage, "The File Names Must Come Before -SF and -TF.");
  EXPECT_EQ(ui.OpenRequests.size(), 1u);
  // The cancelled dialog left no item, though the setting holds the number.
  EXPECT_EQ(window->lstSourceFormat.ListIndex(), -1);
  EXPECT_EQ(state.Job.SourceFormat, 1);
}

TEST_F(CommandLine, DatabaseBatchSourceIsRefusedAlone) {
  EXPECT_TRUE(Run({"@nofile.txt", "-SF10", "-B"}));
  EXPECT_EQ(state.ErrorMessage,
            "Ardel Specific Batch Files for Database Applications\r\n"
            "cannot be run automatically from the command line.");
  EXPECT_TRUE(state.Job.BatchJobMode);
}

TEST_F(CommandLine, OutOfRangeNumbersAreReportedNeverFatal) {
  EXPECT_TRUE(Run({"@in.csv", "out", "-SF70000", "-TF-99999999", "-SP99999999", "-TP1e30",
                   "-A9", "-SUE", "-TUE"}));
  EXPECT_EQ(state.ErrorMessage,
            "Improper Source File Format Was Specified.\r\n"
            "Target File Format Was Not Specified.\r\n"
            "Improper Source Projection Was Specified.\r\n"
            "Improper Target Projection Was Specified.\r\n"
            "Improper Rounding Was Specified.");
  EXPECT_EQ(state.Job.Accuracy, 0);
  EXPECT_EQ(window->lstSourceFormat.ListIndex(), -1);
}

struct CheckCase {
  const char* name;
  std::vector<std::string> words;
  const char* messages;
};

class CheckMessages : public CommandLine, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckMessages, InTheOrderOfTheChecks) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(Run(c.words), *c.messages != '\0');
  EXPECT_EQ(state.ErrorMessage, c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckMessages,
    ::testing::Values(
        CheckCase{"MissingSourceFile",
                  {"@nofile.csv", "out", "-SF2", "-TF2", "-SP1", "-TP2", "-SUE", "-TUE", "-Q"},
                  "Source File Does Not Exist."},
        CheckCase{"NothingGiven",
                  {"-Q"},
                  "Source File Was Not Specified.\r\nTarget File Was Not Specified.\r\n"
                  "Source File Units Were Not Specified.\r\n"
                  "Target File Units Were Not Specified.\r\n"
                  "Source File Format Was Not Specified.\r\n"
                  "Target File Format Was Not Specified.\r\n"
                  "Source File Projection Was Not Specified.\r\n"
                  "Target File Projection Was Not Specified."},
        CheckCase{"KeyboardAndScreenInBatch",
                  {"@in.csv", "out", "-SF1", "-TF1", "-SP1", "-TP2", "-SUE", "-TUE", "-B"},
                  "Batch Mode Data Source Cannot Be Keyboard.\r\n"
                  "Batch Mode Data Target Cannot Be Screen."},
        CheckCase{"CsvSourceInBatch",
                  {"@in.csv", "out", "-SF14", "-TF2", "-SP1", "-TP2", "-SUE", "-TUE", "-Q"},
                  "Batch Mode Data Source Cannot Be a CSV File."},
        CheckCase{"UserDefinedInBatch",
                  {"@in.csv", "out", "-SF2", "-TF2", "-SP264", "-TP264", "-SUE", "-TUE", "-Q"},
                  "Batch Mode Source Projection Cannot Be User Defined.\r\n"
                  "Batch Mode Target Projection Cannot Be User Defined."},
        CheckCase{"UserDefinedInteractive",
                  {"@in.csv", "out", "-SF2", "-TF2", "-SP264", "-TP269", "-SUE", "-TUE"},
                  ""},
        CheckCase{"ImproperProjections",
                  {"@in.csv", "out", "-SF2", "-TF2", "-SP270", "-TP0", "-SUE", "-TUE"},
                  "Improper Source Projection Was Specified.\r\n"
                  "Target File Projection Was Not Specified."},
        CheckCase{"ImproperFormats",
                  {"@in.csv", "out", "-SF99", "-TF99", "-SP1", "-TP2", "-SUE", "-TUE"},
                  "Improper Source File Format Was Specified.\r\n"
                  "Improper Target File Format Was Specified."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CommandLine, PrefilledWindowShowsRefusedValuesAsNotChosen) {
  EXPECT_TRUE(Run({"@in.csv", "@out.csv", "-SF2", "-TF40", "-SP300", "-TP2", "-SUE", "-TUE"}));
  EXPECT_EQ(state.BatchMode, BatchKind::kInteractive);
  EXPECT_EQ(state.Job.SourceProjection, -1);
  EXPECT_EQ(state.Job.TargetFormat, -1);
  EXPECT_EQ(window->lstTargetFormat.ListIndex(), -1);
  EXPECT_EQ(window->lstSourceFormat.ListIndex(), 1);
  EXPECT_EQ(window->txtTargetFile.Text(), (dir / "out.csv").string());
  EXPECT_TRUE(state.Job.TargetNameGiven);
}

}  // namespace
}  // namespace trevo::test
