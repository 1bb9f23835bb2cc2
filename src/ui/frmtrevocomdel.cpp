/*
 * Edits a list of delimited file formats through display-free controls, holding the window's logic
 * but drawing nothing. Open picks a starting format and fills the name list, and ShowFormat then
 * rewrites the boxes from the format at current_. Edits go the other way: a handler changes the
 * box text or the definition, and ShowFormat runs again so that screen and data agree. The field
 * list exists as stored codes and as text joined by a spaced delimiter, and the text rules near
 * the end convert between the two and move the cursor by whole fields. Handlers ask for keyboard
 * focus through FocusRequest, and Done or Cancel report through Result and Closed.
 */
#include "ui/frmtrevocomdel.h"

#include <algorithm>

namespace trevo {

namespace {

// The upper bound is the text size itself, not the last character, because the cursor may stand
// behind the text.
int Clamp(int position, std::string_view text) {
  return std::clamp(position, 0, static_cast<int>(text.size()));
}

// The range check comes first because substr throws when it starts beyond the end. Near the end
// substr returns a shorter piece, so a cut-off separator does not match.
bool SeparatorAt(std::string_view text, int position, const std::string& separator) {
  if (position < 0 || static_cast<std::size_t>(position) >= text.size()) return false;
  return text.substr(static_cast<std::size_t>(position), separator.size()) == separator;
}

// Removes one blank of pattern (blank + delimiter or delimiter + blank) at a
// time until none is left; runs of blanks thus go as a whole.
void EraseBlanks(std::string& s, const std::string& pattern, std::size_t blankOffset) {
  // The search restarts from the front because erasing the blank before a delimiter can leave
  // another pair one place earlier. "A  ,B" becomes "A ,B" and then "A,B".
  for (std::size_t at = s.find(pattern); at != std::string::npos; at = s.find(pattern)) {
    s.erase(at + blankOffset, 1);
  }
}

}  // namespace

// Sets captions and handlers only. The name list stays empty and no format is chosen until Open
// runs.
frmTrevoComDel::frmTrevoComDel(DelimitedDefinitions& definitions, Ui& ui)
    : Definitions(definitions), ui_(ui) {
  Frame1.Caption = "Defined Formats";
  lblFmtNames.Caption = "Format Name :";
  FmtNames.ToolTip =
      "The name of the current format specification.  Type over the displayed text to change the name.";
  btnNewFmt.Caption = "Add";
  btnNewFmt.ToolTip = "Add a new format to the list.";
  btnCpyFmt.Caption = "Copy";
  btnCpyFmt.ToolTip = "Add a copy of the current format to the list.";
  btnSaveFmts.Caption = "Save";
  btnSaveFmts.ToolTip = "Save the current format definition list.";
  btnDelFmt.Caption = "Remove";
  btnDelFmt.ToolTip = "Remove the current format from the list.";

  Frame2.Caption = "Current Format Specification";
  lblDelim.Caption = "Delimiter :";
  Delim.ToolTip = "Enter the one-character delimiter.";
  lblLLFormat.Caption = "Lat-Long Output Format :";
  lstLLFormat.ToolTip = "Select a format for latitude and longitude output.";
  // Filled in form order, because the chosen list index is stored directly as the format's LLForm.
  for (int form = 0; form < kLLFormCount; ++form) lstLLFormat.Items.emplace_back(LLFormCaption(form));
  lblAddFmt.Caption = "Add a Field to the Format";
  AddFmt.ToolTip = "Click to add a field to the format specification at the cursor position.";
  // Every field type of the table is offered, in code order.
  for (int code = 0; code < kFieldTypeCount; ++code) AddFmt.Items.emplace_back(FieldEditorCaption(code));
  FmtList.ToolTip = "Click here to set the cursor position, or use field keys.";
  btnDelete.Caption = "Delete  Field";
  btnDelete.ToolTip = "Delete the field containing the cursor.";
  btnNextFld.Caption = "Next Field";
  btnNextFld.ToolTip = "Move the cursor to the next field.";
  btnPrevFld.Caption = "Prev Field";
  btnPrevFld.ToolTip = "Move the cursor to the previous field.";

  Frame3.Caption = "Header Line";
  HdrList.ToolTip = "This header will be the first line of the output file if box below is checked.";
  // Enabled doubles as the sign that a header edit is under way: btnEditHdr_Click sets it, and
  // HdrList_LostFocus ignores the text without it.
  HdrList.Enabled = false;
  btnGenHdr.Caption = "Generate";
  btnGenHdr.ToolTip = "Build a generic header based on current format specification.";
  btnEditHdr.Caption = "Edit";
  btnEditHdr.ToolTip = "Edit the header for specific needs.";
  chkShowHead.Caption = "Include Header in Output File";
  chkShowHead.ToolTip = "Check to send the header line to the output file.";
  btnCancel.Caption = "Cancel and Return";
  btnCancel.ToolTip = "Cancel and return to previous screen.";
  btnDone.Caption = "Accept and Continue";
  btnDone.ToolTip = "Accept current format specification and proceed.";

  // These handlers capture this, so the window must stay at the same address for as long as its
  // controls can be clicked.
  btnNewFmt.OnClick = [this] { btnNewFmt_Click(); };
  btnCpyFmt.OnClick = [this] { btnCpyFmt_Click(); };
  btnSaveFmts.OnClick = [this] { btnSaveFmts_Click(); };
  btnDelFmt.OnClick = [this] { btnDelFmt_Click(); };
  btnDelete.OnClick = [this] { btnDelete_Click(); };
  btnNextFld.OnClick = [this] { btnNextFld_Click(); };
  btnPrevFld.OnClick = [this] { btnPrevFld_Click(); };
  btnGenHdr.OnClick = [this] { btnGenHdr_Click(); };
  btnEditHdr.OnClick = [this] { btnEditHdr_Click(); };
  btnCancel.OnClick = [this] { btnCancel_Click(); };
  btnDone.OnClick = [this] { btnDone_Click(); };
  // Written straight into the format. Like the header text, this switch can be changed on a
  // standard definition too.
  chkShowHead.OnClick = [this] {
    if (HasCurrent()) CurrentFormat().ShowHeader = chkShowHead.Value();
  };
}

void frmTrevoComDel::Open(char mode, const std::filesystem::path& definitionsFile) {
  mode_ = mode;
  Definitions.EditorMode = mode;
  file_ = definitionsFile;
  Closed = false;
  FocusRequest = Focus::kNone;
  nameTyped_ = false;
  HdrList.Enabled = false;
  lblSaveStatus.Caption.clear();
  Caption = " User-Defined Delimited Format ";
  Caption += mode == DelimitedDefinitions::kModeInput    ? "for Input File"
             : mode == DelimitedDefinitions::kModeOutput ? "for Output File"
                                                         : "Utility";

  // Input mode prefers the format selected for input, then the one for output, then the first. The
  // other modes try output before input. In input mode with in = -1 and out = 3, the editor opens
  // on 3.
  const int in = Definitions.SelectedInput;
  const int out = Definitions.SelectedOutput;
  int initial = mode == DelimitedDefinitions::kModeInput ? (in >= 0 ? in : out >= 0 ? out : 0)
                                                         : (out >= 0 ? out : in >= 0 ? in : 0);
  // A selection past the end of the list falls back to the first format. With an empty list
  // current_ becomes -1.
  if (initial >= Definitions.Count()) initial = 0;
  current_ = Definitions.Count() > 0 ? initial : -1;

  // The selection is dropped before the items, so that the index does not point at an entry that
  // is gone.
  FmtNames.SetListIndex(-1);
  FmtNames.Items.clear();
  for (int i = 0; i < Definitions.Count(); ++i) FmtNames.Items.push_back(Definitions.At(i).Name);
  ShowFormat();
}

// ---------------------------------------------------------------------------
// Showing a definition

void frmTrevoComDel::ShowFormat(int cursor) {
  // With no format left the text boxes are emptied. The lat/long list and the header check box
  // keep what they showed.
  if (!HasCurrent()) {
    FmtNames.SetListIndex(-1);
    FmtNamesText.clear();
    Delim.SetText("");
    FmtList.SetText("");
    FmtList.SelStart = 0;
    FmtListSelLength = 0;
    HdrList.SetText("");
    return;
  }
  const DelimFormat& f = CurrentFormat();
  // Remembers the delimiter the field text is about to be written with. Parsing and cursor moves
  // must use this same one, or they would not find the separators.
  delimCopy_ = f.Delim;
  FmtNames.SetListIndex(current_);
  FmtNamesText = FmtNames.Text();
  Delim.SetText(DelimiterText(f.Delim));
  FmtList.SetText(FieldListText(f.FieldList, f.Delim));
  FmtList.SelStart = Clamp(cursor, FmtList.Text());
  FmtListSelLength = 0;
  // A form number outside the table is shown as the first entry, since the list has no line for
  // it.
  lstLLFormat.SetListIndex(f.LLForm < kLLFormCount ? f.LLForm : 0);
  chkShowHead.SetValue(f.ShowHeader);
  HdrList.SetText(HeaderText(f.Header, f.Delim));
}

// Turns the edited text into codes and shows the result again, so pieces that match no field type
// vanish from the box. Callers make sure there is a current format. The cursor is read first
// because ShowFormat replaces the text.
void frmTrevoComDel::ParseFieldList() {
  const int cursor = FmtList.SelStart;
  CurrentFormat().FieldList = ParseFieldListText(FmtList.Text(), delimCopy_);
  ShowFormat(cursor);
  FocusRequest = Focus::kFmtList;
}

// True means the user has been told and the caller must leave the format as it is.
bool frmTrevoComDel::RefuseStandard() {
  if (!DelimitedDefinitions::IsStandard(current_)) return false;
  ui_.MessageBox(std::string(kStandardRefusal), std::string(kStandardRefusalTitle), BoxStyle::kOkOnly);
  return true;
}

// ---------------------------------------------------------------------------
// Name

void frmTrevoComDel::FmtNames_Click(int index) {
  if (Definitions.Count() == 0) return;
  if (index < 0 || index >= Definitions.Count()) index = 0;
  // Choosing another format drops a half-typed name. Otherwise the next loss of focus would give
  // that name to the newly chosen format.
  nameTyped_ = false;
  current_ = index;
  ShowFormat();
}

// Only notes the text. The name is applied when the box loses the focus or Enter is pressed.
void frmTrevoComDel::FmtNames_Change(std::string_view text) {
  FmtNamesText = text;
  nameTyped_ = true;
}

void frmTrevoComDel::FmtNames_LostFocus() {
  if (!nameTyped_) return;
  nameTyped_ = false;
  if (!HasCurrent()) return;
  // The typed text is compared with the list entry rather than the stored name, because the entry
  // of a newly added format carries an extra suffix.
  const int cursor = FmtList.SelStart;
  // Typing the name back as it was changes nothing, on any definition.
  if (FmtNamesText != FmtNames.Text()) {
    if (DelimitedDefinitions::IsStandard(current_)) {
      // The old name is put back before the message box comes up.
      ShowFormat(cursor);
      RefuseStandard();
      return;
    }
    // An empty name is ignored, and the ShowFormat below brings the old one back.
    if (!FmtNamesText.empty()) {
      CurrentFormat().Name = FmtNamesText;
      FmtNames.Items[static_cast<std::size_t>(current_)] = FmtNamesText;
    }
  }
  ShowFormat(cursor);
}

void frmTrevoComDel::FmtNames_KeyEnter() {
  // This clears nameTyped_, so the focus loss that follows Enter finds nothing more to do.
  FmtNames_LostFocus();
  FocusRequest = Focus::kFmtList;
}

// ---------------------------------------------------------------------------
// Delimiter and lat/long form

void frmTrevoComDel::Delim_LostFocus() {
  if (!HasCurrent()) return;
  DelimFormat& f = CurrentFormat();
  const char next = DelimiterOf(Delim.Text());
  if (next == f.Delim) {
    // "\T" for a tab, or a longer text starting with the delimiter: the box
    // shows the delimiter as it is; nothing to refuse and nothing changes.
    Delim.SetText(DelimiterText(f.Delim));
    return;
  }
  if (DelimitedDefinitions::IsStandard(current_)) {
    Delim.SetText(DelimiterText(f.Delim));
    RefuseStandard();
    FocusRequest = Focus::kFmtList;
    return;
  }
  // The header is stored with the bare delimiter, so it must be converted while f.Delim still
  // holds the old one: "Lat,Lon," becomes "Lat;Lon;". The field list is stored as codes and needs
  // no change.
  std::replace(f.Header.begin(), f.Header.end(), f.Delim, next);
  f.Delim = next;
  // Redraws the texts with the new delimiter and refreshes delimCopy_. The cursor stays valid
  // because a separator is three characters long whatever the delimiter.
  ShowFormat(FmtList.SelStart);
  FocusRequest = Focus::kFmtList;
}

void frmTrevoComDel::Delim_KeyEnter() {
  Delim_LostFocus();
  FocusRequest = Focus::kFmtList;
}

void frmTrevoComDel::lstLLFormat_Click(int index) {
  lstLLFormat.SetListIndex(index);
  lstLLFormat_LostFocus();
}

void frmTrevoComDel::lstLLFormat_LostFocus() {
  if (!HasCurrent()) return;
  DelimFormat& f = CurrentFormat();
  const int chosen = lstLLFormat.ListIndex();
  // Leaving the list without a change must not bring up the refusal on a standard definition.
  if (chosen < 0 || chosen == f.LLForm) return;
  if (DelimitedDefinitions::IsStandard(current_)) {
    lstLLFormat.SetListIndex(f.LLForm < kLLFormCount ? f.LLForm : 0);
    RefuseStandard();
    return;
  }
  f.LLForm = static_cast<uint8_t>(chosen);
}

void frmTrevoComDel::lstLLFormat_KeyEnter() {
  lstLLFormat_LostFocus();
  FocusRequest = Focus::kFmtList;
}

// ---------------------------------------------------------------------------
// Field list box

void frmTrevoComDel::FmtList_Click(int position) {
  // A click anywhere in a field puts the cursor at a field's start, so that insertion cannot split
  // a caption.
  FmtList.SelStart = SnapToField(FmtList.Text(), delimCopy_, Clamp(position, FmtList.Text()));
  FmtListSelLength = 0;
}

void frmTrevoComDel::FmtList_LostFocus() {
  if (FmtListSelLength > 0) return;  // a field the model selected stays selected
  FmtList_Click(FmtList.SelStart);
}

void frmTrevoComDel::AddField(int index) {
  // The pick is cleared first, whatever happens next, so the same field can be chosen again.
  AddFmt.SetListIndex(-1);
  if (index < 0 || index >= kFieldTypeCount || !HasCurrent()) return;
  if (RefuseStandard()) {
    FocusRequest = Focus::kFmtList;
    return;
  }
  std::string text = FmtList.Text();
  int start = Clamp(FmtList.SelStart, text);
  // A selected stretch is replaced by the new field. With nothing selected the length is 0 and the
  // field goes in before the one holding the cursor.
  int length = std::clamp(FmtListSelLength, 0, static_cast<int>(text.size()) - start);
  if (length == 0) start = SnapToField(text, delimCopy_, start);
  const std::string field = std::string(FieldEditorCaption(index)) + Separator(delimCopy_);
  text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), field);
  FmtList.SetText(text);
  // Set before ParseFieldList, which reads the cursor from here. If X is added to "A , B , " at 4,
  // the text becomes "A , X , B , " and the cursor goes to 8, ready for the next field.
  FmtList.SelStart = start + static_cast<int>(field.size());
  FmtListSelLength = 0;
  ParseFieldList();
}

