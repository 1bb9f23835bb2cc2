#pragma once
// The windowed program: a QApplication, the main window and its views, and
// the same start-up as the program without windows.

#include "app/startup.h"

namespace trevo {

// Runs start-up with the desktop windows and, when it leaves the user at the
// main window, the event loop until that window closes. Returns the exit
// status. argc and argv are the process's own (QApplication keeps them).
int RunWindowed(const StartupEnvironment& env, int& argc, char** argv);

}  // namespace trevo
