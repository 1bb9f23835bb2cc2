#pragma once
// Start-up: the program and data folders, the seeded definitions file, the
// job defaults, the main window's load (engine, caption, report file name,
// definitions), and then help, the pre-filled window or the unattended run.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commandline.h"
#include "core/datetime.h"
#include "core/state.h"

namespace trevo {

class Engine;
class frmTrevo;
class Ui;

// What the program is given by the process.
struct StartupEnvironment {
  std::string ProgramPath;              // the running program
  std::vector<std::string> Arguments;   // the words after the program's name
  std::function<std::optional<std::string>(const std::string&)> GetEnv;
  std::function<void(const std::string&)> WriteOut;  // standard output
  LocalTime Now;
};

// The modules start-up reaches through these, so that each is wired where the
// program is put together (app/services.cpp) and replaced in tests.
struct StartupServices {
  // Creates the conversion engine; nullptr with a reason when it cannot start.
  std::function<std::shared_ptr<Engine>(AppState&, std::string& reason)> CreateEngine;
  // Creates the definitions file "Trevo.cdf" in the data folder when it is
  // missing, then reads it (no input or output definition selected).
  std::function<void(AppState&, Ui&)> LoadDefinitions;
  // The "~"-joined map-sheet names of the geodetic database.
  std::function<std::string(AppState&)> MapSheetList;
  // Attaches what the layers above the window give it: Convert (the job), the
  // geodetic CSV hooks, the delimited editor.
  std::function<void(AppState&, frmTrevo&, Ui&)> WireWindow;
  // The answer to "--version" for the program in appFolder.
  std::function<std::string(const std::string& appFolder)> VersionText;
};

// How start-up ended.
struct StartupResult {
  // The main window is shown and the program waits for the user.
  bool Interactive = false;
  int ExitStatus = kExitNormal;
};

// The program's version, as the window caption shows it ("1.0.0").
std::string ProgramVersionText();

// The per-user data folder: $APPDATA, else $XDG_DATA_HOME, else
// ~/.local/share, followed by "QzAppsData".
std::string DataFolderFor(const StartupEnvironment& env);

// The seed definitions file: $ProgramFiles/Trevo/Trevo.cdf, else the file
// installed in the program's share folder.
std::string SeedDefinitionsFile(const StartupEnvironment& env, const std::string& appFolder);

// The program's data folder beside it: <program folder>/../share/trevo.
std::string ShareFolderFor(const std::string& appFolder);

// The day's report file: <data folder>/Trevo<mm-dd-yyyy>.rpt.
std::string DefaultReportFile(const std::string& dataFolder, const LocalTime& now);

// The main window's load. False (after its box) when the engine cannot start
// or is out of date.
bool LoadMainWindow(AppState& state, frmTrevo& window, Ui& ui, const StartupServices& services,
                    const LocalTime& now);

// Main: everything from the first step to the point where the program either
// waits for the user or ends.
StartupResult Main(AppState& state, frmTrevo& window, Ui& ui, const StartupEnvironment& env,
                   const StartupServices& services);

}  // namespace trevo
