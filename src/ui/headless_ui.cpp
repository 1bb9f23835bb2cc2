#include "ui/headless_ui.h"

#include <cstdio>

namespace trevo {

std::string TerminalText(const std::string& text, std::size_t maxLine, std::size_t maxLines) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  std::size_t lines = 0, lineBytes = 0;
  bool cut = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      shown += '\n';
      lineBytes = 0;
      cut = false;
      if (++lines == maxLines) {
        ++i;
        break;
      }
      continue;
    }
    if (cut) continue;
    if (lineBytes >= maxLine) {
      shown += "...";
      cut = true;
      continue;
    }
    if ((c < 0x20 && c != '\t') || c == 0x7F) {
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
      lineBytes += 4;
    } else {
      shown += static_cast<char>(c);
      ++lineBytes;
    }
  }
  if (i < text.size()) {
    std::size_t more = 0;
    for (; i < text.size(); ++i) {
      if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++more;
    }
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') ++more;
    if (more > 0) shown += "(" + std::to_string(more) + " more lines not shown)\n";
  }
  return shown;
}

HeadlessUi::HeadlessUi(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

void HeadlessUi::Write(const std::string& text) {
  if (sink_) {
    sink_(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

BoxAnswer HeadlessUi::MessageBox(const std::string& text, const std::string& title,
                                 BoxStyle style) {
  // The program's texts break lines with CR LF; a terminal wants LF alone.
  std::string shown = TerminalText(title + ": " + text);
  if (shown.empty() || shown.back() != '\n') shown += '\n';
  Write(shown);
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
