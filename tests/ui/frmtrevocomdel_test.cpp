/*
 * Checks the editor for delimited text definitions, from its static text helpers up to saving the
 * table and leaving the program. The first two tests call the helpers on plain strings. The others
 * use a fixture in which one DelimitedDefinitions table, one FakeUi and one editor share a
 * temporary folder. The tests click buttons and call the editor's event methods, then compare what
 * the boxes show with what the table holds. Message boxes go to FakeUi, which records them and
 * answers from a queue the test may fill. The table reaches the file only through a save, so
 * several tests compare the file's bytes before and after.
 */
#include "ui/frmtrevocomdel.h"

#include <gtest/gtest.h>

#include "support/testsupport.h"
#include "ui/fake_ui.h"

namespace trevo {
namespace {

using test::FakeUi;
using test::ReadBytes;
using test::TempDir;

// Codes 0, 1, 2 with a comma: fields start at 0, 27 and 54, the text ends at 61.
constexpr std::string_view kThreeFields =
    "YCoord-Northing-Latitude , XCoord/Easting/Longitude , Name , ";

// A cursor position is an offset into the field list text, in which a field is its caption plus a
// separator of blank, delimiter, blank. A position up to the blank before the delimiter belongs to
// the field; from the delimiter on it snaps to the next one. In kThreeFields the first caption
// fills 0 to 23, the blank is at 24 and the comma at 25, so 24 snaps to 0 and 25 to 27.
TEST(DelimitedEditorCursor, SnapNextPrevAndFieldEnd) {
  // Expected results for one start position. At either end NextField and PrevField stop instead of
  // wrapping round, so next never exceeds the text length and prev never goes below 0.
  struct Case {
    std::string_view text;
    char delim;
    int from;
    int snap, next, prev;
  };
  const Case cases[] = {
      {kThreeFields, ',', 0, 0, 27, 0},
      {kThreeFields, ',', 5, 0, 27, 0},
      {kThreeFields, ',', 24, 0, 27, 0},    // the blank before the comma belongs to the field
      {kThreeFields, ',', 25, 27, 54, 0},   // on the comma: the next field
      {kThreeFields, ',', 27, 27, 54, 0},
      {kThreeFields, ',', 30, 27, 54, 0},
      {kThreeFields, ',', 54, 54, 61, 27},  // last field: Next goes to the end
      {kThreeFields, ',', 61, 61, 61, 54},
      {kThreeFields, ',', 99, 61, 61, 54},  // beyond the text: its end
      {"", ',', 0, 0, 0, 0},
      {"Name \t Number \t ", '\t', 9, 7, 16, 0},
      {"Name   Number   ", ' ', 6, 7, 16, 0},  // blank delimiter: three blanks
      {"Name   Number   ", ' ', 2, 0, 7, 0},
  };
  for (const Case& c : cases) {
    // Names the text and position in a failure message, since the three checks below share their
    // line numbers across the table.
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.from));
    EXPECT_EQ(frmTrevoComDel::SnapToField(c.text, c.delim, c.from), c.snap);
    EXPECT_EQ(frmTrevoComDel::NextField(c.text, c.delim, c.from), c.next);
    EXPECT_EQ(frmTrevoComDel::PrevField(c.text, c.delim, c.from), c.prev);
  }
  // The end of a field takes in its separator, so it equals the start of the next field: 27 gives
  // 54. At the end of the text there is no field left and the position comes back unchanged.
  EXPECT_EQ(frmTrevoComDel::FieldEnd(kThreeFields, ',', 27), 54);
  EXPECT_EQ(frmTrevoComDel::FieldEnd(kThreeFields, ',', 61), 61);
}

