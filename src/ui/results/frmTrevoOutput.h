#pragma once
// The result window's model: the grid of the job's converted points and the
// two projection labels. The view mirrors the grid and offers "Copy to
// Clipboard" on the selected cells; Return hides the window.

#include <string>

#include "core/state.h"
#include "output/resultgrid.h"
#include "ui/ui.h"

namespace trevo {

class frmTrevoOutput : public WindowModel {
 public:
  std::string Caption = kResultWindowCaption;
  std::string lblInProj;
  std::string lblOutProj;
  ResultGrid Grid;
  // A line above the grid: how many points of the job were not converted
  // (empty when all were).
  std::string Note;
  // True while the window is on screen.
  bool Visible = false;

  // The labels for the job (on every showing).
  void Open(const JobSettings& job) {
    lblInProj = SourceProjectionLabel(job);
    lblOutProj = TargetProjectionLabel(job);
  }
  // Unloading the window empties its grid.
  void Unload() {
    Grid.Clear();
    Note.clear();
    Visible = false;
  }
};

}  // namespace trevo