void frmTrevoComDel::btnDelete_Click() {
  if (!HasCurrent()) return;
  if (RefuseStandard()) {
    FocusRequest = Focus::kFmtList;
    return;
  }
  std::string text = FmtList.Text();
  // The field is removed together with the separator behind it. In "A , B , " with the cursor at
  // 5, start is 4 and end is 8, which leaves "A , ". With the cursor behind the last separator
  // both are 8 and nothing goes.
  const int start = SnapToField(text, delimCopy_, Clamp(FmtList.SelStart, text));
  const int end = FieldEnd(text, delimCopy_, start);
  text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  FmtList.SetText(text);
  FmtList.SelStart = start;
  FmtListSelLength = 0;
  ParseFieldList();
}

void frmTrevoComDel::btnNextFld_Click() {
  FmtList.SelStart = NextField(FmtList.Text(), delimCopy_, Clamp(FmtList.SelStart, FmtList.Text()));
  FmtListSelLength = 0;
  FocusRequest = Focus::kFmtList;
}

void frmTrevoComDel::btnPrevFld_Click() {
  FmtList.SelStart = PrevField(FmtList.Text(), delimCopy_, Clamp(FmtList.SelStart, FmtList.Text()));
  FmtListSelLength = 0;
  FocusRequest = Focus::kFmtList;
}

