// Start-up in a temporary home: folders, the seeded definitions file, the
// engine's checks, help, the pre-filled window and the unattended run.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "app/cmdhelp.h"
#include "app/services.h"
#include "app/startup.h"
#include "core/sha256.h"
#include "support/testsupport.h"
#include "ui/batchmode.h"
#include "ui/fake_engine.h"
#include "ui/fake_ui.h"
#include "ui/frmtrevo.h"

namespace trevo::test {
namespace {

namespace fs = std::filesystem;

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "home");
    vars["HOME"] = (dir / "home").string();
    env.ProgramPath = (dir / "bin" / "trevo").string();
    env.GetEnv = [this](const std::string& name) -> std::optional<std::string> {
      auto it = vars.find(name);
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
    env.WriteOut = [this](const std::string& s) { out += s; };
    env.Now.Year = 2026;
    env.Now.Month = 12;
    env.Now.Day = 8;
    services.CreateEngine = [this](AppState&, std::string& reason) -> std::shared_ptr<Engine> {
      ++enginesMade;
      if (!engine) reason = "catalogue missing";
      return engine;
    };
    services.LoadDefinitions = [this](AppState&, Ui&) { ++definitionsLoaded; };
    services.MapSheetList = [](AppState&) { return std::string("ARD1~csv"); };
    services.WireWindow = [this](AppState& s, frmTrevo& w, Ui&) {
      w.ConvertHandler = [this, &s, &w] {
        ++converts;
        converted = s.Job;
        s.LastJob = JobSummary{1, 1, false};  // one point read and written
        reportsDisabled = w.ChkSuppress.Value();
        if (convert) convert(s, w);
      };
    };
    WriteBytes(dir / "in.csv", "1,2,3\r\n");
  }

  StartupResult Start(std::vector<std::string> args) {
    for (std::string& a : args) {
      if (!a.empty() && a[0] == '@') a = (dir / a.substr(1)).string();
    }
    env.Arguments = args;
    window = std::make_unique<frmTrevo>(state, ui);
    return Main(state, *window, ui, env, services);
  }

  fs::path DataFolder() const { return dir / "home" / ".local" / "share" / "QzAppsData"; }

  TempDir dir;
  std::map<std::string, std::string> vars;
  StartupEnvironment env;
  StartupServices services;
  std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
  AppState state;
  FakeUi ui;
  std::unique_ptr<frmTrevo> window;
  std::string out;
  int enginesMade = 0, definitionsLoaded = 0, converts = 0;
  JobSettings converted;
  bool reportsDisabled = false;
  std::function<void(AppState&, frmTrevo&)> convert;
};

TEST_F(Startup, FirstStartCreatesTheDataFolderAndSeedsTheDefinitions) {
  vars["ProgramFiles"] = (dir / "pf").string();
  fs::create_directories(dir / "pf" / "Trevo");
  WriteBytes(dir / "pf" / "Trevo" / "Trevo.cdf", "seed\r\n");
  const StartupResult r = Start({});
  EXPECT_TRUE(r.Interactive);
  EXPECT_EQ(r.ExitStatus, kExitNormal);
  EXPECT_EQ(state.DataFolder, DataFolder().string());
  EXPECT_EQ(ReadBytes(DataFolder() / "Trevo.cdf"), "seed\r\n");
  EXPECT_EQ(state.AppFolder, (dir / "bin").string());
  EXPECT_EQ(definitionsLoaded, 1);
  EXPECT_EQ(state.MapSheetList, "ARD1~csv");
  EXPECT_EQ(engine->Chooser, &ui);
  EXPECT_EQ(window->Caption, "Trevo Version " + ProgramVersionText());
  const std::string report = (DataFolder() / "Trevo12-08-2026.rpt").string();
  EXPECT_EQ(state.Job.ReportFile, report);
  EXPECT_EQ(window->txtPrintFile.Text(), report);
  EXPECT_FALSE(window->ChkSuppress.Value());
  EXPECT_TRUE(window->Shown);
  EXPECT_EQ(ui.MainWindowShown, 1);
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(converts, 0);
}

