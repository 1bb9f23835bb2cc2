#include "ui/headless_ui.h"

#include <cstdio>

namespace trevo {

HeadlessUi::HeadlessUi(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

void HeadlessUi::Write(const std::string& text) {
  if (sink_) {
    sink_(text);
    return;
  }
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

BoxAnswer HeadlessUi::MessageBox(const std::string& text, const std::string& title,
                                 BoxStyle style) {
  // The program's texts break lines with CR LF; a terminal wants LF alone.
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      shown += '\n';
    } else {
      shown += text[i];
    }
  }
  Write(title + ": " + shown + "\n");
  // Nobody can answer: a question gets the answer that does nothing.
  switch (style) {
    case BoxStyle::kYesNo:
    case BoxStyle::kQuestionYesNo:
      return BoxAnswer::kNo;
    case BoxStyle::kYesNoCancel:
      return BoxAnswer::kCancel;
    default:
      return BoxAnswer::kOk;
  }
}

std::optional<std::string> HeadlessUi::OpenFileDialog(const FileDialogRequest&) {
  return std::nullopt;
}

std::optional<std::string> HeadlessUi::SaveFileDialog(const FileDialogRequest&) {
  return std::nullopt;
}

void HeadlessUi::ShowModal(ModalWindow, WindowModel*) {}

void HeadlessUi::ShowHelp(int) {
  Write("Help: the help pages are shown by the windowed program; \"trevo -h\" prints the "
        "command-line topic.\n");
}

std::optional<int16_t> HeadlessUi::ChooseProjection(const std::vector<ProjectionEntry>&, int16_t,
                                                    const std::string&, UserProject&,
                                                    bool& projectChanged) {
  projectChanged = false;
  return std::nullopt;
}

}  // namespace trevo