void frmTrevoComDel::FmtList_KeyHome() {
  FmtList.SelStart = 0;
  FmtListSelLength = 0;
}

void frmTrevoComDel::FmtList_KeyEnd() {
  // The field text ends with a separator, so a field added here is appended.
  FmtList.SelStart = static_cast<int>(FmtList.Text().size());
  FmtListSelLength = 0;
}

// ---------------------------------------------------------------------------
// Header line

void frmTrevoComDel::btnGenHdr_Click() {
  if (!HasCurrent()) return;
  DelimFormat& f = CurrentFormat();
  f.Header.clear();
  // Each caption gets a delimiter behind it, the last one included, which is the form
  // HdrList_LostFocus also keeps. Any header edited by hand is replaced.
  for (int code : DecodeFieldList(f.FieldList)) {
    f.Header += Definitions.HeaderCaption(code);
    f.Header += f.Delim;
  }
  ShowFormat(FmtList.SelStart);
}

void frmTrevoComDel::btnEditHdr_Click() {
  if (!HasCurrent()) return;
  HdrList.Enabled = true;
  FocusRequest = Focus::kHdrList;
}

void frmTrevoComDel::HdrList_LostFocus(std::string_view text) {
  if (!HdrList.Enabled) return;
  // Locked again before anything else, so a second loss of focus does not store the text twice.
  HdrList.Enabled = false;
  if (!HasCurrent()) return;
  // The box shows blanks around the delimiters, while the stored header has none.
  std::string header = NormaliseHeader(text, delimCopy_);
  // Output files get the header less its last character, the delimiter that
  // ends every caption: one typed without it would lose its last letter.
  if (!header.empty() && header.back() != delimCopy_) header += delimCopy_;
  CurrentFormat().Header = header;
  ShowFormat(FmtList.SelStart);
  FocusRequest = Focus::kFmtList;
}