TEST_F(Startup, EmptyCommandLineGivesKeyboardToScreenInFeet) {
  Start({});
  EXPECT_EQ(window->lstSourceFormat.ListIndex(), 0);
  EXPECT_EQ(window->lstTargetFormat.ListIndex(), 0);
  EXPECT_TRUE(window->btnSourceEnglish.Value());
  EXPECT_TRUE(window->btnTargetEnglish.Value());
  EXPECT_EQ(state.Job.SourceProjection, 0);
  EXPECT_EQ(state.Job.TargetProjection, 1);
  EXPECT_EQ(window->txtSourceName.Text(), "Geographic NAD83");
  EXPECT_EQ(window->txtTargetName.Text(), "UTM Zone 15 NAD83");
  EXPECT_TRUE(window->cmdExecute.Enabled);
  EXPECT_EQ(window->tPNo.Text(), "1");
}

TEST_F(Startup, ExistingDefinitionsAreNeverOverwritten) {
  vars["APPDATA"] = (dir / "appdata").string();
  fs::create_directories(dir / "appdata" / "QzAppsData");
  WriteBytes(dir / "appdata" / "QzAppsData" / "Trevo.cdf", "mine\r\n");
  fs::create_directories(dir / "share" / "trevo");
  WriteBytes(dir / "share" / "trevo" / "Trevo.cdf", "seed\r\n");
  Start({});
  EXPECT_EQ(state.DataFolder, (dir / "appdata" / "QzAppsData").string());
  EXPECT_EQ(ReadBytes(dir / "appdata" / "QzAppsData" / "Trevo.cdf"), "mine\r\n");
}

TEST_F(Startup, SeedComesFromTheShareFolderAndTheXdgDataHomeIsUsed) {
  vars["XDG_DATA_HOME"] = (dir / "xdg").string();
  fs::create_directories(dir / "share" / "trevo");
  WriteBytes(dir / "share" / "trevo" / "Trevo.cdf", "seed\r\n");
  Start({});
  EXPECT_EQ(ReadBytes(dir / "xdg" / "QzAppsData" / "Trevo.cdf"), "seed\r\n");
}

TEST_F(Startup, NoSeedIsNoError) {
  Start({});
  EXPECT_TRUE(fs::is_directory(DataFolder()));
  EXPECT_FALSE(fs::exists(DataFolder() / "Trevo.cdf"));  // the definitions module creates it
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(Startup, EngineThatCannotStartEndsTheProgram) {
  engine.reset();
  const StartupResult r = Start({"@in.csv", "out.csv", "-Q"});
  EXPECT_FALSE(r.Interactive);
  EXPECT_EQ(r.ExitStatus, kExitNoEngine);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Missing Component");
  EXPECT_EQ(ui.Boxes[0].Text.rfind("The TrevoX Object could not be loaded.", 0), 0u);
  EXPECT_NE(ui.Boxes[0].Text.find("catalogue missing"), std::string::npos);
  EXPECT_EQ(ui.Boxes[0].Style, BoxStyle::kOkOnly);
  EXPECT_EQ(ui.MainWindowShown, 0);
  EXPECT_EQ(converts, 0);
}

TEST_F(Startup, OutdatedEngineEndsTheProgram) {
  engine->Version = 102.9;
  const StartupResult r = Start({});
  EXPECT_EQ(r.ExitStatus, kExitNoEngine);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "TrevoX Version Error");
  EXPECT_EQ(ui.Boxes[0].Text,
            "The TrevoX Component is out of date.\r\nRun the newest TrevoX_Install.exe.");
  EXPECT_EQ(ui.MainWindowShown, 0);
  EXPECT_EQ(state.Engine, nullptr);
}

TEST_F(Startup, HelpPrintsTheCommandLineTopicAndEnds) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-h"}, {"in.csv", "-SF2", "-H"}, {"-H", "/data/x-Help/in.csv"}}) {
    out.clear();
    const StartupResult r = Start(args);
    EXPECT_FALSE(r.Interactive);
    EXPECT_EQ(r.ExitStatus, kExitNormal);
    EXPECT_EQ(out, CommandLineHelpText());
  }
  EXPECT_EQ(enginesMade, 0);
  EXPECT_EQ(converts, 0);
  EXPECT_NE(CommandLineHelpText().find("Exit status"), std::string::npos);
}

TEST_F(Startup, HelpLettersInsideAFileNameAreThatName) {
  std::filesystem::create_directories(dir / "site-harbor");
  WriteBytes(dir / "site-harbor" / "in.csv", "1,2,3\r\n");
  const StartupResult r = Start({"@site-harbor/in.csv", "@out-h.csv", "-SF2", "-TF2", "-SP1", "-TP4",
                                 "-SUE", "-TUM", "-Q"});
  EXPECT_EQ(r.ExitStatus, kExitNormal);
  EXPECT_EQ(out, "");
  EXPECT_EQ(converts, 1);
  EXPECT_EQ(converted.SourceFile, (dir / "site-harbor" / "in.csv").string());
}

