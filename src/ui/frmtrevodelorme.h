#pragma once
// The DeLorme options (frmTrevoDelorme): the symbol that marks every point of
// a DeLorme import file. The run loop opens it before a job with that target
// is started; the choice is kept in the job settings for the next job and
// for batch runs.

#include <array>
#include <string_view>

#include "core/state.h"
#include "ui/controls.h"
#include "ui/ui.h"

namespace trevo {

// The symbols the import accepts, in the list's order (alphabetical, upper
// case).
inline constexpr int kDelormeSymbolCount = 264;
const std::array<std::string_view, kDelormeSymbolCount>& DelormeSymbols();

class frmTrevoDelorme : public WindowModel {
 public:
  explicit frmTrevoDelorme(JobSettings& job);

  std::string Caption = " Symbology for DeLorme Import File";
  Label lblOption, lblSymbol;
  ListBox Combo1;
  Button cmdContinue, cmdCancel;

  // 1 (abandon the job) until Continue sets 0.
  int Result = 1;
  // Set by Continue and Cancel; a run loop whose window was never shown (no
  // display) goes on with the kept symbol.
  bool Closed = false;

  // Opening: the list selects the kept symbol position.
  void Form_Load();
  // Keeps the list's text (upper case) and position; the job goes on.
  void cmdContinue_Click();
  // The job is abandoned before any file is opened.
  void cmdCancel_Click();

 private:
  JobSettings& job_;
};

}  // namespace trevo