// ---------------------------------------------------------------------------
// The list of definitions

void frmTrevoComDel::SelectNew(int position, const std::string& entry) {
  // The name list and the definitions share one index, so the entry pushed here must land at the
  // given position.
  FmtNames.Items.push_back(entry);
  nameTyped_ = false;
  current_ = position;
  ShowFormat();
}

void frmTrevoComDel::btnNewFmt_Click() {
  DelimFormat format;
  format.Name = NewFormatName(Definitions);
  format.Delim = ',';
  const int position = Definitions.Add(format);
  // A negative position means the format was not added, so the list and the current format stay as
  // they were.
  if (position < 0) {
    ui_.MessageBox("Trevo keeps at most 26 delimited formats.  Remove one before adding another.",
                   std::string(kFullTableTitle), BoxStyle::kExclamation);
    return;
  }
  // The suffix goes into the list entry only. The definition keeps the plain name.
  SelectNew(position, format.Name + std::string(kNewFormatEntrySuffix));
}

void frmTrevoComDel::btnCpyFmt_Click() {
  if (!HasCurrent()) return;
  DelimFormat copy = CurrentFormat();
  copy.Name = "Copy of " + copy.Name;
  const int position = Definitions.Add(copy);
  if (position < 0) {
    ui_.MessageBox("Trevo keeps at most 26 delimited formats.  Remove one before copying another.",
                   std::string(kFullTableTitle), BoxStyle::kExclamation);
    return;
  }
  SelectNew(position, copy.Name);
}