TEST_F(Startup, QuietRunReachesConvertWithTheCommandLineSettings) {
  const StartupResult r = Start({"@in.csv", "@out.csv", "-SF2", "-TF2", "-SP1", "-TP4", "-SUE",
                                 "-TUM", "-A2", "-Rjob.rpt", "-Q"});
  EXPECT_FALSE(r.Interactive);
  EXPECT_EQ(r.ExitStatus, kExitNormal);
  EXPECT_EQ(converts, 1);
  EXPECT_TRUE(reportsDisabled);
  EXPECT_EQ(converted.SourceFile, (dir / "in.csv").string());
  EXPECT_EQ(converted.TargetFile, (dir / "out.csv").string());
  EXPECT_EQ(converted.SourceFormat, 1);
  EXPECT_EQ(converted.TargetFormat, 1);
  EXPECT_EQ(converted.SourceProjection, 0);
  EXPECT_EQ(converted.TargetProjection, 3);
  EXPECT_EQ(converted.Accuracy, 1);
  EXPECT_EQ(converted.ReportFile, "job.rpt");
  EXPECT_EQ(window->txtTargetProjection.Text(), "3M");
  EXPECT_EQ(window->txtTargetName.Text(), "State Plane Central NAD83");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(ui.MainWindowShown, 0);
  EXPECT_EQ(state.Engine, nullptr);  // released when the run ended
}

TEST_F(Startup, QuietCommandLineFaultEndsWithItsBox) {
  const StartupResult r = Start({"@nofile.csv", "out.csv", "-SF2", "-TF2", "-SP1", "-TP4",
                                 "-SUE", "-TUE", "-Q"});
  EXPECT_FALSE(r.Interactive);
  EXPECT_EQ(r.ExitStatus, kExitCommandLine);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Command Line Error");
  EXPECT_EQ(ui.Boxes[0].Text, "Source File Does Not Exist.");
  EXPECT_EQ(ui.MainWindowShown, 0);
  EXPECT_EQ(converts, 0);
}

TEST_F(Startup, BatchCommandLineFaultFallsBackToTheWindow) {
  const StartupResult r = Start({"@in.csv", "out.csv", "-SF2", "-TF2", "-SP1", "-SUE", "-B"});
  EXPECT_TRUE(r.Interactive);
  EXPECT_EQ(r.ExitStatus, kExitCommandLine);
  EXPECT_EQ(state.BatchMode, BatchKind::kInteractive);
  EXPECT_EQ(ui.MainWindowShown, 1);
  EXPECT_EQ(ui.BoxTitles(), std::vector<std::string>{"Command Line Error"});
  EXPECT_EQ(ui.Boxes[0].Text,
            "Target File Units Were Not Specified.\r\nTarget File Projection Was Not Specified.");
  EXPECT_EQ(converts, 0);
  EXPECT_EQ(window->lstSourceFormat.ListIndex(), 1);  // what passed stays filled in
}

TEST_F(Startup, DatabaseBatchOnTheCommandLineIsRefused) {
  const StartupResult r = Start({"@in.csv", "out.csv", "-SF10", "-B"});
  EXPECT_TRUE(r.Interactive);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Text,
            "Ardel Specific Batch Files for Database Applications\r\n"
            "cannot be run automatically from the command line.");
}

TEST_F(Startup, BatchErrorLeftByTheJobIsShownAtTheEnd) {
  convert = [](AppState& s, frmTrevo&) { s.ErrorMessage = "The job went wrong."; };
  const StartupResult r = Start({"@in.csv", "@out.csv", "-SF2", "-TF2", "-SP1", "-TP4", "-SUE",
                                 "-TUE", "-Q"});
  EXPECT_EQ(r.ExitStatus, kExitRefused);
  EXPECT_EQ(ui.BoxTitles(), std::vector<std::string>{"Batch Mode Error"});
  EXPECT_EQ(ui.Boxes[0].Text, "The job went wrong.");
}

