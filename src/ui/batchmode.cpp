#include "ui/batchmode.h"

#include "ui/frmtrevo.h"
#include "ui/ui.h"

namespace trevo {

std::string AppendMessage(const AppState& state, const std::string& line) {
  if (state.ErrorMessage.empty()) return line;
  return state.ErrorMessage + "\r\n" + line;
}

void LeaveBatchMode(AppState& state, frmTrevo& window, Ui& ui) {
  state.BatchMode = BatchKind::kInteractive;
  window.Shown = true;
  ui.ShowMainWindow();
}

}  // namespace trevo