void frmTrevoComDel::btnDelFmt_Click() {
  // A standard definition is refused before the question is asked.
  if (!HasCurrent() || RefuseStandard()) return;
  const std::string question = "Remove the format \"" + CurrentFormat().Name +
                               "\" from the list?  The definitions file keeps it until the next Save.";
  if (ui_.MessageBox(question, std::string(kRemoveTitle), BoxStyle::kQuestionYesNo) != BoxAnswer::kYes) {
    FocusRequest = Focus::kFmtList;
    return;
  }
  if (!Definitions.Remove(current_)) return;
  // Clear the selection first, then erase the entry at the index the definition had, so that both
  // lists stay in step.
  FmtNames.SetListIndex(-1);
  FmtNames.Items.erase(FmtNames.Items.begin() + current_);
  // The format that moved up into the gap becomes current. Removing the last of three steps back
  // from 2 to 1, and removing the only one gives -1.
  if (current_ >= Definitions.Count()) current_ = Definitions.Count() - 1;
  nameTyped_ = false;
  ShowFormat();
}

void frmTrevoComDel::btnSaveFmts_Click() {
  std::string error;
  if (Definitions.Save(file_, &error)) {
    lblSaveStatus.Caption = "The formats have been saved.";
    return;
  }
  // Nothing on screen changes: the user can mend what stopped the save and
  // press Save again.
  lblSaveStatus.Caption = error;
  ui_.MessageBox(error, std::string(kSaveFailedTitle), BoxStyle::kExclamation);
}