// Two text forms are converted here. A stored field list is a run of codes, each written as blank,
// number, tilde, and the box shows the matching captions. A stored header has bare delimiters, and
// its box shows them with a blank on either side.
TEST(DelimitedEditorText, FieldListAndHeaderBoxes) {
  // Code 0 becomes the first caption and so on, each with its separator, the last one too.
  // ParseFieldListText needs that closing separator to accept the last caption.
  EXPECT_EQ(frmTrevoComDel::FieldListText(" 0~ 1~ 2~", ','), kThreeFields);
  EXPECT_EQ(frmTrevoComDel::FieldListText("", ','), "");
  EXPECT_EQ(frmTrevoComDel::ParseFieldListText(kThreeFields, ','), " 0~ 1~ 2~");
  // Pieces that are no caption are dropped, and so is text after the last separator.
  EXPECT_EQ(frmTrevoComDel::ParseFieldListText("Name , Bogus , Attribute9 , Comm", ','), " 2~ 23~");
  EXPECT_EQ(frmTrevoComDel::ParseFieldListText("GeopakComment \n Elevation \n ", '\n'), " 25~ 4~");

  // Only the delimiter is padded, so the blank inside "B C" is left alone.
  EXPECT_EQ(frmTrevoComDel::HeaderText("A,B C,", ','), "A , B C , ");
  EXPECT_EQ(frmTrevoComDel::HeaderText("A,B", ','), "A , B");  // last piece without its delimiter
  struct Norm {
    std::string_view text;
    char delim;
    std::string_view header;
  };
  // NormaliseHeader drops the blanks around a delimiter but not those inside a caption, and adds
  // no delimiter at the end if there was none. With a blank as delimiter, a run of three blanks
  // shrinks to one: "A   B   " gives "A B ".
  const Norm norms[] = {
      {"A , B C , ", ',', "A,B C,"},
      {"A    ;   B  ; ", ';', "A;B;"},
      {"A , B", ',', "A,B"},
      {"A   B   ", ' ', "A B "},
      {"Y \n X \n ", '\n', "Y\nX\n"},
      {"", ',', ""},
  };
  // The second check in the loop guards against drift: showing a header and reading it back
  // unedited must not alter it, or a definition would change merely by being displayed.
  for (const Norm& n : norms) {
    EXPECT_EQ(frmTrevoComDel::NormaliseHeader(n.text, n.delim), n.header) << n.text;
    // What the box shows of a normalised header normalises to the same header.
    EXPECT_EQ(frmTrevoComDel::NormaliseHeader(frmTrevoComDel::HeaderText(n.header, n.delim), n.delim),
              n.header);
  }
}

// Fixture with an open editor on a table that starts with the standard definition alone at
// position 0. Added definitions follow from position 1.
class DelimitedEditor : public ::testing::Test {
 protected:
  // The table is loaded before the editor opens, because Open fills the boxes from it.
  void SetUp() override {
    definitions.LoadAtStart(file());
    editor.Open(DelimitedDefinitions::kModeUtility, file());
  }
  std::filesystem::path file() const { return dir / "Trevo.cdf"; }
  // A new definition with the given fields, made current.
  void NewWithFields(std::initializer_list<int> codes) {
    // The new definition becomes the current one, and each AddField leaves the cursor behind the
    // field it added, so the codes end up in the order given.
    editor.btnNewFmt.Click();
    for (int code : codes) editor.AddField(code);
  }
  // Gives a reference into the table, not a copy. A test that needs the earlier state for
  // comparison must copy it before it changes anything.
  const DelimFormat& Shown() { return definitions.At(editor.Current()); }

  // The order of these members matters: the editor is built from definitions and ui, so both must
  // be constructed before it and outlive it.
  TempDir dir;
  FakeUi ui;
  DelimitedDefinitions definitions;
  frmTrevoComDel editor{definitions, ui};
};

TEST_F(DelimitedEditor, OpensInEachModeWithItsCaptionAndPosition) {
  editor.btnNewFmt.Click();
  editor.btnNewFmt.Click();  // positions 0, 1, 2
  struct Case {
    char mode;
    int in, out;
    int current;
    std::string_view caption;
  };
  const Case cases[] = {
      {'I', -1, -1, 0, " User-Defined Delimited Format for Input File"},
      {'I', 2, 1, 2, " User-Defined Delimited Format for Input File"},
      {'I', -1, 1, 1, " User-Defined Delimited Format for Input File"},
      {'O', 2, 1, 1, " User-Defined Delimited Format for Output File"},
      {'O', 2, -1, 2, " User-Defined Delimited Format for Output File"},
      {'M', -1, -1, 0, " User-Defined Delimited Format Utility"},
      {'M', 9, -1, 0, " User-Defined Delimited Format Utility"},  // outside the table
  };
  for (const Case& c : cases) {
    definitions.SelectedInput = c.in;
    definitions.SelectedOutput = c.out;
    editor.Open(c.mode, file());
    EXPECT_EQ(editor.Current(), c.current) << c.mode << c.in << c.out;
    EXPECT_EQ(editor.Caption, c.caption);
    EXPECT_EQ(definitions.EditorMode, c.mode);
  }
  // After Open the list shows the bare stored names. The hint to change the name appears only in
  // the session that added the definition, as RepeatedAddNumbersTheNewNames shows.
  EXPECT_EQ(editor.FmtNames.Items,
            (std::vector<std::string>{"Trevo Standard", "New Format", "New Format 2"}));
  // The fields offered are the table's field types, in code order.
  ASSERT_EQ(editor.AddFmt.ListCount(), kFieldTypeCount);
  for (int code = 0; code < kFieldTypeCount; ++code) {
    EXPECT_EQ(editor.AddFmt.Items[static_cast<std::size_t>(code)], FieldEditorCaption(code));
  }
  EXPECT_EQ(editor.AddFmt.Items[kFieldGeopakComment], "GeopakComment");
}

