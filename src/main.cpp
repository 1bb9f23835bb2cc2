// Trevo: converts survey points between the coordinate systems of Kestava.
//
// Whether the program runs with windows is settled here, before any window
// object exists: one cannot be made without a display, nor replaced later.
// "-Q" always runs without windows, and so does a machine without a display
// or with one that cannot be reached; "-h" only prints its text.
//
// The program is built twice from this file: "trevo" without the window
// libraries, which runs everything that needs no window itself (so that an
// unattended run never loads them) and hands a run with windows to
// "trevo-desktop", built with them, beside it.

#include <csignal>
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

#if defined(TREVO_DESKTOP_PROGRAM) && !defined(TREVO_HAVE_GUI)
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#ifdef TREVO_HAVE_GUI
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QLibraryInfo>
#include <cstring>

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

#ifdef TREVO_HAVE_GUI
std::string EnvText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Qt ends the program when the display it is told of cannot be opened, so
// the display is tried first, with the X library Qt itself uses. A working
// connection stays open for the program's life: closing it could be the last
// client leaving, and a server such as Xvfb then resets just as Qt connects.
bool X11Reachable() {
  static xcb_connection_t* held = nullptr;
  if (held) return true;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (c && xcb_connection_has_error(c) == 0) {
    held = c;
    return true;
  }
  if (c) xcb_disconnect(c);
  return false;
}

// A Wayland display is a socket, by absolute path or in XDG_RUNTIME_DIR.
bool WaylandReachable() {
  std::string path = EnvText("WAYLAND_DISPLAY");
  if (path.empty()) return false;
  if (path[0] != '/') {
    const std::string runtime = EnvText("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    path = runtime + "/" + path;
  }
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// Whether Qt has its Wayland platform: a Wayland display alone is no use
// without it (the library path is a plain lookup, no Qt object is made).
bool QtHasWayland() {
  const std::filesystem::path folder =
      QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().rfind("libqwayland", 0) == 0) return true;
  }
  return false;
}

// Whether the windows can open. A display that is named but cannot be reached
// (a stale DISPLAY over ssh or in cron) counts as none; why says which. Qt is
// pointed at the one that answers when only one does.
bool DisplayUsable(std::string& why) {
  const std::string platform = EnvText("QT_QPA_PLATFORM");
  if (!platform.empty()) {
    // The first platform Qt is told to try; one that needs no display
    // (offscreen, vnc) always opens.
    const std::string first = platform.substr(0, platform.find_first_of(":;"));
    if (first == "xcb" && !X11Reachable()) {
      why = "the X display \"" + EnvText("DISPLAY") + "\" cannot be reached";
      return false;
    }
    if (first.rfind("wayland", 0) == 0 && !WaylandReachable()) {
      why = "the Wayland display \"" + EnvText("WAYLAND_DISPLAY") + "\" cannot be reached";
      return false;
    }
    if (first.rfind("wayland", 0) == 0 && !QtHasWayland()) {
      why = "the Wayland display cannot be used: Qt's Wayland platform is not installed";
      return false;
    }
    return true;
  }
  const bool x11 = !EnvText("DISPLAY").empty() && X11Reachable();
  const bool wayland = !EnvText("WAYLAND_DISPLAY").empty() && WaylandReachable() && QtHasWayland();
  if (x11 && !wayland) setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (wayland && !x11) setenv("QT_QPA_PLATFORM", "wayland", 1);
  if (x11 || wayland) return true;
  if (EnvText("DISPLAY").empty() && WaylandReachable()) {
    why = "the Wayland display \"" + EnvText("WAYLAND_DISPLAY") +
          "\" cannot be used: Qt's Wayland platform is not installed";
    return false;
  }
  why = "the display";
  if (!EnvText("DISPLAY").empty()) why += " \"" + EnvText("DISPLAY") + "\"";
  if (!EnvText("WAYLAND_DISPLAY").empty()) {
    why += EnvText("DISPLAY").empty() ? " \"" : " or \"";
    why += EnvText("WAYLAND_DISPLAY") + "\"";
  }
  why += " cannot be reached";
  return false;
}
#endif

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
    text = trevo::TerminalText(text);
    std::fwrite(text.data(), 1, text.size(), stderr);
    window.Unload();
  }
  return result.ExitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit (ulimit -f) makes the write that passes it fail with
  // "File too large", as a full disk does, instead of ending the program
  // without a word.
  std::signal(SIGXFSZ, SIG_IGN);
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
  const bool help = trevo::AsksForHelp(commandLine) || trevo::AsksForVersion(env.Arguments) ||
                    trevo::AsksForLines(env.Arguments);
  const bool quiet = trevo::PeekBatchMode(commandLine) == trevo::BatchKind::kQuietBatch;
  if (help || quiet || !HasDisplay()) return RunHeadless(env);

#if defined(TREVO_HAVE_GUI)
  std::string why;
  if (!DisplayUsable(why)) {
    std::fputs(("Trevo: " + why + "; running without windows.\n").c_str(), stderr);
    return RunHeadless(env);
  }
  return trevo::RunWindowed(env, argc, argv);
#elif defined(TREVO_DESKTOP_PROGRAM)
  const std::string desktop =
      (std::filesystem::path(env.ProgramPath).parent_path() / TREVO_DESKTOP_PROGRAM).string();
  ::execv(desktop.c_str(), argv);
  const std::string why = std::strerror(errno);
  std::fputs(("Trevo: the desktop program \"" + desktop + "\" cannot be started (" + why +
              "); running without windows.\n")
                 .c_str(),
             stderr);
  return RunHeadless(env);
#else
  std::fputs("Trevo: this build has no desktop windows; running without them.\n", stderr);
  return RunHeadless(env);
#endif
}
