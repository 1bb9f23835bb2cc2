// The DeLorme and Maptech options: texts, lists, the kept choice and what
// the Maptech number boxes take.

#include <gtest/gtest.h>

#include "core/state.h"
#include "ui/fake_ui.h"
#include "ui/frmtrevodelorme.h"
#include "ui/frmtrevomaptech.h"

namespace trevo::test {
namespace {

TEST(DelormeOptions, OpensOnTheKeptSymbolAndKeepsTheListText) {
  JobSettings job;
  frmTrevoDelorme d(job);
  EXPECT_EQ(d.Caption, " Symbology for DeLorme Import File");
  EXPECT_EQ(d.lblOption.Caption,
            "This option creates an import file for Delorme Street Atlas USA\xAE, Version 2005 or later.");
  EXPECT_EQ(d.lblSymbol.Caption, "Delorme Symbol For Import File Points");
  ASSERT_EQ(d.Combo1.ListCount(), 264);
  EXPECT_EQ(d.Combo1.Items.front(), "AMERICAN FLAG");
  EXPECT_EQ(d.Combo1.Items[98], "FOUR-WHEELER");
  EXPECT_EQ(d.Combo1.Items.back(), "YELLOW SQUARE");
  EXPECT_EQ(job.DeLormeSymbol, "Blue Circle");

  d.Form_Load();
  EXPECT_EQ(d.Combo1.Text(), "BLUE CIRCLE");
  EXPECT_EQ(d.Result, 1);
  d.cmdContinue.Click();
  EXPECT_EQ(d.Result, 0);
  EXPECT_EQ(job.DeLormeSymbol, "BLUE CIRCLE");

  // Cancel keeps what was kept.
  d.Form_Load();
  d.Combo1.SetListIndex(0);
  d.cmdCancel.Click();
  EXPECT_EQ(d.Result, 1);
  EXPECT_TRUE(d.Closed);
  EXPECT_EQ(job.DeLormeSymbolIndex, 22);
  d.Form_Load();
  EXPECT_EQ(d.Combo1.ListIndex(), 22);
}

TEST(MaptechOptions, ListsPutTheirNumbersIntoTheBoxes) {
  JobSettings job;
  FakeUi ui;
  frmTrevoMaptech d(job, ui);
  EXPECT_EQ(d.Caption, " Label Symbology for Maptech Input File");
  EXPECT_EQ(d.lblColor.Caption, "Color Name");
  EXPECT_EQ(d.lblColorOr.Caption, "OR");
  EXPECT_EQ(d.lblSymbolNumber.Caption, "Number");
  EXPECT_EQ(d.txtColor.ToolTip, "Enter any legal Maptech color number");
  EXPECT_EQ(d.txtSymbol.ToolTip, "Enter any legal Maptech symbol number");
  EXPECT_EQ(d.cmbColor.ListCount(), 16);
  EXPECT_EQ(d.cmbSymbol.ListCount(), 41);

  d.Form_Load();
  EXPECT_EQ(d.cmbColor.Text(), "red");
  EXPECT_EQ(d.txtColor.Text(), "ff");
  EXPECT_EQ(d.cmbSymbol.Text(), "Circle (open)");
  EXPECT_EQ(d.txtSymbol.Text(), "3");

  // Symbol p is number p up to 13, p + 21 from 14 on.
  const struct {
    int position;
    const char* name;
    const char* number;
  } symbols[] = {{0, "Blank (no symbol)", "0"}, {13, "Triangle2 (filled)", "13"},
                 {14, "Square (x1)", "35"},     {40, "Circle (12:00)", "61"}};
  for (const auto& s : symbols) {
    d.cmbSymbol.SetListIndex(s.position);
    EXPECT_EQ(d.cmbSymbol.Text(), s.name);
    EXPECT_EQ(d.txtSymbol.Text(), s.number);
  }
  d.cmbColor.SetListIndex(15);
  EXPECT_EQ(d.txtColor.Text(), "ffffff");
  d.cmbColor.SetListIndex(12);
  EXPECT_EQ(d.txtColor.Text(), "0");

  // Clicking into a box clears its list; the number stays to be typed over.
  d.txtColor.Click();
  EXPECT_EQ(d.cmbColor.ListIndex(), -1);
  EXPECT_EQ(d.txtColor.Text(), "0");
  d.txtColor.SetText("A0B0C0");
  d.cmdContinue.Click();
  EXPECT_EQ(job.MaptechColorIndex, -1);
  EXPECT_EQ(job.MaptechColor, "A0B0C0");
  EXPECT_EQ(job.MaptechSymbolIndex, 40);
  EXPECT_EQ(job.MaptechSymbol, "61");

  d.Form_Load();
  EXPECT_EQ(d.cmbColor.ListIndex(), -1);
  EXPECT_EQ(d.txtColor.Text(), "A0B0C0");
  EXPECT_EQ(d.cmbSymbol.ListIndex(), 40);

  // A number typed over the list's without a click (from the keyboard) is
  // no list entry either; typing the entry's own number keeps it.
  d.txtSymbol.SetText("61");
  EXPECT_EQ(d.cmbSymbol.ListIndex(), 40);
  d.txtSymbol.SetText("12");
  EXPECT_EQ(d.cmbSymbol.ListIndex(), -1);
  d.cmdContinue.Click();
  EXPECT_EQ(job.MaptechSymbolIndex, -1);
  EXPECT_EQ(job.MaptechSymbol, "12");
}

TEST(MaptechOptions, BoxesTakeNumbersThatKeepTheRecordWhole) {
  const struct {
    const char* colour;
    const char* symbol;
    bool taken;
  } cases[] = {
      {"ff", "3", true},        {" 80 ", " 61 ", true},  // blanks around are trimmed
      {"FFFFFF", "999", true},  {"0", "0", true},
      {"", "3", false},         {"ff", "", false},
      {"f,f", "3", false},      {"ff", "3,4", false},    // would add a field
      {"\"ff\"", "3", false},   {"ff ff", "3", false},
      {"1234567", "3", false},  {"ff", "1000", false},
      {"red", "3", false},      {"ff", "-3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.colour) + " / " + c.symbol);
    JobSettings job;
    FakeUi ui;
    frmTrevoMaptech d(job, ui);
    d.Form_Load();
    d.txtColor.Click();
    d.txtColor.SetText(c.colour);
    d.txtSymbol.Click();
    d.txtSymbol.SetText(c.symbol);
    d.cmdContinue.Click();
    EXPECT_EQ(d.Closed, c.taken);
    EXPECT_EQ(d.Result, c.taken ? 0 : 1);
    EXPECT_EQ(ui.Boxes.size(), c.taken ? 0u : 1u);
    if (!c.taken) {
      EXPECT_EQ(ui.Boxes[0].Title, "Label Symbology for Maptech Input File");
      EXPECT_EQ(job.MaptechColor, "ff");  // nothing kept
      EXPECT_EQ(job.MaptechSymbol, "3");
    }
  }
}

}  // namespace
}  // namespace trevo::test
