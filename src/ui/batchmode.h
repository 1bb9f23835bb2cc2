#pragma once
// Leaving batch mode and collecting messages: used by the command line and by
// the job when it refuses during an unattended run.

#include <string>

#include "core/state.h"

namespace trevo {

class frmTrevo;
class Ui;

// ErrorMessage followed by CR LF and line, or line alone when ErrorMessage is
// empty. The caller stores the result in ErrorMessage.
std::string AppendMessage(const AppState& state, const std::string& line);

// BatchMode becomes interactive and the main window is shown.
void LeaveBatchMode(AppState& state, frmTrevo& window, Ui& ui);

}  // namespace trevo
