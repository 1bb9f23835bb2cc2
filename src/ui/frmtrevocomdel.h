#pragma once
// The delimited format editor's model: the window in which the user creates,
// changes, copies, removes and saves delimited layouts, and picks the one a
// job reads ("I") or writes ("O"); from the File menu it only edits ("M").
//
// The editor works on the definitions table itself: every change lands in the
// table at once and stays for the rest of the run; only Save writes the file.
// The view mirrors the controls below and forwards the user's actions to the
// methods named after them; focus changes reach the model as the *_LostFocus
// calls, and FocusRequest says where the model wants the focus next.

#include <filesystem>
#include <string>
#include <string_view>

#include "formats/delimited/definitions.h"
#include "ui/controls.h"
#include "ui/ui.h"

namespace trevo {

class frmTrevoComDel : public WindowModel {
 public:
  frmTrevoComDel(DelimitedDefinitions& definitions, Ui& ui);

  DelimitedDefinitions& Definitions;

  // Texts of the window.
  static constexpr std::string_view kStandardRefusal =
      "The Trevo Standard Format cannot be modified.  Try making a copy.";
  static constexpr std::string_view kStandardRefusalTitle = "No Changes Made";
  static constexpr std::string_view kNewFormatName = "New Format";
  // A new definition's list entry is its name followed by this.
  static constexpr std::string_view kNewFormatEntrySuffix = " (change name before saving)";
  static constexpr std::string_view kRemoveTitle = "Remove Format";
  static constexpr std::string_view kUnsavedTitle = "Delimited Formats";
  static constexpr std::string_view kUnsavedQuestion =
      "The delimited formats have been changed since they were last saved.  Save them before Trevo closes?";
  static constexpr std::string_view kFullTableTitle = "No Format Added";
  static constexpr std::string_view kSaveFailedTitle = "Formats Not Saved";

  // Opens the window for one use: mode 'I', 'O' or 'M', and the definitions
  // file Save writes. Fills the name list and shows the initial definition.
  void Open(char mode, const std::filesystem::path& definitionsFile);

  // ---- controls, under their names in the window
  std::string Caption;
  Frame Frame1, Frame2, Frame3;
  Label lblFmtNames, lblDelim, lblLLFormat, lblAddFmt;
  // The names; the user may type over the shown name (FmtNamesText).
  ListBox FmtNames;
  std::string FmtNamesText;
  Button btnNewFmt, btnCpyFmt, btnSaveFmts, btnDelFmt;
  TextBox Delim;
  ListBox lstLLFormat;
  // Choosing an item adds that field at the cursor; the list then shows no
  // selection again, so the same field can be added twice in a row.
  ListBox AddFmt;
  // The field list box: its text, the cursor (SelStart) and a selection of
  // FmtListSelLength characters after it.
  TextBox FmtList;
  int FmtListSelLength = 0;
  Button btnDelete, btnNextFld, btnPrevFld;
  TextBox HdrList;  // enabled only while the header is being edited
  Button btnGenHdr, btnEditHdr;
  CheckBox chkShowHead;
  Button btnCancel, btnDone;
  // What the last Save did: empty before it, else where it went or why not.
  Label lblSaveStatus;

  // ---- state
  // The table position shown; -1 only when the table is empty.
  int Current() const { return current_; }
  char Mode() const { return mode_; }
  // 0 after Accept, -1 after Cancel (closing the window counts as Cancel).
  int Result = 0;
  // True once the window has been closed by Accept or Cancel.
  bool Closed = false;
  enum class Focus { kNone, kFmtList, kHdrList };
  // Where the focus goes after the last action; the view moves it there and
  // puts kNone back.
  Focus FocusRequest = Focus::kNone;

  // ---- the user's actions
  // A name chosen from the list (-1: none, which shows position 0).
  void FmtNames_Click(int index);
  // Typing over the name box.
  void FmtNames_Change(std::string_view text);
  void FmtNames_LostFocus();
  void FmtNames_KeyEnter();

