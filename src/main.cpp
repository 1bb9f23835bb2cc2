// Trevo: converts survey points between the coordinate systems of Kestava.
//
// Whether the program runs with windows is settled here, before any window
// object exists: one cannot be made without a display, nor replaced later.
// "-Q" always runs without windows, and so does a machine without a display;
// "-h" only prints its text.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/commandline.h"
#include "app/services.h"
#include "app/startup.h"
#include "core/state.h"
#include "ui/frmtrevo.h"
#include "ui/headless_ui.h"

#ifdef TREVO_HAVE_GUI
#include "gui/runwindowed.h"
#endif

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

std::string ProgramPath(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.string();
  return argv0 ? argv0 : "trevo";
}

// The headless program: every box on standard error, an exit status at the
// end. A run that would leave the user at the main window says what the window
// would show instead.
int RunHeadless(const trevo::StartupEnvironment& env) {
  trevo::AppState state;
  trevo::HeadlessUi ui;
  trevo::frmTrevo window(state, ui);
  trevo::DelimitedDefinitions definitions;
  const trevo::StartupResult result =
      trevo::Main(state, window, ui, env, trevo::ProgramServices(definitions));
  if (result.Interactive) {
    std::string text = "Trevo: there is no display for the main window; it would show:\n";
    text += trevo::DescribeMainWindow(window);
    std::fputs(text.c_str(), stderr);
    window.Unload();
  }
  return result.ExitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  trevo::StartupEnvironment env;
  env.ProgramPath = ProgramPath(argc > 0 ? argv[0] : nullptr);
  for (int i = 1; i < argc; ++i) env.Arguments.emplace_back(argv[i]);
  env.GetEnv = [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
  env.WriteOut = [](const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  };
  env.Now = trevo::LocalTime::Now();

  const std::string commandLine = trevo::BuildCommandLine(env.Arguments);
  const bool help = trevo::AsksForHelp(commandLine) || trevo::AsksForVersion(env.Arguments);
  const bool quiet = trevo::PeekBatchMode(commandLine) == 2;
  if (help || quiet || !HasDisplay()) return RunHeadless(env);

#ifdef TREVO_HAVE_GUI
  return trevo::RunWindowed(env, argc, argv);
#else
  std::fputs("Trevo: this build has no desktop windows; running without them.\n", stderr);
  return RunHeadless(env);
#endif
}
