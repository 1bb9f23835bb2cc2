#pragma once
// A scripted user for tests: answers message boxes, file dialogs, the chooser
// and the modal windows from queues, and records everything it was shown.
// An empty queue answers OK (or Yes) to a box, cancel to a dialog and to the
// chooser, accepts the definition the delimited editor opens on, and leaves
// any other modal window untouched.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/frmtrevocomdel.h"
#include "ui/ui.h"

namespace trevo::test {

class FakeUi : public Ui {
 public:
  struct Box {
    std::string Text;
    std::string Title;
    BoxStyle Style;
  };
  using ModalAction = std::function<void(ModalWindow, WindowModel*)>;

  // Scripts.
  std::deque<BoxAnswer> BoxAnswers;
  std::deque<std::optional<std::string>> OpenAnswers;
  std::deque<std::optional<std::string>> SaveAnswers;
  std::deque<std::optional<int16_t>> ChooserAnswers;
  std::deque<ModalAction> ModalActions;
  // Answers to the boxes of points not converted (empty: OK).
  std::deque<PointFailureChoice> PointFailureAnswers;
  // Asked with the number of each "is the job cancelled?" (from 1); true
  // cancels. Empty: never.
  std::function<bool(int)> CancelAsked;
  bool Closing = false;
  bool PrinterAnswer = true;
  bool Windows = true;

  // Records.
  std::vector<Box> Boxes;
  std::vector<bool> PointFailureOffers;  // offerChoice of every point box
  std::vector<std::pair<int, int>> Progress;  // points converted, percent of the source read
  std::vector<int> ProgressAtFailures;        // the points told just before each failed point's box
  std::vector<FileDialogRequest> OpenRequests;
  std::vector<FileDialogRequest> SaveRequests;
  std::vector<std::string> ChooserTitles;
  std::vector<ModalWindow> Modals;
  std::vector<int> HelpContexts;
  int CancelQuestions = 0;
  int MainWindowShown = 0;
  int PrinterSetups = 0;
  int BusyOn = 0;
  bool Busy = false;

  BoxAnswer MessageBox(const std::string& text, const std::string& title,
                       BoxStyle style) override {
    Boxes.push_back({text, title, style});
    if (!BoxAnswers.empty()) {
      BoxAnswer a = BoxAnswers.front();
      BoxAnswers.pop_front();
      return a;
    }
    switch (style) {
      case BoxStyle::kYesNo:
      case BoxStyle::kQuestionYesNo:
      case BoxStyle::kYesNoCancel:
        return BoxAnswer::kYes;
      default:
        return BoxAnswer::kOk;
    }
  }
  std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) override {
    OpenRequests.push_back(request);
    return Next(OpenAnswers);
  }
  std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) override {
    SaveRequests.push_back(request);
    return Next(SaveAnswers);
  }
  bool PrinterSetup() override {
    ++PrinterSetups;
    return PrinterAnswer;
  }
  void ShowModal(ModalWindow window, WindowModel* model) override {
    Modals.push_back(window);
    if (!ModalActions.empty()) {
      ModalAction action = std::move(ModalActions.front());
      ModalActions.pop_front();
      if (action) action(window, model);
      return;
    }
    if (auto* editor = dynamic_cast<frmTrevoComDel*>(model)) editor->btnDone.Click();
  }
  void JobProgress(int pointsConverted, int percentRead) override {
    Progress.push_back({pointsConverted, percentRead});
  }
  PointFailureChoice PointFailed(const std::string& text, const std::string& title,
                                 bool offerChoice) override {
    ProgressAtFailures.push_back(Progress.empty() ? -2 : Progress.back().first);
    Boxes.push_back({text, title, BoxStyle::kOkOnly});
    PointFailureOffers.push_back(offerChoice);
    if (PointFailureAnswers.empty()) return PointFailureChoice::kGoOn;
    const PointFailureChoice c = PointFailureAnswers.front();
    PointFailureAnswers.pop_front();
    return c;
  }
  bool ClosingProgram() override { return Closing; }
  bool JobCancelled() override { return CancelAsked && CancelAsked(++CancelQuestions); }
  void ShowMainWindow() override { ++MainWindowShown; }
  void SetBusy(bool busy) override {
    if (busy && !Busy) ++BusyOn;
    Busy = busy;
  }
  void ShowHelp(int context) override { HelpContexts.push_back(context); }
  bool HasWindows() const override { return Windows; }
  std::optional<int16_t> ChooseProjection(const std::vector<ProjectionEntry>&, int16_t,
                                          const std::string& title, UserProject&,
                                          bool& projectChanged) override {
    ChooserTitles.push_back(title);
    projectChanged = false;
    return Next(ChooserAnswers);
  }

  // The titles of the boxes shown, in order.
  std::vector<std::string> BoxTitles() const {
    std::vector<std::string> t;
    for (const Box& b : Boxes) t.push_back(b.Title);
    return t;
  }

 private:
  template <class T>
  static std::optional<T> Next(std::deque<std::optional<T>>& q) {
    if (q.empty()) return std::nullopt;
    std::optional<T> v = std::move(q.front());
    q.pop_front();
    return v;
  }
};

}  // namespace trevo::test
