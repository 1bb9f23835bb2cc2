#pragma once
// The Maptech options (frmTrevoMaptech): the colour and the symbol with which
// the points of a Maptech export file are labelled, each picked from a list
// or typed as a number. The run loop opens it before a job with that target
// is started; the choice is kept in the job settings for the next job and
// for batch runs.

#include <array>
#include <string>
#include <string_view>

#include "core/state.h"
#include "ui/controls.h"
#include "ui/ui.h"

namespace trevo {

struct MaptechColorEntry {
  std::string_view Name;
  std::string_view Code;  // hexadecimal blue-green-red
};
inline constexpr int kMaptechColorCount = 16;
inline constexpr int kMaptechSymbolCount = 41;
const std::array<MaptechColorEntry, kMaptechColorCount>& MaptechColors();
const std::array<std::string_view, kMaptechSymbolCount>& MaptechSymbolNames();
// The symbol number of list position p (0..40): p up to 13, p + 21 after.
int MaptechSymbolNumber(int position);

// What the number boxes take: a colour of one to six hexadecimal digits, a
// symbol of one to three decimal digits. Anything else (a comma, a quote, a
// line break, a blank inside) would break the record or mean nothing to the
// program that reads the file.
bool IsMaptechColorNumber(std::string_view text);
bool IsMaptechSymbolNumber(std::string_view text);

class frmTrevoMaptech : public WindowModel {
 public:
  frmTrevoMaptech(JobSettings& job, Ui& ui);

  std::string Caption = " Label Symbology for Maptech Input File";
  Label lblColor, lblColorOr, lblColorNumber;
  Label lblSymbol, lblSymbolOr, lblSymbolNumber;
  ListBox cmbColor, cmbSymbol;
  TextBox txtColor, txtSymbol;
  Button cmdContinue, cmdCancel;

  // 1 (abandon the job) until Continue sets 0.
  int Result = 1;
  // Set when Continue was accepted or Cancel pressed; a run loop whose window
  // was never shown (no display) goes on with the kept values.
  bool Closed = false;

  // Opening: the lists select the kept positions, the boxes show the kept
  // colour code and symbol number.
  void Form_Load();
  // Keeps both positions (-1 when nothing is selected) and both numbers as
  // typed, blanks trimmed. A number the box does not take is refused with a
  // box and the dialog stays open.
  void cmdContinue_Click();
  void cmdCancel_Click();

 private:
  JobSettings& job_;
  Ui& ui_;
};

}  // namespace trevo