TEST_F(Startup, RefusalInBatchModeOneShowsTheWindowAndCloses) {
  int unloaded = 0;
  convert = [this, &unloaded](AppState& s, frmTrevo& w) {
    w.OnUnload = [&unloaded] { ++unloaded; };
    s.ErrorMessage = "Source file has same name as target file.";
    LeaveBatchMode(s, w, ui);
    ui.MessageBox(s.ErrorMessage, "Conflicting file names", BoxStyle::kExclamation);
  };
  const StartupResult r = Start({"@in.csv", "@out.csv", "-SF2", "-TF2", "-SP1", "-TP4", "-SUE",
                                 "-TUE", "-B"});
  EXPECT_FALSE(r.Interactive);
  EXPECT_EQ(r.ExitStatus, kExitRefused);
  EXPECT_EQ(ui.MainWindowShown, 1);
  EXPECT_EQ(ui.BoxTitles(), std::vector<std::string>{"Conflicting file names"});
  EXPECT_EQ(unloaded, 1);
}

TEST_F(Startup, PlainCommandLinePrefillsTheWindow) {
  const StartupResult r = Start({"@in.csv", "@out.csv", "-SF2", "-TF2", "-SP26", "-SUM",
                                 "-TP300"});
  EXPECT_TRUE(r.Interactive);
  EXPECT_EQ(r.ExitStatus, kExitNormal);
  EXPECT_EQ(converts, 0);
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(window->txtSourceProjection.Text(), "25M");
  EXPECT_EQ(window->txtSourceName.Text(), "Arden County NAD83");
  EXPECT_EQ(state.Job.TargetProjection, -1);  // refused: shown as not chosen
  EXPECT_FALSE(window->cmdExecute.Enabled);
  EXPECT_EQ(window->txtSourceFile.Text(), (dir / "in.csv").string());
}

TEST_F(Startup, LoneFileNameOpensTheWindowWithTheFileDroppedOnTheSource) {
  // What a file manager passes: one existing file. Its projection tag is read
  // as when the file is dropped on the source field.
  WriteBytes(dir / "tagged.csv", "$TREVO#26M-1996$\r\n1,2,3\r\n");
  const StartupResult r = Start({"@tagged.csv"});
  EXPECT_TRUE(r.Interactive);
  EXPECT_EQ(r.ExitStatus, kExitNormal);
  EXPECT_EQ(converts, 0);
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(ui.MainWindowShown, 1);
  EXPECT_EQ(window->txtSourceFile.Text(), (dir / "tagged.csv").string());
  EXPECT_TRUE(state.Job.SourceNameGiven);
  EXPECT_EQ(state.Job.SourceProjection, 26);
  EXPECT_TRUE(window->btnSourceMetric.Value());
  EXPECT_TRUE(state.Job.AdjustmentYear.Y1996);
  EXPECT_TRUE(state.CommandLine.empty());
}

TEST_F(Startup, LoneNameTakenAsADroppedFileOnlyWhenTheFileExists) {
  // A relative name is the file in the current folder, kept as its full path.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  Start({"in.csv"});
  fs::current_path(before);
  EXPECT_EQ(window->txtSourceFile.Text(), (dir / "in.csv").string());

}

TEST_F(Startup, LoneNameOfNoFileIsStillTheCommandLines) {
  const StartupResult r = Start({"@missing.csv"});
  EXPECT_TRUE(r.Interactive);
  // The command line's own rules: a name without its options selects nothing.
  EXPECT_FALSE(state.Job.SourceNameGiven);
  EXPECT_EQ(window->lstSourceFormat.ListIndex(), -1);
}

TEST_F(Startup, CompleteCommandLineOpensReadyToConvert) {
  const StartupResult r = Start({"@in.csv", "@out.csv", "-SF2", "-TF2", "-SP1", "-TP2", "-SUE",
                                 "-TUM"});
  EXPECT_TRUE(r.Interactive);
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_TRUE(window->cmdExecute.Enabled);
  EXPECT_TRUE(window->frameLLfmt.Enabled);  // a geographic delimited source takes a form
  EXPECT_EQ(window->txtTargetProjection.Text(), "1M");
}

// The built program: TREVO_BIN, or bin/ beside the tests' folder.
fs::path ProgramFile() {
  if (const char* bin = std::getenv("TREVO_BIN"); bin && *bin) return fs::path(bin) / "trevo";
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "trevo";
}

