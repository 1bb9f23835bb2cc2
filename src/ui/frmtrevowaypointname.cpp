#include "ui/frmtrevowaypointname.h"

namespace trevo {

frmTrevoWaypointName::frmTrevoWaypointName(JobSettings& job) : job_(job) {
  lblExplain.Caption =
      "Select the preferred source for the NAME field in the Waypoints output file.  If the preferred choice is "
      "not available, the program will try the other choices in the order shown below.";
  optUseST.Caption = "Use Point Stationing";
  optUsePD.Caption = "Use Point Description";
  optUsePN.Caption = "Use Point Number";
  for (OptionButton* b : {&optUseST, &optUsePD, &optUsePN}) b->JoinGroup(NameSources);
  cmdContinue.Caption = "Continue";
  cmdCancel.Caption = "Cancel";
  cmdContinue.OnClick = [this] { cmdContinue_Click(); };
  cmdCancel.OnClick = [this] { cmdCancel_Click(); };
}

void frmTrevoWaypointName::Form_Load() {
  Shown = false;
  Continued = false;
  const std::string& source = job_.WaypointNameSource.str();
  (source == "ST" ? optUseST : source == "PD" ? optUsePD : optUsePN).SetValue(true);
}

void frmTrevoWaypointName::cmdContinue_Click() {
  job_.WaypointNameSource = optUseST.Value() ? "ST" : optUsePD.Value() ? "PD" : "PN";
  Continued = true;
}

void frmTrevoWaypointName::cmdCancel_Click() { Continued = false; }

}  // namespace trevo