TEST_F(DelimitedEditor, ShowsTheStandardDefinition) {
  EXPECT_EQ(editor.FmtNamesText, "Trevo Standard");
  EXPECT_EQ(editor.Delim.Text(), ",");
  // Only the start is compared, because the standard definition has more fields than these three.
  EXPECT_EQ(editor.FmtList.Text().substr(0, kThreeFields.size()), kThreeFields);
  EXPECT_EQ(editor.lstLLFormat.Text(), "DDMMSS.ss");
  EXPECT_FALSE(editor.chkShowHead.Value());
  EXPECT_EQ(editor.HdrList.Text().substr(0, 18), "Y Coordinate  ,  X");
  // The header box stays locked until btnEditHdr is clicked.
  EXPECT_FALSE(editor.HdrList.Enabled);
}

// Follows one definition through a chain of edits. Each step depends on the cursor the previous
// one left, so steps cannot be reordered or dropped without working out the later positions again.
TEST_F(DelimitedEditor, AddsAndDeletesFieldsAtTheCursor) {
  NewWithFields({0, 1, 2});
  EXPECT_EQ(editor.FmtNames.Text(), "New Format (change name before saving)");
  // The hint shown in the name box is not part of the stored name.
  EXPECT_EQ(Shown().Name, "New Format");
  EXPECT_EQ(Shown().FieldList, " 0~ 1~ 2~");
  EXPECT_EQ(editor.FmtList.Text(), kThreeFields);
  EXPECT_EQ(editor.FmtList.SelStart, 61);
  EXPECT_EQ(editor.FocusRequest, frmTrevoComDel::Focus::kFmtList);
  EXPECT_EQ(editor.AddFmt.ListIndex(), -1);

  // A click in the middle of the X field puts the new field before it.
  editor.FmtList_Click(35);
  // Position 35 lies inside the X field, which spans 27 to 53, so the click snaps to its start.
  EXPECT_EQ(editor.FmtList.SelStart, 27);
  editor.AddField(3);
  EXPECT_EQ(Shown().FieldList, " 0~ 3~ 1~ 2~");
  EXPECT_EQ(editor.FmtList.SelStart, 27 + 9);  // after "Number , "

  // Delete Field removes the field holding the cursor and its separator.
  editor.FmtList_Click(40);
  // The fields now start at 0, 27, 36 and 63, so the click at 40 picked X at 36. Once it is gone,
  // Name moves up to 36 and the cursor stays there.
  editor.btnDelete_Click();
  EXPECT_EQ(Shown().FieldList, " 0~ 3~ 2~");
  EXPECT_EQ(editor.FmtList.SelStart, 36);
  // The first click goes from 36 to the end at 43; the second has nowhere further to go.
  editor.btnNextFld.Click();
  editor.btnNextFld.Click();
  EXPECT_EQ(editor.FmtList.SelStart, static_cast<int>(editor.FmtList.Text().size()));
  editor.btnDelete.Click();  // at the end: nothing to delete
  EXPECT_EQ(Shown().FieldList, " 0~ 3~ 2~");
  editor.btnPrevFld.Click();
  editor.btnDelete.Click();
  EXPECT_EQ(Shown().FieldList, " 0~ 3~");
  // Two clicks are enough to go from 36 over 27 to 0; the others check that the cursor stays at 0.
  for (int i = 0; i < 4; ++i) editor.btnPrevFld.Click();
  EXPECT_EQ(editor.FmtList.SelStart, 0);
  editor.AddField(25);
  EXPECT_EQ(Shown().FieldList, " 25~ 0~ 3~");
  // Valid codes run from 0 to kFieldTypeCount - 1, so this is the first one past the end.
  editor.AddField(kFieldTypeCount);  // no such item: nothing
  EXPECT_EQ(Shown().FieldList, " 25~ 0~ 3~");
  EXPECT_TRUE(ui.Boxes.empty());
}