  // The delimiter box: the text typed, leaving it, Enter.
  void Delim_Change(std::string_view text) { Delim.SetText(text); }
  void Delim_LostFocus();
  void Delim_KeyEnter();

  void lstLLFormat_Click(int index);
  void lstLLFormat_LostFocus();
  void lstLLFormat_KeyEnter();

  // A click in the field list box at a character position: the cursor snaps
  // to the start of the field there.
  void FmtList_Click(int position);
  void FmtList_LostFocus();
  // Adds the field of AddFmt's item at the cursor.
  void AddField(int index);
  void btnDelete_Click();
  void btnNextFld_Click();
  void btnPrevFld_Click();
  // Home and End in the field list box: before the first field, after the
  // last one.
  void FmtList_KeyHome();
  void FmtList_KeyEnd();

  void btnGenHdr_Click();
  void btnEditHdr_Click();
  // Leaving the header box with the text it holds.
  void HdrList_LostFocus(std::string_view text);

  void btnNewFmt_Click();
  void btnCpyFmt_Click();
  // Asks first; No leaves the definition where it is.
  void btnDelFmt_Click();
  void btnSaveFmts_Click();
  void btnDone_Click();
  // Cancel and Return; also closing the window by its title bar or Escape.
  void btnCancel_Click();

  // ---- the field list box's text and cursor rules, on any text
  // Blank, delimiter, blank.
  static std::string Separator(char delim);
  // The cursor moved back to the start of the field that holds it.
  static int SnapToField(std::string_view text, char delim, int cursor);
  static int NextField(std::string_view text, char delim, int cursor);
  static int PrevField(std::string_view text, char delim, int cursor);
  // The end of the field that starts at cursor, its separator included.
  static int FieldEnd(std::string_view text, char delim, int cursor);
  // The box text of a field list: each code's caption and a separator.
  static std::string FieldListText(std::string_view fieldList, char delim);
  // The field list of a box text; pieces that are no caption are dropped.
  static std::string ParseFieldListText(std::string_view text, char delim);
  // The header box text: each piece before a delimiter and a separator.
  static std::string HeaderText(std::string_view header, char delim);
  // The header of an edited header box: blanks before and after each
  // delimiter removed.
  static std::string NormaliseHeader(std::string_view text, char delim);
  // "\N" for line feed, "\T" for tab, else the character.
  static std::string DelimiterText(char delim);
  // The delimiter a typed text names: "\N"/"\n" line feed, "\T"/"\t" tab,
  // else its first character, a blank when empty.
  static char DelimiterOf(std::string_view text);

  // The name Add gives: "New Format", or the first of "New Format 2",
  // "New Format 3", ... that no definition of the table is called.
  static std::string NewFormatName(const DelimitedDefinitions& definitions);

  // ---- the program's Exit
  // Whether the table differs from what the definitions file holds, read as
  // start-up reads it (a file that cannot be read counts as the standard
  // definition alone, which is what start-up then works with).
  static bool Unsaved(const DelimitedDefinitions& definitions, const std::filesystem::path& file);
  // Asked before Exit ends the program: when the table is unsaved, Yes
  // saves it, No leaves it, Cancel stays. False keeps the program open (also
  // after a Save that failed, whose reason is shown).
  static bool ConfirmExit(const DelimitedDefinitions& definitions, const std::filesystem::path& file,
                          Ui& ui);

 private:
  bool HasCurrent() const { return current_ >= 0 && current_ < Definitions.Count(); }
  DelimFormat& CurrentFormat() { return Definitions.At(current_); }
  // Shows the current definition; the field list cursor is put back at
  // cursor (clamped to the text).
  void ShowFormat(int cursor = 0);
  void ParseFieldList();
  // True (after the standard message) when the current definition is the
  // standard one.
  bool RefuseStandard();
  void SelectNew(int position, const std::string& entry);

  Ui& ui_;
  char mode_ = DelimitedDefinitions::kModeUtility;
  std::filesystem::path file_;
  int current_ = -1;
  // The delimiter the boxes are drawn and parsed with.
  char delimCopy_ = ',';
  bool nameTyped_ = false;
};

}  // namespace trevo
