// Report options, the numbering dialog and the menus of the main window.

#include <gtest/gtest.h>

#include "core/numbers.h"
#include "ui/frmtrevodefptno.h"
#include "window_fixture.h"

namespace trevo::test {
namespace {

using Options = WindowTest;

TEST_F(Options, DisableReportsGreysEveryReportControlAndTheAdjustment) {
  frmTrevo& w = *window;
  std::vector<Control*> greyed = {&w.lblPrintTitle, &w.cmdPrntDlg, &w.chkPrint, &w.lblPrintFile,
                                  &w.txtPrintFile,  &w.cmdChngRept, &w.txtPrintTitle,
                                  &w.btnAppend,     &w.btnOverwrite, &w.lblAdjustment,
                                  &w.adj11btn,      &w.adj86btn,    &w.adj96btn, &w.adj07btn};
  w.chkPrint.Enabled = false;  // whatever state they had before
  w.ChkSuppress.SetValue(true);
  for (Control* c : greyed) EXPECT_FALSE(c->Enabled);
  w.ChkSuppress.SetValue(false);
  for (Control* c : greyed) EXPECT_TRUE(c->Enabled);
  EXPECT_TRUE(w.frameNumbering.Enabled);
}

TEST_F(Options, PrinterCheckShowsThePrinterButtonAndRetitles) {
  frmTrevo& w = *window;
  EXPECT_FALSE(w.cmdPrntDlg.Visible);
  w.chkPrint.SetValue(true);
  EXPECT_TRUE(w.cmdPrntDlg.Visible);
  EXPECT_EQ(w.lblPrintTitle.Caption, "Description for Report File and Print Headers");
  w.cmdPrntDlg.Click();
  EXPECT_EQ(ui.PrinterSetups, 1);
  w.chkPrint.SetValue(false);
  EXPECT_FALSE(w.cmdPrntDlg.Visible);
  EXPECT_EQ(w.lblPrintTitle.Caption, "Description for Report File Header");
}

TEST_F(Options, ReportFileDialogKeepsTheNameOnCancel) {
  frmTrevo& w = *window;
  state.Job.ReportFile = "/data/Trevo01-02-2026.rpt";
  w.cmdChngRept.Click();
  ASSERT_EQ(ui.SaveRequests.size(), 1u);
  EXPECT_EQ(ui.SaveRequests[0].Title, "Set Default Report File To");
  EXPECT_EQ(ui.SaveRequests[0].FileName, "/data/Trevo01-02-2026.rpt");
  EXPECT_EQ(w.txtPrintFile.Text(), "/data/Trevo01-02-2026.rpt");

  ui.SaveAnswers = {"/data/job.rpt"};
  w.cmdChngRept.Click();
  EXPECT_EQ(state.Job.ReportFile, "/data/job.rpt");
  EXPECT_EQ(w.txtPrintFile.Text(), "/data/job.rpt");
}

// Fills the numbering dialog and presses one of its buttons.
FakeUi::ModalAction Numbering(std::string next, std::string step, bool cont) {
  return [=](ModalWindow which, WindowModel* model) {
    ASSERT_EQ(which, ModalWindow::kPointNumbering);
    auto* dialog = dynamic_cast<frmTrevoDefPtNo*>(model);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Caption, " Default Point Numbering Setup");
    dialog->defPN.SetText(next);
    dialog->defPInc.SetText(step);
    (cont ? dialog->cmdContinue : dialog->cmdReturn).Click();
    EXPECT_TRUE(dialog->Closed);
  };
}

struct NumberingCase {
  const char* name;
  const char* next;
  const char* step;
  int32_t wantNext;
  int32_t wantStep;
};

class NumberingDialog : public WindowTest, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(NumberingDialog, ContinueTakesTheNumericValues) {
  const NumberingCase& c = GetParam();
  ui.ModalActions = {Numbering(c.next, c.step, true)};
  window->cmdSetDefPN.Click();
  EXPECT_EQ(state.Job.NextPointNumber, c.wantNext);
  EXPECT_EQ(state.Job.PointIncrement, c.wantStep);
  EXPECT_EQ(window->tPNo.Text(), PlainInteger(c.wantNext));
  EXPECT_EQ(window->tPInc.Text(), PlainInteger(c.wantStep));
  EXPECT_TRUE(ui.Boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberingDialog,
    ::testing::Values(NumberingCase{"Plain", "100", "5", 100, 5},
                      NumberingCase{"TrailingLetters", "12abc", "1", 12, 1},
                      NumberingCase{"NoNumber", "abc", "-3", 0, -3},
                      NumberingCase{"HalvesToEven", "2.5", "3.5", 2, 4},
                      NumberingCase{"Largest", "2147483647", "-2147483648", 2147483647,
                                    -2147483647 - 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Options, NumberingDialogShowsTheCurrentNumbersOnLoad) {
  state.Job.NextPointNumber = 42;
  state.Job.PointIncrement = -2;
  std::string shownNext, shownStep;
  ui.ModalActions = {[&](ModalWindow, WindowModel* model) {
    auto* dialog = dynamic_cast<frmTrevoDefPtNo*>(model);
    shownNext = dialog->defPN.Text();
    shownStep = dialog->defPInc.Text();
  }};
  window->cmdSetDefPN.Click();
  EXPECT_EQ(shownNext, "42");
  EXPECT_EQ(shownStep, "-2");
}

TEST_F(Options, NumberingCancelAndOutOfRangeChangeNothing) {
  ui.ModalActions = {Numbering("100", "5", false)};
  window->cmdSetDefPN.Click();
  EXPECT_EQ(state.Job.NextPointNumber, 1);
  EXPECT_EQ(window->tPNo.Text(), "1");

  for (const char* big : {"2147483648", "1E300", "-99999999999"}) {
    ui.ModalActions = {[big](ModalWindow, WindowModel* model) {
      auto* dialog = dynamic_cast<frmTrevoDefPtNo*>(model);
      dialog->defPN.SetText(big);
      dialog->defPInc.SetText("5");
      dialog->cmdContinue.Click();
      EXPECT_FALSE(dialog->Closed);  // refused: the dialog stays open
    }};
    window->cmdSetDefPN.Click();
    EXPECT_EQ(state.Job.NextPointNumber, 1) << big;
    EXPECT_EQ(state.Job.PointIncrement, 1) << big;
  }
  ASSERT_EQ(ui.Boxes.size(), 3u);
  EXPECT_EQ(ui.Boxes[0].Style, BoxStyle::kExclamation);
}

TEST_F(Options, MenusOpenEditorHelpAndAbout) {
  frmTrevo& w = *window;
  w.mnuComDel.Click();
  w.mnuHelpFile.Click();
  w.mnuHelpAbout.Click();
  ASSERT_EQ(ui.Modals.size(), 2u);
  EXPECT_EQ(ui.Modals[0], ModalWindow::kDelimitedEditor);
  EXPECT_EQ(ui.Modals[1], ModalWindow::kAbout);
  EXPECT_EQ(ui.HelpContexts, std::vector<int>{kHelpContents});

  int editor = 0;
  w.OpenDelimitedEditor = [&] { ++editor; };
  w.mnuComDel.Click();
  EXPECT_EQ(editor, 1);
}

TEST_F(Options, ConvertRunsTheJobSeam) {
  int runs = 0;
  window->cmdExecute.Click();  // nothing attached: nothing happens
  window->ConvertHandler = [&] { ++runs; };
  window->cmdExecute.Click();
  EXPECT_EQ(runs, 1);
}

TEST_F(Options, StartUpDefaultsOfTheWindow) {
  frmTrevo& w = *window;
  w.btnSourceEnglish.SetValue(true);
  w.btnTargetMetric.SetValue(true);
  w.lstAccuracy.SetListIndex(3);
  state.Job.NextPointNumber = 1;
  w.tPNo.SetText("77");
  w.SetDefaultsWindowSteps();
  EXPECT_FALSE(w.btnSourceEnglish.Value());
  EXPECT_FALSE(w.btnTargetMetric.Value());
  EXPECT_EQ(w.lstAccuracy.ListIndex(), 0);
  EXPECT_EQ(w.tPNo.Text(), "1");
  EXPECT_EQ(w.tPInc.Text(), "1");
  EXPECT_EQ(w.txtSourceFile.Text(), "Source File Name");
  EXPECT_EQ(w.txtTargetFile.Text(), "Source File Name");
}

}  // namespace
}  // namespace trevo::test
