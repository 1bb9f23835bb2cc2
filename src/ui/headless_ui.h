#pragma once
// The user interface of a run without a display: every message box is written
// to standard error as "Title: text" (the text's line breaks kept, anything
// else unprintable shown escaped, see TerminalText), every
// dialog answers cancel, and no window is shown.

#include <functional>
#include <string>

#include "ui/ui.h"

namespace trevo {

// A text for a terminal, whatever bytes it holds (names read from files may
// hold anything): CR LF, CR and LF become LF, a tab stays, every other control
// character is shown as \xHH (a NUL too, and nothing after it is lost). A line
// longer than maxLine bytes is cut with "...", and after maxLines lines the
// rest is only counted.
std::string TerminalText(const std::string& text, std::size_t maxLine = 500,
                         std::size_t maxLines = 200);

class HeadlessUi : public Ui {
 public:
  // sink receives every line written; by default standard error.
  explicit HeadlessUi(std::function<void(const std::string&)> sink = {});

  BoxAnswer MessageBox(const std::string& text, const std::string& title,
                       BoxStyle style) override;
  std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) override;
  bool PrinterSetup() override { return false; }
  void ShowModal(ModalWindow window, WindowModel* model) override;
  void ShowMainWindow() override {}
  void SetBusy(bool) override {}
  void ShowHelp(int context) override;
  bool HasWindows() const override { return false; }
  std::optional<int16_t> ChooseProjection(const std::vector<ProjectionEntry>& entries,
                                          int16_t current, const std::string& title,
                                          UserProject& project, bool& projectChanged) override;

 private:
  void Write(const std::string& text);
  std::function<void(const std::string&)> sink_;
};

}  // namespace trevo