// Only the first character of the typed text counts, unless the text is \t or \n in either letter
// case, which stand for tab and line feed. An empty box means a blank. The box then shows the
// accepted form, such as "|" for "|x".
TEST_F(DelimitedEditor, DelimiterBox) {
  struct Case {
    char from;
    std::string_view typed;
    char to;
    std::string_view header;  // from "A<d>B<d>" with the old delimiter
    std::string_view box;
  };
  const Case cases[] = {
      {',', ";", ';', "A;B;", ";"},
      {',', "\\t", '\t', "A\tB\t", "\\T"},
      {',', "\\T", '\t', "A\tB\t", "\\T"},
      {',', "\\n", '\n', "A\nB\n", "\\N"},
      {',', "", ' ', "A B ", " "},
      {',', "|x", '|', "A|B|", "|"},
      {',', ",x", ',', "A,B,", ","},       // a longer text starting with the delimiter
      {'\t', "\\T", '\t', "A\tB\t", "\\T"},  // names the same character: nothing changes
      {'\n', "\\N", '\n', "A\nB\n", "\\N"},
  };
  // Each round adds a definition, so nine cases and the standard one make ten, well below the
  // limit of 26.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    NewWithFields({2, 3});
    DelimFormat& f = definitions.At(editor.Current());
    // Delimiter and header are written straight into the table, behind the editor's back. The
    // FmtNames_Click below makes it show the entry again; without it the boxes would still show
    // the old delimiter.
    f.Delim = c.from;
    f.Header = std::string("A") + c.from + "B" + c.from;
    editor.FmtNames_Click(editor.Current());
    editor.FmtList_Click(7);  // the Number field
    const int cursor = editor.FmtList.SelStart;
    // Typing is reported by Delim_Change and then accepted by Enter. Other tests leave the box
    // instead, with the same effect.
    editor.Delim_Change(c.typed);
    editor.Delim_KeyEnter();
    EXPECT_EQ(f.Delim, c.to);
    EXPECT_EQ(f.Header, c.header);
    // The field list holds codes and no delimiter, so only the header and the displayed text
    // change.
    EXPECT_EQ(f.FieldList, " 2~ 3~");
    EXPECT_EQ(editor.Delim.Text(), c.box);
    EXPECT_EQ(editor.FmtList.Text(), "Name " + std::string(1, c.to) + " Number " + std::string(1, c.to) + " ");
    // A separator takes three characters whatever the delimiter is, so the Number field still
    // starts at 7 and the cursor need not move.
    EXPECT_EQ(editor.FmtList.SelStart, cursor);
    EXPECT_EQ(editor.FocusRequest, frmTrevoComDel::Focus::kFmtList);
  }
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(DelimitedEditor, NameLatLongFormAndIncludeBox) {
  NewWithFields({0});
  editor.FmtNames_Change("Field book");
  editor.FmtNames_KeyEnter();
  EXPECT_EQ(Shown().Name, "Field book");
  EXPECT_EQ(editor.FmtNames.Items[1], "Field book");
  EXPECT_EQ(editor.FmtNames.ListIndex(), 1);
  EXPECT_EQ(editor.FocusRequest, frmTrevoComDel::Focus::kFmtList);
  editor.FmtNames_Change("");  // an empty name is not taken
  // The box goes back to the stored name, so it does not stay blank after the refusal.
  editor.FmtNames_LostFocus();
  EXPECT_EQ(Shown().Name, "Field book");
  EXPECT_EQ(editor.FmtNamesText, "Field book");

  editor.lstLLFormat_Click(3);
  EXPECT_EQ(Shown().LLForm, 3);
  editor.chkShowHead.SetValue(true);
  EXPECT_TRUE(Shown().ShowHeader);

  // The copy is added at the end and becomes current, with fields, latitude/longitude form and
  // include flag taken from the original. Only the name differs.
  editor.btnCpyFmt.Click();
  EXPECT_EQ(editor.Current(), 2);
  EXPECT_EQ(Shown().Name, "Copy of Field book");
  EXPECT_EQ(Shown().FieldList, " 0~");
  EXPECT_EQ(Shown().LLForm, 3);
  EXPECT_TRUE(Shown().ShowHeader);
  EXPECT_EQ(editor.FmtNames.Text(), "Copy of Field book");

  editor.FmtNames_Click(-1);  // an empty selection shows the standard one
  EXPECT_EQ(editor.Current(), 0);
  EXPECT_TRUE(ui.Boxes.empty());
}

// Generated captions are not the ones in the field list box: code 0 gives "Y Coordinate" here but
// "YCoord-Northing-Latitude" there. The delimiter is set first, so that the generated header uses
// the semicolon.
TEST_F(DelimitedEditor, HeaderGenerateAndEdit) {
  NewWithFields({0, 1, 2});
  editor.Delim_Change(";");
  editor.Delim_LostFocus();
  editor.btnGenHdr.Click();
  EXPECT_EQ(Shown().Header, "Y Coordinate;X Coordinate;Point Name;");
  EXPECT_EQ(editor.HdrList.Text(), "Y Coordinate ; X Coordinate ; Point Name ; ");

  // Leaving the box counts only after btnEditHdr was clicked, so the text passed here must not
  // reach the definition.
  editor.HdrList_LostFocus("ignored while not editing");
  EXPECT_EQ(Shown().Header, "Y Coordinate;X Coordinate;Point Name;");
  editor.btnEditHdr.Click();
  EXPECT_TRUE(editor.HdrList.Enabled);
  EXPECT_EQ(editor.FocusRequest, frmTrevoComDel::Focus::kHdrList);
  // The last caption gets the delimiter it lacks, so that no letter of it is
  // cut when the header is written.
  editor.HdrList_LostFocus("North   ;  East ; Name");
  EXPECT_FALSE(editor.HdrList.Enabled);
  EXPECT_EQ(Shown().Header, "North;East;Name;");
  EXPECT_EQ(editor.HdrList.Text(), "North ; East ; Name ; ");
  EXPECT_EQ(editor.FocusRequest, frmTrevoComDel::Focus::kFmtList);

  editor.btnNewFmt.Click();
  editor.btnGenHdr.Click();  // no fields, no header
  EXPECT_EQ(Shown().Header, "");
}