void frmTrevoComDel::btnDone_Click() {
  // The window closes either way. A choice that Accept turns down is reported like a cancel.
  Result = Definitions.Accept(current_) ? 0 : -1;
  Closed = true;
}

void frmTrevoComDel::btnCancel_Click() {
  // Only the result is set here. Edits already written to the definitions are not undone.
  Result = -1;
  Closed = true;
}

// ---------------------------------------------------------------------------
// Text rules

std::string frmTrevoComDel::Separator(char delim) { return std::string{' ', delim, ' '}; }

// Returns the start of the field holding the cursor by walking left to the nearest separator. In
// "A , B , " positions 4 and 5 give 4, and 1 gives 0. Positions 2 and 3, inside the separator,
// give 4, the field after it.
int frmTrevoComDel::SnapToField(std::string_view text, char delim, int cursor) {
  const std::string separator = Separator(delim);
  cursor = Clamp(cursor, text);
  while (cursor > 0) {
    if (SeparatorAt(text, cursor - 1, separator)) return cursor + 2;
    --cursor;
  }
  return cursor;
}

// Returns the position just behind the separator that closes the field, or the text's end if none
// follows. In "A , B , " position 0 gives 4. The cursor moves before each test, so a start at 4
// looks ahead and gives 8.
int frmTrevoComDel::FieldEnd(std::string_view text, char delim, int cursor) {
  const std::string separator = Separator(delim);
  const int size = static_cast<int>(text.size());
  cursor = Clamp(cursor, text);
  while (cursor < size) {
    ++cursor;
    if (SeparatorAt(text, cursor - 1, separator)) return cursor + 2;
  }
  return cursor;
}

int frmTrevoComDel::NextField(std::string_view text, char delim, int cursor) {
  return FieldEnd(text, delim, cursor);
}

int frmTrevoComDel::PrevField(std::string_view text, char delim, int cursor) {
  cursor = SnapToField(text, delim, cursor);
  // Three back from a field's start is the place just before the separator, which still belongs to
  // the previous field: in "A , B , " 4 becomes 1 and snaps to 0. Two back would snap forward to 4
  // again.
  if (cursor > 0) cursor = SnapToField(text, delim, std::max(cursor - 3, 0));
  return cursor;
}

// Every field is followed by a separator, the last one too, because ParseFieldListText takes a
// piece only when a separator closes it.
std::string frmTrevoComDel::FieldListText(std::string_view fieldList, char delim) {
  std::string text;
  for (int code : DecodeFieldList(fieldList)) {
    text += FieldEditorCaption(code);
    text += Separator(delim);
  }
  return text;
}

std::string frmTrevoComDel::ParseFieldListText(std::string_view text, char delim) {
  const std::string separator = Separator(delim);
  std::vector<int> codes;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find(separator, at);
    // Text behind the last separator is dropped as an unfinished field.
    if (end == std::string_view::npos) break;
    const std::string_view piece = text.substr(at, end - at);
    for (int code = 0; code < kFieldTypeCount; ++code) {
      // The caption must match exactly. In "A , Bx , " the second piece matches no field type and
      // is skipped, so only the code of A is kept.
      if (FieldEditorCaption(code) == piece) {
        codes.push_back(code);
        break;
      }
    }
    at = end + separator.size();
  }
  return EncodeFieldList(codes);
}

