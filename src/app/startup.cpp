#include "app/startup.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/cmdhelp.h"
#include "core/numbers.h"
#include "engine/engine.h"
#include "formats/delimited/definitions.h"
#include "job/inverse.h"
#include "ui/batchmode.h"
#include "ui/frmtrevo.h"
#include "ui/ui.h"

#ifndef TREVO_VERSION
#define TREVO_VERSION "1.0.0"
#endif

namespace trevo {

namespace {

constexpr double kLowestEngineVersion = 103;

std::optional<std::string> Env(const StartupEnvironment& env, const std::string& name) {
  if (!env.GetEnv) return std::nullopt;
  std::optional<std::string> value = env.GetEnv(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

std::string Join(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).lexically_normal().string();
}

// The lines job of the command line: its faults are a command-line error,
// its lines not worked out an exit status of their own, as a conversion's
// points not written are.
int RunLines(AppState& state, Ui& ui, const StartupEnvironment& env, const StartupServices& services) {
  std::string error;
  const LinesJob job = ParseLinesCommand(env.Arguments, error);
  if (!error.empty()) {
    ui.MessageBox(error, "Command Line Error", BoxStyle::kOkOnly);
    return kExitCommandLine;
  }
  std::string reason;
  std::shared_ptr<Engine> engine = services.CreateEngine ? services.CreateEngine(state, reason) : nullptr;
  if (!engine) {
    ui.MessageBox("The TrevoX Object could not be loaded." + (reason.empty() ? "" : "\r\n" + reason),
                  "Missing Component", BoxStyle::kOkOnly);
    return kExitNoEngine;
  }
  DelimitedDefinitions definitions;
  const LinesOutcome outcome = RunLinesJob(job, *engine, definitions, [](const std::string& line) {
    std::fputs(("Trevo: " + line + "\n").c_str(), stderr);
  });
  if (outcome == LinesOutcome::kRefused) return kExitRefused;
  return outcome == LinesOutcome::kLinesMissed ? kExitPointsLost : kExitNormal;
}

}  // namespace

std::string ProgramVersionText() { return TREVO_VERSION; }

std::string DataFolderFor(const StartupEnvironment& env) {
  std::string base;
  if (auto appData = Env(env, "APPDATA")) {
    base = *appData;
  } else if (auto xdg = Env(env, "XDG_DATA_HOME")) {
    base = *xdg;
  } else {
    base = Join(Env(env, "HOME").value_or("."), ".local/share");
  }
  return Join(base, "QzAppsData");
}

std::string ShareFolderFor(const std::string& appFolder) {
  return Join(appFolder, "../share/trevo");
}

std::string SeedDefinitionsFile(const StartupEnvironment& env, const std::string& appFolder) {
  if (auto programFiles = Env(env, "ProgramFiles")) return Join(*programFiles, "Trevo/Trevo.cdf");
  return Join(ShareFolderFor(appFolder), "Trevo.cdf");
}

std::string DefaultReportFile(const std::string& dataFolder, const LocalTime& now) {
  std::string date = FormatMmDdYyyy(now);
  for (char& c : date) {
    if (c == '/') c = '-';
  }
  return Join(dataFolder, "Trevo" + date + ".rpt");
}

bool LoadMainWindow(AppState& state, frmTrevo& window, Ui& ui, const StartupServices& services,
                    const LocalTime& now) {
  // 1, 2. The engine, and its version.
  std::string reason;
  state.Engine = services.CreateEngine ? services.CreateEngine(state, reason) : nullptr;
  if (!state.Engine) {
    std::string text = "The TrevoX Object could not be loaded.";
    if (!reason.empty()) text += "\r\n" + reason;
    ui.MessageBox(text, "Missing Component", BoxStyle::kOkOnly);
    return false;
  }
  if (state.Engine->GetVersion() < kLowestEngineVersion) {
    ui.MessageBox("The TrevoX Component is out of date.\r\nRun the newest TrevoX_Install.exe.",
                  "TrevoX Version Error", BoxStyle::kOkOnly);
    state.Engine.reset();
    return false;
  }
  state.Engine->SetChooser(&ui);

  // Caption.
  window.Caption += "Version " + ProgramVersionText();

  // The day's report file.
  if (state.Job.ReportFile.empty()) {
    window.ChkSuppress.SetValue(false);
    state.Job.ReportFile = DefaultReportFile(state.DataFolder, now);
  }
  window.txtPrintFile.SetText(state.Job.ReportFile);

  // Definitions.
  if (services.LoadDefinitions) services.LoadDefinitions(state, ui);
  return true;
}

StartupResult Main(AppState& state, frmTrevo& window, Ui& ui, const StartupEnvironment& env,
                   const StartupServices& services) {
  const FileSystem& fs = state.FileSystem;
  JobSettings& job = state.Job;

  // Program folder.
  state.AppFolder =
      std::filesystem::absolute(std::filesystem::path(env.ProgramPath)).parent_path().string();
  job.SourceNameGiven = false;
  job.TargetNameGiven = false;

  // "--version" says where the numbers come from, touching no data folder.
  if (AsksForVersion(env.Arguments)) {
    if (env.WriteOut && services.VersionText) env.WriteOut(services.VersionText(state.AppFolder));
    return {false, kExitNormal};
  }

  // Per-user data folder.
  state.DataFolder = DataFolderFor(env);

  // "--inverse" and "--forward" work out the lines between a file's points,
  // unattended, before any option is read as the main window's.
  if (AsksForLines(env.Arguments) && !AsksForHelp(BuildCommandLine(env.Arguments)))
    return {false, RunLines(state, ui, env, services)};

  // TREVO_THREADS: the threads a file job converts on (1: one at a time).
  if (env.GetEnv) {
    if (const auto threads = env.GetEnv("TREVO_THREADS")) {
      const std::optional<int32_t> n = ToInt32(NumericValue(*threads));
      if (n && *n > 0) state.Threads = static_cast<uint16_t>(std::min<int32_t>(*n, 256));
    }
  }
  if (!fs.FolderExists(state.DataFolder)) {
    std::string why;
    if (!fs.CreateFolder(state.DataFolder, &why)) {
      ui.MessageBox("The data folder " + state.DataFolder + " could not be created.\r\n" + why,
                    "Trevo", BoxStyle::kExclamation);
    }
  }

  // Seed the definitions file, never over one the user already has.
  const std::string definitions = fs.BuildPath(state.DataFolder, "Trevo.cdf");
  const std::string seed = SeedDefinitionsFile(env, state.AppFolder);
  if (!fs.FileExists(definitions) && fs.FileExists(seed) &&
      fs.GetBaseName(seed) + "." + fs.GetExtensionName(seed) == "Trevo.cdf") {
    fs.CopyFile(seed, definitions, /*overwrite=*/false);
  }

  // Command line. A lone name of an existing file (what a file manager
  // passes when the user opens a point file with the program) is no job: it is
  // taken as that file dropped on the source field of a fresh window.
  std::string droppedFile;
  if (env.Arguments.size() == 1 && !env.Arguments[0].empty() && env.Arguments[0][0] != '-' &&
      fs.FileExists(env.Arguments[0])) {
    droppedFile = fs.GetAbsolutePathName(env.Arguments[0]);
  } else {
    state.CommandLine = BuildCommandLine(env.Arguments);
  }

  // Help needs neither the engine nor the window: it is answered first.
  if (!state.CommandLine.empty() && AsksForHelp(state.CommandLine)) {
    if (env.WriteOut) env.WriteOut(CommandLineHelpText());
    return {false, kExitNormal};
  }

  // Defaults, with the main window's load inside them.
  const std::string commandLine = state.CommandLine;
  SetDefaults(state, services.MapSheetList ? services.MapSheetList(state) : std::string());
  state.CommandLine = commandLine;
  if (services.WireWindow) services.WireWindow(state, window, ui);
  if (!LoadMainWindow(state, window, ui, services, env.Now)) return {false, kExitNoEngine};
  window.SetDefaultsWindowSteps();

  bool commandLineFault = false;
  if (!state.CommandLine.empty()) {
    // Pre-fill or unattended run.
    const ParseNotes notes = ParseCommandLine(state, window);
    const BatchKind mode = state.BatchMode;
    if (CheckCommandLine(state, window, notes) && mode != BatchKind::kInteractive) {
      commandLineFault = true;
      if (mode == BatchKind::kBatch) LeaveBatchMode(state, window, ui);
      ui.MessageBox(state.ErrorMessage, "Command Line Error", BoxStyle::kOkOnly);
      if (mode == BatchKind::kQuietBatch) return {false, kExitCommandLine};
    }
    window.txtSourceProjection.SetText(PlainInteger(job.SourceProjection));
    window.txtTargetProjection.SetText(PlainInteger(job.TargetProjection));
    // Convert and the Lat/Lon frame as the whole command line leaves them.
    window.UpdateJobControls();
  } else {
    // Keyboard to screen, feet on both sides.
    job.SourceProjection = 0;
    job.TargetProjection = 1;
    job.SourceFormat = 0;
    job.TargetFormat = 0;
    window.lstSourceFormat.SetListIndex(0);
    window.lstTargetFormat.SetListIndex(0);
    window.btnSourceEnglish.SetValue(true);
    window.btnTargetEnglish.SetValue(true);
    window.cmdExecute.Enabled = true;
  }

  if (!droppedFile.empty()) window.DropOnSourceFile({droppedFile});

  if (state.BatchMode == BatchKind::kInteractive) {
    // The user takes over.
    if (!window.Shown) {
      window.Shown = true;
      ui.ShowMainWindow();
    }
    return {true, commandLineFault ? kExitCommandLine : kExitNormal};
  }

  // Unattended run: no grid, no printout, no report file.
  window.ChkSuppress.SetValue(true);
  window.cmdExecute_Click();
  if (state.BatchMode != BatchKind::kInteractive) {
    if (!state.ErrorMessage.empty()) {
      ui.MessageBox(state.ErrorMessage, "Batch Mode Error", BoxStyle::kOkOnly);
      window.Unload();
      return {false, kExitRefused};
    }
    window.Unload();
    // Points the run did not write, or a run that wrote none, are no
    // normal end.
    const JobSummary& done = state.LastJob;
    if (done.Stopped) return {false, kExitRefused};
    if (done.Converted == 0 || done.Converted < done.Points) return {false, kExitPointsLost};
    return {false, kExitNormal};
  }
  // A refusal in batch mode 1 showed its box over the main window.
  window.cmdClose.Click();
  return {false, kExitRefused};
}

}  // namespace trevo