// For entry 0 the name, delimiter, field list, latitude/longitude form and existence are fixed,
// while its header and include flag may change. A refusal shows one box and puts the displayed
// values back.
TEST_F(DelimitedEditor, TheStandardDefinitionRefusesChanges) {
  // A copy, since a reference would follow a wrong change and the comparison below could not fail.
  const DelimFormat standard = definitions.At(0);
  // One action per guarded property, each complete in itself: the delete first puts the cursor on
  // a field, because at the end of the text there would be nothing to refuse.
  const std::function<void()> refused[] = {
      [&] { editor.FmtNames_Change("Mine"); editor.FmtNames_LostFocus(); },
      [&] { editor.Delim_Change(";"); editor.Delim_LostFocus(); },
      [&] { editor.AddField(4); },
      [&] { editor.FmtList_Click(30); editor.btnDelete.Click(); },
      [&] { editor.lstLLFormat_Click(2); },
      [&] { editor.btnDelFmt.Click(); },
  };
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    // Cleared in each round, so that the count of one below proves that this action alone was
    // answered, and only once.
    ui.Boxes.clear();
    refused[i]();
    ASSERT_EQ(ui.Boxes.size(), 1u) << i;
    EXPECT_EQ(ui.Boxes[0].Text, "The Trevo Standard Format cannot be modified.  Try making a copy.");
    EXPECT_EQ(ui.Boxes[0].Title, "No Changes Made");
    EXPECT_EQ(ui.Boxes[0].Style, BoxStyle::kOkOnly);
    EXPECT_EQ(definitions.At(0), standard) << i;
    EXPECT_EQ(definitions.Count(), 1);
    // What the boxes show is the definition as it is.
    EXPECT_EQ(editor.FmtNamesText, "Trevo Standard");
    EXPECT_EQ(editor.Delim.Text(), ",");
    EXPECT_EQ(editor.lstLLFormat.ListIndex(), 0);
    EXPECT_EQ(editor.FmtList.Text(), frmTrevoComDel::FieldListText(standard.FieldList, ','));
  }

  // Typing the name as it stands, or the delimiter in another form, is no change.
  ui.Boxes.clear();
  editor.FmtNames_Change("Trevo Standard");
  editor.FmtNames_LostFocus();
  // The first character of ",," is the comma already in use, so no change is attempted and no
  // refusal appears.
  editor.Delim_Change(",,");
  editor.Delim_LostFocus();
  EXPECT_TRUE(ui.Boxes.empty());

  // Generate, Edit and the include box are allowed.
  editor.chkShowHead.SetValue(true);
  editor.btnEditHdr.Click();
  editor.HdrList_LostFocus("Y , X , ");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(definitions.At(0).Header, "Y,X,");
  EXPECT_TRUE(definitions.At(0).ShowHeader);
  // Generate replaces the header just edited, "Y,X,", with captions for all eight standard fields.
  editor.btnGenHdr.Click();
  EXPECT_EQ(definitions.At(0).Header,
            "Y Coordinate,X Coordinate,Point Name,Point Number,Elevation,Geoid Height,"
            "Ellipsoid Height,Anything Else,");
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(DelimitedEditor, HoldsAtMost26Definitions) {
  // Counting starts at 1 because the standard definition already takes one of the 26 places, which
  // leaves 25 to add.
  for (int i = 1; i < kMaxDelimFormats; ++i) editor.btnNewFmt.Click();
  EXPECT_EQ(definitions.Count(), 26);
  EXPECT_TRUE(ui.Boxes.empty());
  editor.btnNewFmt.Click();
  editor.btnCpyFmt.Click();
  // New and Copy are both refused, with one box each, and the current position stays at the last
  // entry, 25.
  ASSERT_EQ(ui.Boxes.size(), 2u);
  EXPECT_EQ(ui.Boxes[0].Title, "No Format Added");
  EXPECT_NE(ui.Boxes[0].Text.find("26"), std::string::npos);
  EXPECT_EQ(definitions.Count(), 26);
  EXPECT_EQ(editor.FmtNames.ListCount(), 26);
  EXPECT_EQ(editor.Current(), 25);
}

