#include "ui/frmtrevodefptno.h"

#include "core/numbers.h"
#include "ui/frmtrevo.h"

namespace trevo {

frmTrevoDefPtNo::frmTrevoDefPtNo(JobSettings& job, TextBox& tPNo, TextBox& tPInc, Ui& ui)
    : job_(job), tPNo_(tPNo), tPInc_(tPInc), ui_(ui) {
  lblBegin.Caption = "Begin Point Numbers At";
  lblIncrement.Caption = "Increment Numbers By";
  cmdContinue.Caption = "Continue";
  cmdContinue.ToolTip = "Change defaults as entered";
  cmdReturn.Caption = "Cancel";
  cmdReturn.ToolTip = "Return to main menu without changing defaults";
  cmdContinue.OnClick = [this] { cmdContinue_Click(); };
  cmdReturn.OnClick = [this] { cmdReturn_Click(); };
}

void frmTrevoDefPtNo::Form_Load() {
  defPN.SetText(PlainInteger(job_.NextPointNumber));
  defPInc.SetText(PlainInteger(job_.PointIncrement));
}

void frmTrevoDefPtNo::cmdContinue_Click() {
  const std::optional<int32_t> next = ToInt32(NumericValue(defPN.Text()));
  const std::optional<int32_t> step = ToInt32(NumericValue(defPInc.Text()));
  if (!next || !step) {
    ui_.MessageBox(
        "Point numbers and increments must lie between -2147483648 and 2147483647.",
        "Default Point Numbering", BoxStyle::kExclamation);
    return;
  }
  job_.NextPointNumber = *next;
  job_.PointIncrement = *step;
  // The boxes show the numbers that will be used, so a fraction typed here
  // never shows a number the points will not get.
  tPNo_.SetText(PlainInteger(*next));
  tPInc_.SetText(PlainInteger(*step));
  Closed = true;
}

void frmTrevoDefPtNo::cmdReturn_Click() { Closed = true; }

}  // namespace trevo
