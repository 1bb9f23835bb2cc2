#include "ui/frmtrevomaptech.h"

#include "core/numbers.h"

namespace trevo {

const std::array<MaptechColorEntry, kMaptechColorCount>& MaptechColors() {
  // Colours are written as hexadecimal blue-green-red values.
  static constexpr std::array<MaptechColorEntry, kMaptechColorCount> kColors = {{
      {"red", "ff"},
      {"green", "8000"},
      {"light green", "ff00"},
      {"forest green", "808000"},
      {"light olive", "8080"},
      {"navy blue", "800000"},
      {"royal blue", "ff0000"},
      {"aqua", "ffff00"},
      {"brown", "80"},
      {"yellow", "ffff"},
      {"purple", "800080"},
      {"light purple", "ff00ff"},
      {"black", "0"},
      {"dark gray", "808080"},
      {"light gray", "c0c0c0"},
      {"white", "ffffff"},
  }};
  return kColors;
}

const std::array<std::string_view, kMaptechSymbolCount>& MaptechSymbolNames() {
  static constexpr std::array<std::string_view, kMaptechSymbolCount> kSymbols = {
      "Blank (no symbol)", "Triangle1 (open)", "Square (open)", "Circle (open)", "Diamond (open)",
      "Hexagon (open)", "Triangle2 (open)", "House (open)", "Triangle1 (filled)", "Square (filled)",
      "Circle (filled1)", "Diamond (filled)", "Hexagon (filled)", "Triangle2 (filled)", "Square (x1)",
      "Square (^)", "Circle in Circle", "Target", "Star (3-point)", "Star (4-point)", "Star (5-point)",
      "Star (6-point)", "Star (8-point)", "Star (12-point)", "Star (6-point, detailed)",
      "Crosshair (square)", "Crosshair (circle)", "Diamond (question)", "Circle (star)", "Circle (1:00)",
      "Circle (2:00)", "Circle (3:00)", "Circle (4:00)", "Circle (5:00)", "Circle (6:00)",
      "Circle (7:00)", "Circle (8:00)", "Circle (9:00)", "Circle (10:00)", "Circle (11:00)",
      "Circle (12:00)",
  };
  return kSymbols;
}

// Symbols 14 to 34 are not in the list: its 15th entry is symbol 35.
int MaptechSymbolNumber(int position) { return position <= 13 ? position : position + 21; }

namespace {
bool AllOf(std::string_view text, std::size_t maxLength, bool (*take)(char)) {
  if (text.empty() || text.size() > maxLength) return false;
  for (char c : text)
    if (!take(c)) return false;
  return true;
}
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr char kBoxTitle[] = "Label Symbology for Maptech Input File";
}  // namespace

bool IsMaptechColorNumber(std::string_view text) { return AllOf(text, 6, IsHexDigit); }
bool IsMaptechSymbolNumber(std::string_view text) { return AllOf(text, 3, IsDigit); }

frmTrevoMaptech::frmTrevoMaptech(JobSettings& job, Ui& ui) : job_(job), ui_(ui) {
  lblColor.Caption = "Color Name";
  lblSymbol.Caption = "Symbol Name";
  lblColorOr.Caption = lblSymbolOr.Caption = "OR";
  lblColorNumber.Caption = lblSymbolNumber.Caption = "Number";
  txtColor.ToolTip = "Enter any legal Maptech color number";
  txtSymbol.ToolTip = "Enter any legal Maptech symbol number";
  for (const MaptechColorEntry& c : MaptechColors()) cmbColor.Items.emplace_back(c.Name);
  for (std::string_view s : MaptechSymbolNames()) cmbSymbol.Items.emplace_back(s);
  cmdContinue.Caption = "Continue";
  cmdCancel.Caption = "Cancel";

  // A colour or symbol picked in a list puts its number into the box.
  cmbColor.OnClick = [this] {
    if (cmbColor.ListIndex() >= 0)
      txtColor.SetText(MaptechColors()[static_cast<std::size_t>(cmbColor.ListIndex())].Code);
  };
  cmbSymbol.OnClick = [this] {
    if (cmbSymbol.ListIndex() >= 0)
      txtSymbol.SetText(std::to_string(MaptechSymbolNumber(cmbSymbol.ListIndex())));
  };
  // Clicking into a box clears its list, so that any number can be typed;
  // a number typed over the list's (reached from the keyboard) does too, so
  // that a kept position always names the kept number.
  txtColor.OnClick = [this] { cmbColor.SetListIndex(-1); };
  txtSymbol.OnClick = [this] { cmbSymbol.SetListIndex(-1); };
  txtColor.OnChange = [this] {
    const int i = cmbColor.ListIndex();
    if (i >= 0 && txtColor.Text() != MaptechColors()[static_cast<std::size_t>(i)].Code)
      cmbColor.SetListIndex(-1);
  };
  txtSymbol.OnChange = [this] {
    const int i = cmbSymbol.ListIndex();
    if (i >= 0 && txtSymbol.Text() != std::to_string(MaptechSymbolNumber(i))) cmbSymbol.SetListIndex(-1);
  };
  cmdContinue.OnClick = [this] { cmdContinue_Click(); };
  cmdCancel.OnClick = [this] { cmdCancel_Click(); };
}

void frmTrevoMaptech::Form_Load() {
  Result = 1;
  Closed = false;
  if (!cmbColor.SetListIndex(job_.MaptechColorIndex)) cmbColor.SetListIndex(-1);
  txtColor.SetText(job_.MaptechColor);
  if (!cmbSymbol.SetListIndex(job_.MaptechSymbolIndex)) cmbSymbol.SetListIndex(-1);
  txtSymbol.SetText(job_.MaptechSymbol);
}

void frmTrevoMaptech::cmdContinue_Click() {
  const std::string colour = Trim(txtColor.Text());
  const std::string symbol = Trim(txtSymbol.Text());
  if (!IsMaptechColorNumber(colour)) {
    ui_.MessageBox("Enter a Maptech color number of one to six hexadecimal digits (0-9, a-f), such as ff for "
                   "red, or pick a color name.",
                   kBoxTitle, BoxStyle::kExclamation);
    return;
  }
  if (!IsMaptechSymbolNumber(symbol)) {
    ui_.MessageBox("Enter a Maptech symbol number of one to three digits, such as 3 for an open circle, or "
                   "pick a symbol name.",
                   kBoxTitle, BoxStyle::kExclamation);
    return;
  }
  job_.MaptechColorIndex = cmbColor.ListIndex();
  job_.MaptechColor = colour;
  job_.MaptechSymbolIndex = cmbSymbol.ListIndex();
  job_.MaptechSymbol = symbol;
  Result = 0;
  Closed = true;
}

void frmTrevoMaptech::cmdCancel_Click() {
  Result = 1;
  Closed = true;
}

}  // namespace trevo
