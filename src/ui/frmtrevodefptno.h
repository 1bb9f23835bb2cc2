#pragma once
// The default point numbering dialog: the number given to the next point that
// arrives without one, and the step added after each use.

#include "core/state.h"
#include "ui/controls.h"
#include "ui/ui.h"

namespace trevo {

class frmTrevoDefPtNo : public WindowModel {
 public:
  // tPNo and tPInc are the main window's boxes that show the two values.
  frmTrevoDefPtNo(JobSettings& job, TextBox& tPNo, TextBox& tPInc, Ui& ui);

  std::string Caption = " Default Point Numbering Setup";
  Label lblBegin, lblIncrement;
  TextBox defPN, defPInc;
  Button cmdContinue, cmdReturn;
  bool Closed = false;

  void Form_Load();
  // Takes both numbers, or refuses (the dialog stays open, nothing changes)
  // when either is not a whole number within the 32-bit range.
  void cmdContinue_Click();
  void cmdReturn_Click();

 private:
  JobSettings& job_;
  TextBox& tPNo_;
  TextBox& tPInc_;
  Ui& ui_;
};

}  // namespace trevo