// Selections are positions in the table, so a removal must correct them: a higher position moves
// down by one, the removed one becomes -1. Otherwise a selection would silently point at another
// definition.
TEST_F(DelimitedEditor, RemoveSelectsTheNextAndKeepsSelectionsInTheTable) {
  for (const char* name : {"One", "Two", "Three"}) {
    editor.btnNewFmt.Click();
    editor.FmtNames_Change(name);
    editor.FmtNames_LostFocus();
  }
  definitions.SelectedInput = 3;   // past the one removed: follows it down
  definitions.SelectedOutput = 2;  // the one removed: none
  // Two is at position 2. After its removal Three moves from 3 to 2, and SelectedInput goes from 3
  // to 2 with it.
  editor.FmtNames_Click(2);
  editor.btnDelFmt.Click();
  EXPECT_EQ(definitions.SelectedInput, 2);
  EXPECT_EQ(definitions.SelectedOutput, -1);
  EXPECT_EQ(editor.FmtNames.Items, (std::vector<std::string>{"Trevo Standard", "One", "Three"}));
  EXPECT_EQ(editor.Current(), 2);  // the entry now at the same position
  EXPECT_EQ(editor.FmtNamesText, "Three");
  editor.btnDelFmt.Click();        // the last one: the previous is selected
  EXPECT_EQ(editor.Current(), 1);
  EXPECT_EQ(editor.FmtNamesText, "One");
  EXPECT_EQ(definitions.SelectedInput, -1);
  editor.btnDelFmt.Click();        // the only one left beside the standard
  EXPECT_EQ(editor.Current(), 0);
  EXPECT_EQ(editor.FmtNamesText, "Trevo Standard");
  EXPECT_EQ(definitions.Count(), 1);
  // No answers were queued in this test, and FakeUi let each removal go ahead.
  ASSERT_EQ(ui.Boxes.size(), 3u);  // each Remove asked first
}

TEST_F(DelimitedEditor, RemoveAsksFirst) {
  editor.btnNewFmt.Click();
  editor.FmtNames_Change("Field book");
  editor.FmtNames_LostFocus();
  // A copy taken before the question, to show that No leaves the definition as it was.
  const DelimFormat kept = Shown();
  // A queued answer serves one box: this No is used up by the first click, and the second removal
  // goes through.
  ui.BoxAnswers = {BoxAnswer::kNo};
  editor.btnDelFmt.Click();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Remove Format");
  EXPECT_EQ(ui.Boxes[0].Style, BoxStyle::kQuestionYesNo);
  EXPECT_NE(ui.Boxes[0].Text.find("\"Field book\""), std::string::npos);
  EXPECT_EQ(definitions.Count(), 2);
  EXPECT_EQ(editor.Current(), 1);
  EXPECT_EQ(Shown(), kept);
  EXPECT_EQ(editor.FmtNames.Items.size(), 2u);

  editor.btnDelFmt.Click();  // Yes
  EXPECT_EQ(definitions.Count(), 1);
  EXPECT_EQ(editor.Current(), 0);
}

// A new name takes the lowest free number, with plain "New Format" standing for the first. The
// hint is added for display only.
TEST_F(DelimitedEditor, RepeatedAddNumbersTheNewNames) {
  for (int i = 0; i < 3; ++i) editor.btnNewFmt.Click();
  EXPECT_EQ(editor.FmtNames.Items,
            (std::vector<std::string>{"Trevo Standard", "New Format (change name before saving)",
                                      "New Format 2 (change name before saving)",
                                      "New Format 3 (change name before saving)"}));
  EXPECT_EQ(definitions.At(2).Name, "New Format 2");
  EXPECT_EQ(definitions.At(3).Name, "New Format 3");
  EXPECT_EQ(editor.FmtNamesText, "New Format 3 (change name before saving)");

  // A number set free is given again; a name taken by a renamed one is not.
  editor.FmtNames_Click(2);
  editor.btnDelFmt.Click();
  editor.FmtNames_Click(1);
  editor.FmtNames_Change("New Format 4");
  editor.FmtNames_LostFocus();
  // Only "New Format 4" and "New Format 3" are left beside the standard one. The next names are
  // therefore the plain one, then 2, and then 5, as 3 and 4 are taken.
  editor.btnNewFmt.Click();
  EXPECT_EQ(Shown().Name, "New Format");
  editor.btnNewFmt.Click();
  EXPECT_EQ(Shown().Name, "New Format 2");
  editor.btnNewFmt.Click();
  EXPECT_EQ(Shown().Name, "New Format 5");
}

