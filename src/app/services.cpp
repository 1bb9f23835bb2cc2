#include "app/services.h"

#include "ui/frmtrevo.h"
#include "ui/ui.h"

namespace trevo {

// Each seam below names the module that answers it. A module that is not part
// of the build yet is said so plainly instead of being imitated.
StartupServices ProgramServices() {
  StartupServices s;

  // The conversion engine: CreateEngine("TrevoX.Trvo", settings) with the
  // catalogue in ShareFolderFor(state.AppFolder) and the user-defined project
  // store in state.DataFolder.
  s.CreateEngine = [](AppState&, std::string& reason) -> std::shared_ptr<Engine> {
    reason = "This build of Trevo has no conversion engine yet.";
    return nullptr;
  };

  // The delimited definitions: create "Trevo.cdf" with the standard
  // definition when missing, then read it.
  s.LoadDefinitions = [](AppState&, Ui&) {};

  // The map-sheet list comes with the engine's county table.
  s.MapSheetList = [](AppState&) { return std::string(); };

  // Convert is the job's cmdExecute_Click; the geodetic CSV hooks and the
  // delimited editor are attached here as well.
  s.WireWindow = [](AppState& state, frmTrevo& window, Ui& ui) {
    window.ConvertHandler = [&state, &ui] {
      state.ErrorMessage = "Convert is not part of this build of Trevo yet.";
      if (state.BatchMode == 0) {
        ui.MessageBox(state.ErrorMessage, "Trevo", BoxStyle::kExclamation);
        state.ErrorMessage.clear();
      }
    };
  };
  return s;
}

}  // namespace trevo
