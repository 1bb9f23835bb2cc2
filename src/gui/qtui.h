#pragma once
// The user interface of the desktop program: real message boxes, file and
// printer dialogs, the modal windows over the main window, the busy pointer,
// the help window, the engine's projection chooser and the progress of long
// jobs.

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/ui.h"

class QLocale;
class QMessageBox;
class QPageSize;
class QPrinter;

namespace trevo {

class HelpWindow;
class JobProgressDialog;
class QtPrinter;

class QtUi : public Ui {
 public:
  // helpFolder holds the bundled help pages.
  explicit QtUi(std::string helpFolder);
  ~QtUi() override;
  QtUi(const QtUi&) = delete;
  QtUi& operator=(const QtUi&) = delete;

  // The main window: boxes and dialogs are placed over it and modal windows
  // beside it. show runs when start-up asks for the main window.
  void SetMainWindow(QWidget* window, std::function<void()> refresh);
  QWidget* MainWindow() const { return main_; }

  BoxAnswer MessageBox(const std::string& text, const std::string& title,
                       BoxStyle style) override;
  std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) override;
  bool PrinterSetup() override;
  void ShowModal(ModalWindow window, WindowModel* model) override;
  void ShowMainWindow() override;
  void SetBusy(bool busy) override;
  void ShowHelp(int context) override;
  bool HasWindows() const override { return true; }
  std::optional<int16_t> ChooseProjection(const std::vector<ProjectionEntry>& entries,
                                          int16_t current, const std::string& title,
                                          UserProject& project, bool& projectChanged) override;
  Printer* ReportPrinter() override;
  // The box of a failed point is not modal: the progress window's Stop and
  // the main window's close still reach the job while it is up.
  PointFailureChoice PointFailed(const std::string& text, const std::string& title,
                                 bool offerChoice) override;
  void JobProgress(int pointsConverted, int percentRead = -1) override;
  bool JobCancelled() override;
  bool ClosingProgram() override { return closingProgram_; }

  // Convert runs between these two. While a job runs the main window takes
  // no command. Stop (or closing the progress window) asks the job to stop;
  // closing the main window asks it to stop and the program to end after.
  void BeginJob();
  void EndJob();
  bool JobRunning() const { return jobRunning_; }
  void RequestStop();
  void RequestClose();
  bool CancelRequested() const { return cancelRequested_; }
  // The progress window of file jobs, once it has been shown.
  JobProgressDialog* Progress() const;

  // Views of modal windows that live outside this layer's own set.
  using ModalView = std::function<void(QWidget* parent, WindowModel* model)>;
  void RegisterModal(ModalWindow window, ModalView view);

  // The printer the report prints on and the printer set-up works on.
  QPrinter& ReportQPrinter();
  // The help window, once it has been opened.
  HelpWindow* Help() const;
  const std::string& HelpFolder() const { return helpFolder_; }

 private:
  // Before any box or dialog: the main window shows the model's latest
  // state, the progress display steps aside and the pointer is an arrow.
  class ModalScope;
  void PumpEvents(bool force);
  void ShowProgress();
  void HideProgress();
  // The main window's controls and menus, greyed while the progress window
  // stands over them.
  void SetMainCommandsEnabled(bool enabled);

  std::string helpFolder_;
  QPointer<QWidget> main_;
  std::function<void()> refresh_;
  std::map<ModalWindow, ModalView> modalViews_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QtPrinter> reportPrinter_;
  QPointer<HelpWindow> help_;
  QPointer<JobProgressDialog> progress_;
  QElapsedTimer jobClock_;
  qint64 lastPump_ = 0;
  bool busy_ = false;
  bool jobRunning_ = false;
  bool implicitJob_ = false;
  bool cancelRequested_ = false;
  bool closingProgram_ = false;
  int lastPoints_ = 0;
  int lastPercent_ = -1;  // of the source read; -1 not known
  QPointer<QMessageBox> failureBox_;
  bool failureStopped_ = false;
  int modalDepth_ = 0;
};

// The paper a new printer starts with: Letter in the United States and
// Canada (and where the locale measures in US units), else A4.
QPageSize DefaultPaperSize(const QLocale& locale);

// The Qt name filters of a "Label|pattern|..." filter; "*.*" means every file.
QStringList QtNameFilters(const std::string& filter);

}  // namespace trevo
