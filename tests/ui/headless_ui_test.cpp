// The user interface of runs without a display.

#include <gtest/gtest.h>

#include "ui/headless_ui.h"

namespace trevo {
namespace {

TEST(HeadlessUi, BoxesGoOutAsTitleAndTextAndQuestionsDoNothing) {
  std::string out;
  HeadlessUi ui([&](const std::string& s) { out += s; });
  EXPECT_EQ(ui.MessageBox("Source File Does Not Exist.\r\nTarget File Was Not Specified.",
                          "Command Line Error", BoxStyle::kOkOnly),
            BoxAnswer::kOk);
  EXPECT_EQ(out, "Command Line Error: Source File Does Not Exist.\nTarget File Was Not Specified.\n");
  EXPECT_EQ(ui.MessageBox("Continue?", "Warning", BoxStyle::kYesNo), BoxAnswer::kNo);
  EXPECT_EQ(ui.MessageBox("All?", "Multiple Map Sheets", BoxStyle::kYesNoCancel),
            BoxAnswer::kCancel);
}

TEST(HeadlessUi, TextsFromFilesAreShownEscapedWholeAndCut) {
  std::string out;
  HeadlessUi ui([&](const std::string& s) { out += s; });
  const std::string name("Bad\x1B[2Jname\0after\x7F\tend", 22);
  ui.MessageBox("Line 3: the definition \"" + name + "\" was ignored.\r\nNext.", "Definitions",
                BoxStyle::kOkOnly);
  EXPECT_EQ(out,
            "Definitions: Line 3: the definition \"Bad\\x1B[2Jname\\x00after\\x7F\tend\" was "
            "ignored.\nNext.\n");

  const std::string longLine(100000, 'a');
  EXPECT_EQ(TerminalText(longLine, 10), "aaaaaaaaaa...");
  EXPECT_EQ(TerminalText("one\rtwo\nthree\r\nfour", 500, 2), "one\ntwo\n(2 more lines not shown)\n");
  EXPECT_EQ(TerminalText("a\r\nb\r\n", 500, 2), "a\nb\n");
}

TEST(HeadlessUi, DialogsAndTheChooserAnswerCancel) {
  std::string out;
  HeadlessUi ui([&](const std::string& s) { out += s; });
  EXPECT_FALSE(ui.OpenFileDialog({}).has_value());
  EXPECT_FALSE(ui.SaveFileDialog({}).has_value());
  EXPECT_FALSE(ui.PrinterSetup());
  EXPECT_FALSE(ui.HasWindows());
  UserProject project;
  bool changed = true;
  EXPECT_FALSE(ui.ChooseProjection({}, 3, "Select the Source Projection", project, changed));
  EXPECT_FALSE(changed);
  ui.ShowModal(ModalWindow::kAbout, nullptr);
  ui.ShowMainWindow();
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace trevo