std::string frmTrevoComDel::HeaderText(std::string_view header, char delim) {
  std::string text;
  std::size_t at = 0;
  for (std::size_t end = header.find(delim); end != std::string_view::npos; end = header.find(delim, at)) {
    text += header.substr(at, end - at);
    text += Separator(delim);
    // After a closing delimiter this may equal the header's size, which substr accepts and answers
    // with an empty piece.
    at = end + 1;
  }
  // A last piece without its delimiter is shown as it stands, so that
  // editing the header leaves it as it was.
  text += header.substr(at);
  return text;
}

// Undoes the spacing of HeaderText: "Lat ,  Lon , " first becomes "Lat,  Lon, " and then
// "Lat,Lon,". Blanks inside a caption, as in "Point No", stay unless the delimiter is itself a
// blank.
std::string frmTrevoComDel::NormaliseHeader(std::string_view text, char delim) {
  std::string header(text);
  EraseBlanks(header, std::string{' ', delim}, 0);
  EraseBlanks(header, std::string{delim, ' '}, 1);
  return header;
}

// Newline and tab cannot be seen in a box, so they are written as a backslash and a letter.
// DelimiterOf reads these forms back, so an untouched box does not count as a change.
std::string frmTrevoComDel::DelimiterText(char delim) {
  if (delim == '\n') return "\\N";
  if (delim == '\t') return "\\T";
  return std::string(1, delim);
}

char frmTrevoComDel::DelimiterOf(std::string_view text) {
  if (text == "\\N" || text == "\\n") return '\n';
  if (text == "\\T" || text == "\\t") return '\t';
  // An empty box means a blank as delimiter. Of a longer text only the first character counts, so
  // ";x" gives ';'.
  return text.empty() ? ' ' : text.front();
}

std::string frmTrevoComDel::NewFormatName(const DelimitedDefinitions& definitions) {
  auto taken = [&definitions](const std::string& name) {
    for (int i = 0; i < definitions.Count(); ++i) {
      if (definitions.At(i).Name == name) return true;
    }
    return false;
  };
  std::string name(kNewFormatName);
  // Numbering starts at 2, since the plain name counts as the first. The loop ends because only a
  // finite number of names can be taken.
  for (int n = 2; taken(name); ++n) name = std::string(kNewFormatName) + " " + std::to_string(n);
  return name;
}

// ---------------------------------------------------------------------------
// Exit

bool frmTrevoComDel::Unsaved(const DelimitedDefinitions& definitions, const std::filesystem::path& file) {
  DelimitedDefinitions onFile;
  // The comparison copy starts with the standard definition alone, so without a readable file a
  // list holding just that definition, unchanged, does not count as unsaved.
  onFile.Assign({StandardDelimFormat()});
  onFile.Load(file);  // leaves the standard definition when the file cannot be read
  // The texts that would be saved are compared, so an edit that was later reversed does not count.
  return onFile.SaveText() != definitions.SaveText();
}

// True lets the exit go ahead. That happens when nothing is unsaved, when the user answers No, or
// when Yes leads to a successful save.
bool frmTrevoComDel::ConfirmExit(const DelimitedDefinitions& definitions, const std::filesystem::path& file,
                                 Ui& ui) {
  if (!Unsaved(definitions, file)) return true;
  switch (ui.MessageBox(std::string(kUnsavedQuestion), std::string(kUnsavedTitle), BoxStyle::kYesNoCancel)) {
    case BoxAnswer::kNo: return true;
    case BoxAnswer::kYes: {
      std::string error;
      if (definitions.Save(file, &error)) return true;
      ui.MessageBox(error, std::string(kSaveFailedTitle), BoxStyle::kExclamation);
      // A failed save keeps the program open, so the edits are still there to be saved again.
      return false;
    }
    // Cancel, or any answer other than Yes and No, keeps the program open.
    default: return false;
  }
}

}  // namespace trevo
