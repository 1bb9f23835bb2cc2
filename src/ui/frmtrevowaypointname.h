#pragma once
// The waypoint name dialog: which field of a point the Trimble waypoints file
// takes its NAME from. Shown before every interactive job with that target;
// "Continue" keeps the choice for the following jobs, "Cancel" (or closing the
// window) ends the job before any file is touched.

#include "core/state.h"
#include "ui/controls.h"
#include "ui/ui.h"

namespace trevo {

class frmTrevoWaypointName : public WindowModel {
 public:
  explicit frmTrevoWaypointName(JobSettings& job);

  std::string Caption = " Text For Waypoints File NAME Field";
  Label lblExplain;
  OptionGroup NameSources;
  OptionButton optUseST, optUsePD, optUsePN;
  Button cmdContinue, cmdCancel;

  // Set by the window: it was shown and closed (Continue or otherwise).
  bool Shown = false;
  // True only after Continue.
  bool Continued = false;

  // Selects the button of the job's WaypointNameSource ("PN" when it holds
  // anything else) and forgets the last answer.
  void Form_Load();
  // WaypointNameSource becomes "ST", "PD" or "PN" by the selected button.
  void cmdContinue_Click();
  void cmdCancel_Click();

 private:
  JobSettings& job_;
};

}  // namespace trevo
