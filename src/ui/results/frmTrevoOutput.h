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
  // A line above the grid about the job, for instance how many points were
  // not converted; empty for none. The job sets it.
  std::string lblNote;
  ResultGrid Grid;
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
    lblNote.clear();
    Visible = false;
  }
};

}  // namespace trevo