// The built program itself: "-h" prints the topic on standard output.
TEST(Program, HelpOptionPrintsTheTopic) {
  TempDir home;
  const ProgramRun run = RunCommand(home.path(), "APPDATA=" + ShellQuoted(home.path().string()) + " " +
                                                    ShellQuoted(ProgramFile().string()) + " -h");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, CommandLineHelpText());
}

// "--version": where every number comes from, with nothing else done: no
// window, no data folder, exit 0.
TEST(Program, VersionTellsTheProjVersionAndTheDataFilesWithTheirDigests) {
  TempDir home;
  auto run = [&](const std::string& grid) {
    const ProgramRun version =
        RunCommand(home.path(), "APPDATA=" + ShellQuoted((home / "data").string()) + " TREVO_NADCON_GRID=" +
                                    ShellQuoted(grid) + " " + ShellQuoted(ProgramFile().string()) + " --version");
    EXPECT_EQ(version.status, 0);
    return version.out;
  };
  const std::string grid = (GridDir() / "us_noaa_conus.tif").string();
  const std::string text = run(grid);
  EXPECT_EQ(text.rfind("Trevo " + ProgramVersionText() + "\r\nPROJ ", 0), 0u) << text;
  const std::string catalogue = fs::canonical(ShareDir() / "catalogue.txt").string();
  const std::size_t at = text.find("Catalogue ");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(fs::canonical(text.substr(at + 10, text.find("\r\n", at) - at - 10)).string(), catalogue);
  EXPECT_NE(text.find("  SHA-256 " + *FileSha256Hex(catalogue) + "\r\n"), std::string::npos) << text;
  // The grid is named as the file used: its full path, written plainly.
  const std::string used = fs::absolute(grid).lexically_normal().string();
  EXPECT_NE(text.find("NADCON grid " + used + "\r\n  SHA-256 " + *FileSha256Hex(grid) + "\r\n"), std::string::npos)
      << text;
  EXPECT_NE(run((home / "none.tif").string()).find("NADCON grid " + (home / "none.tif").string() + " not found"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(home / "data"));
}

// GDAL's version stands beside PROJ's; a module that cannot be found is
// named, and the rest of the text is told all the same.
TEST(Program, VersionTellsGdalsVersionOrWhyItsModuleIsNotLoaded) {
  TempDir home;
  auto version = [&](const std::string& env) {
    const ProgramRun run = RunCommand(home.path(), env + " " + ShellQuoted(ProgramFile().string()) + " --version");
    EXPECT_EQ(run.status, 0);
    return run.out;
  };
  const std::string text = version("");
  const std::size_t proj = text.find("\r\nPROJ ");
  ASSERT_NE(proj, std::string::npos) << text;
  EXPECT_EQ(text.find("GDAL 3.", proj), text.find("\r\n", proj + 2) + 2) << text;
  const std::string missing = (home / "gone" / "libtrevo_gdal.so").string();
  const std::string without = version("TREVO_GDAL_MODULE=" + ShellQuoted(missing));
  EXPECT_NE(without.find("GDAL not loaded: GIS files need GDAL, and Trevo's GDAL module libtrevo_gdal.so was not "
                         "found (looked for " + missing + ")"),
            std::string::npos)
      << without;
  EXPECT_NE(without.find("Catalogue "), std::string::npos) << without;
}

}  // namespace
}  // namespace trevo::test

namespace trevo::test {
namespace {

TEST(ProgramServices, DefinitionsFileIsMadeWhenMissingAndKeptWhenPresent) {
  TempDir data;
  AppState state;
  state.DataFolder = data.path().string();
  FakeUi ui;
  DelimitedDefinitions definitions;
  const StartupServices services = ProgramServices(definitions);
  services.LoadDefinitions(state, ui);
  EXPECT_EQ(ReadBytes(data / "Trevo.cdf"), SeededDefinitionsText());
  EXPECT_GE(definitions.Count(), 1);
  EXPECT_EQ(definitions.SelectedInput, -1);
  EXPECT_TRUE(ui.Boxes.empty());

  // The editor from the File menu opens in utility mode.
  frmTrevo window(state, ui);
  services.WireWindow(state, window, ui);
  window.mnuComDel.Click();
  EXPECT_EQ(definitions.EditorMode, DelimitedDefinitions::kModeUtility);
  EXPECT_EQ(ui.Modals, std::vector<ModalWindow>{ModalWindow::kDelimitedEditor});
}

}  // namespace
}  // namespace trevo::test