TEST_F(DelimitedEditor, AcceptAndCancel) {
  NewWithFields({3, 0, 1});
  struct Case {
    char mode;
    bool input, output;
  };
  for (const Case c : {Case{'I', true, false}, Case{'O', false, true}, Case{'M', false, false}}) {
    // Reset in each round, so that a value left by the previous mode cannot pass for a result of
    // this one.
    definitions.SelectedInput = definitions.SelectedOutput = -1;
    definitions.ActiveInput = definitions.ActiveOutput = DelimFormat{};
    editor.Open(c.mode, file());
    editor.FmtNames_Click(1);
    editor.btnDone.Click();
    EXPECT_TRUE(editor.Closed);
    EXPECT_EQ(editor.Result, 0);
    EXPECT_EQ(definitions.SelectedInput, c.input ? 1 : -1) << c.mode;
    EXPECT_EQ(definitions.SelectedOutput, c.output ? 1 : -1) << c.mode;
    EXPECT_EQ(definitions.ActiveInput.FieldList, c.input ? " 3~ 0~ 1~" : "");
    EXPECT_EQ(definitions.ActiveOutput.FieldList, c.output ? " 3~ 0~ 1~" : "");
  }

  // Cancel (also the title bar and Escape) leaves the selections, but the
  // table keeps what was changed; the file only what was saved.
  editor.Open('I', file());
  // Saved before the rename, so the bytes read next are the state that Cancel must leave in the
  // file.
  editor.btnSaveFmts.Click();
  const std::string saved = ReadBytes(file());
  editor.FmtNames_Click(1);
  editor.FmtNames_Change("Renamed");
  editor.FmtNames_LostFocus();
  editor.btnCancel.Click();
  EXPECT_TRUE(editor.Closed);
  EXPECT_EQ(editor.Result, -1);
  EXPECT_EQ(definitions.SelectedInput, -1);
  EXPECT_EQ(definitions.At(1).Name, "Renamed");
  EXPECT_EQ(ReadBytes(file()), saved);
  editor.Open('I', file());
  EXPECT_FALSE(editor.Closed);
  EXPECT_EQ(editor.FmtNames.Items[1], "Renamed");
}

// Writes definitions chosen to strain the file format and reads them back into a second table,
// which must be equal entry by entry.
TEST_F(DelimitedEditor, SavedTableIsTheTableOfTheNextStart) {
  NewWithFields({0, 1, 2, 3});  // saved without renaming: "New Format"
  editor.btnGenHdr.Click();
  NewWithFields({2, 0, 1, 7});
  // Comma and tilde also occur as delimiter and as the mark that ends a field code, so the name
  // must come back whole and not be split at them.
  editor.FmtNames_Change("Tabbed , ~ list");
  editor.FmtNames_LostFocus();
  editor.Delim_Change("\\t");
  editor.Delim_LostFocus();
  editor.btnGenHdr.Click();
  editor.chkShowHead.SetValue(true);
  editor.lstLLFormat_Click(2);
  NewWithFields({4, 0, 1});
  editor.FmtNames_Change("One per line");
  editor.FmtNames_LostFocus();
  // With a line feed as delimiter the header itself contains line breaks, which must not be
  // mistaken for the line ends of the file.
  editor.Delim_Change("\\N");
  editor.Delim_LostFocus();
  editor.btnGenHdr.Click();
  editor.btnNewFmt.Click();  // an empty field list
  editor.btnSaveFmts.Click();
  // The message after << is evaluated only if the check fails, so Boxes[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(ui.Boxes.empty()) << ui.Boxes[0].Text;
  EXPECT_EQ(editor.lblSaveStatus.Caption, "The formats have been saved.");

  DelimitedDefinitions restarted;
  EXPECT_TRUE(restarted.LoadAtStart(file()).Clean());
  ASSERT_EQ(restarted.Count(), definitions.Count());
  for (int i = 0; i < definitions.Count(); ++i) EXPECT_EQ(restarted.At(i), definitions.At(i)) << i;
  EXPECT_EQ(restarted.At(1).Name, "New Format");
  EXPECT_EQ(restarted.At(2).Delim, '\t');
  EXPECT_EQ(restarted.At(3).Header, "Elevation\nY Coordinate\nX Coordinate\n");
  EXPECT_EQ(restarted.At(4).FieldList, "");
}

TEST_F(DelimitedEditor, ANameThatCannotBeSavedSaysWhyAndStaysOnScreen) {
  // Gives the file a known content to compare with after the refused save.
  editor.btnSaveFmts.Click();
  const std::string before = ReadBytes(file());
  NewWithFields({0, 1});
  // Lines in the file end with carriage return and line feed, so a name containing a carriage
  // return cannot be stored as it is. The editor accepts it, and the save refuses it.
  editor.FmtNames_Change("Bad\rname");
  editor.FmtNames_LostFocus();
  editor.btnSaveFmts.Click();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Formats Not Saved");
  EXPECT_NE(ui.Boxes[0].Text.find("carriage return"), std::string::npos);
  EXPECT_EQ(editor.lblSaveStatus.Caption, ui.Boxes[0].Text);
  // A refused save must leave the earlier file byte for byte as it was.
  EXPECT_EQ(ReadBytes(file()), before);
  EXPECT_EQ(editor.FmtNamesText, "Bad\rname");
  EXPECT_EQ(Shown().FieldList, " 0~ 1~");
  EXPECT_FALSE(editor.Closed);

  // Mended, it saves.
  editor.FmtNames_Change("Good name");
  editor.FmtNames_LostFocus();
  editor.btnSaveFmts.Click();
  EXPECT_EQ(ui.Boxes.size(), 1u);
  EXPECT_NE(ReadBytes(file()).find("\x01Good name\r\n"), std::string::npos);

  // A folder that is not there: the reason is shown, nothing is lost.
  editor.Open('M', dir / "missing" / "Trevo.cdf");
  editor.btnSaveFmts.Click();
  ASSERT_EQ(ui.Boxes.size(), 2u);
  EXPECT_NE(ui.Boxes[1].Text.find("could not be saved"), std::string::npos);
  EXPECT_EQ(definitions.Count(), 2);
}

// Whether to ask depends on the table having changed, not on the file being fully readable. Yes
// saves and exits, No exits without saving, Cancel stays.
TEST_F(DelimitedEditor, ExitAsksOnlyAboutATableThatDiffersFromTheFile) {
  // As loaded: nothing to ask, whatever the file held that could not be used.
  EXPECT_TRUE(frmTrevoComDel::ConfirmExit(definitions, file(), ui));
  // The literal is split after \x01 because B is a hexadecimal digit: written in one piece, the
  // escape would swallow it.
  test::WriteBytes(file(), ReadBytes(file()) + "\x01" "Broken\r\nx\r\n");
  DelimitedDefinitions restarted;
  EXPECT_FALSE(restarted.LoadAtStart(file()).Clean());
  EXPECT_TRUE(frmTrevoComDel::ConfirmExit(restarted, file(), ui));
  // A data folder in which the file cannot be made: the standard definition.
  const std::filesystem::path nowhere = dir / "missing" / "Trevo.cdf";
  // Keeps its own table for the folder that does not exist; it is used again at the end for a save
  // that must fail.
  DelimitedDefinitions unsaveable;
  unsaveable.LoadAtStart(nowhere);
  EXPECT_TRUE(frmTrevoComDel::ConfirmExit(unsaveable, nowhere, ui));
  EXPECT_TRUE(ui.Boxes.empty());

  NewWithFields({0, 1});
  const std::string before = ReadBytes(file());
  struct Case {
    BoxAnswer answer;
    bool exits, saved;
  };
  // Yes has to come last. It writes the table to the file, after which the two agree and a later
  // case would not be asked at all.
  for (const Case c : {Case{BoxAnswer::kCancel, false, false}, Case{BoxAnswer::kNo, true, false},
                       Case{BoxAnswer::kYes, true, true}}) {
    ui.Boxes.clear();
    ui.BoxAnswers = {c.answer};
    EXPECT_EQ(frmTrevoComDel::ConfirmExit(definitions, file(), ui), c.exits);
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_EQ(ui.Boxes[0].Title, "Delimited Formats");
    EXPECT_EQ(ui.Boxes[0].Style, BoxStyle::kYesNoCancel);
    EXPECT_EQ(ReadBytes(file()) != before, c.saved);
  }
  ui.Boxes.clear();
  EXPECT_FALSE(frmTrevoComDel::Unsaved(definitions, file()));
  EXPECT_TRUE(frmTrevoComDel::ConfirmExit(definitions, file(), ui));
  EXPECT_TRUE(ui.Boxes.empty());

  // Yes with a save that fails says why and stays.
  unsaveable.Add(DelimFormat{"Mine", ';', " 0~", "", 0, false});
  ui.BoxAnswers = {BoxAnswer::kYes};
  EXPECT_FALSE(frmTrevoComDel::ConfirmExit(unsaveable, nowhere, ui));
  // The first box is the question, the second gives the reason. Exit is refused, so the added
  // definition is not lost.
  ASSERT_EQ(ui.Boxes.size(), 2u);
  EXPECT_EQ(ui.Boxes[1].Title, "Formats Not Saved");
}

}  // namespace
}  // namespace trevo
