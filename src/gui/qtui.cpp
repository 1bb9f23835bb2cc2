#include "gui/qtui.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "gui/about.h"
#include "gui/chooser.h"
#include "gui/cp1252.h"
#include "gui/frmtrevodefptno_view.h"
#include "gui/frmtrevodelorme_view.h"
#include "gui/frmtrevomaptech_view.h"
#include "gui/frmtrevoinput_view.h"
#include "gui/frmtrevooutput_view.h"
#include "gui/helpwindow.h"
#include "gui/progress.h"
#include "gui/qtprinter.h"
#include "gui/widgets.h"
#include "ui/frmtrevodefptno.h"
#include "ui/frmtrevodelorme.h"
#include "ui/frmtrevomaptech.h"
#include "ui/keyboard/frmTrevoInput.h"
#include "ui/results/frmTrevoOutput.h"

namespace trevo {

namespace {

// The program's texts break lines with CR LF.
QString BoxText(const std::string& text) {
  QString s = Q(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// How long a job runs before its progress is shown, and how often the
// windows are repainted while it runs (milliseconds).
constexpr qint64 kProgressDelay = 400;
constexpr qint64 kPumpInterval = 50;

}  // namespace

QStringList QtNameFilters(const std::string& filter) {
  QStringList out;
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString label = parts[i].trimmed();
    // Qt reads the patterns from the label's parentheses: give it ours.
    const qsizetype open = label.lastIndexOf(QLatin1Char('('));
    if (open > 0 && label.endsWith(QLatin1Char(')'))) label = label.left(open).trimmed();
    QStringList patterns;
    for (QString p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      p = p.trimmed();
      patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    }
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    out << label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  if (out.isEmpty()) out << QStringLiteral("All Files (*)");
  return out;
}

// Everything a box or dialog needs around it.
class QtUi::ModalScope {
 public:
  explicit ModalScope(QtUi& ui) : ui_(ui) {
    if (ui_.refresh_ && ui_.main_ && ui_.main_->isVisible()) ui_.refresh_();
    if (ui_.progress_ && ui_.progress_->isVisible()) ui_.progress_->hide();
    if (ui_.busy_) QApplication::setOverrideCursor(Qt::ArrowCursor);
    ++ui_.modalDepth_;
  }
  ~ModalScope() {
    --ui_.modalDepth_;
    if (ui_.busy_) QApplication::restoreOverrideCursor();
  }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  QtUi& ui_;
};

QtUi::QtUi(std::string helpFolder) : helpFolder_(std::move(helpFolder)) {}

QtUi::~QtUi() {
  if (busy_) QApplication::restoreOverrideCursor();
  delete help_.data();
  delete progress_.data();
}

HelpWindow* QtUi::Help() const { return help_.data(); }

void QtUi::SetMainWindow(QWidget* window, std::function<void()> refresh) {
  main_ = window;
  refresh_ = std::move(refresh);
}

BoxAnswer QtUi::MessageBox(const std::string& text, const std::string& title, BoxStyle style) {
  ModalScope scope(*this);
  QMessageBox box(main_);
  box.setWindowTitle(Q(title));
  // Messages carry file names and file contents: never read them as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(BoxText(text));
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (style) {
    case BoxStyle::kOkOnly: break;
    case BoxStyle::kExclamation: icon = QMessageBox::Warning; break;
    case BoxStyle::kInformation: icon = QMessageBox::Information; break;
    case BoxStyle::kYesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case BoxStyle::kQuestionYesNo:
      icon = QMessageBox::Question;
      buttons = QMessageBox::Yes | QMessageBox::No;
      break;
    case BoxStyle::kYesNoCancel:
      icon = QMessageBox::Question;
      buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
  }
  box.setIcon(icon);
  box.setStandardButtons(buttons);
  if (buttons & QMessageBox::Cancel) {
    box.setEscapeButton(QMessageBox::Cancel);
  } else if (buttons & QMessageBox::No) {
    // Closing a yes/no box is the answer that changes nothing.
    box.setEscapeButton(QMessageBox::No);
  }
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes: return BoxAnswer::kYes;
    case QMessageBox::No: return BoxAnswer::kNo;
    case QMessageBox::Cancel: return BoxAnswer::kCancel;
    default:
      if (buttons & QMessageBox::Cancel) return BoxAnswer::kCancel;
      if (buttons & QMessageBox::No) return BoxAnswer::kNo;
      return BoxAnswer::kOk;
  }
}

namespace {

std::optional<std::string> RunFileDialog(QWidget* parent, const FileDialogRequest& request,
                                         bool save) {
  QFileDialog dialog(parent, Q(request.Title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(QtNameFilters(request.Filter));
  if (!request.FileName.empty()) {
    const QFileInfo preset(FromPath(request.FileName));
    if (preset.absoluteDir().exists()) dialog.setDirectory(preset.absolutePath());
    dialog.selectFile(preset.fileName());
  } else if (!request.InitialFolder.empty()) {
    dialog.setDirectory(FromPath(request.InitialFolder));
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return ToPath(chosen.front());
}

}  // namespace

std::optional<std::string> QtUi::OpenFileDialog(const FileDialogRequest& request) {
  ModalScope scope(*this);
  return RunFileDialog(main_, request, false);
}

std::optional<std::string> QtUi::SaveFileDialog(const FileDialogRequest& request) {
  ModalScope scope(*this);
  return RunFileDialog(main_, request, true);
}

QPrinter& QtUi::ReportQPrinter() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

bool QtUi::PrinterSetup() {
  ModalScope scope(*this);
  QPrintDialog dialog(&ReportQPrinter(), main_);
  dialog.setWindowTitle(QStringLiteral("Printer Setup"));
  return dialog.exec() == QDialog::Accepted;
}

Printer* QtUi::ReportPrinter() {
  if (!reportPrinter_) reportPrinter_ = std::make_unique<QtPrinter>(ReportQPrinter());
  return reportPrinter_.get();
}

void QtUi::RegisterModal(ModalWindow window, ModalView view) {
  modalViews_[window] = std::move(view);
}

void QtUi::ShowModal(ModalWindow window, WindowModel* model) {
  ModalScope scope(*this);
  if (auto it = modalViews_.find(window); it != modalViews_.end() && it->second) {
    it->second(main_, model);
    return;
  }
  switch (window) {
    case ModalWindow::kKeyboardEntry:
      if (auto* m = dynamic_cast<frmTrevoInput*>(model)) {
        frmTrevoInputView view(*m, *this, main_);
        PlaceBeside(&view, main_);
        view.exec();
        return;
      }
      break;
    case ModalWindow::kResultGrid:
      if (auto* m = dynamic_cast<frmTrevoOutput*>(model)) {
        frmTrevoOutputView view(*m, main_);
        PlaceBeside(&view, main_);
        view.exec();
        return;
      }
      break;
    case ModalWindow::kPointNumbering:
      if (auto* m = dynamic_cast<frmTrevoDefPtNo*>(model)) {
        frmTrevoDefPtNoView view(*m, main_);
        PlaceBeside(&view, main_);
        view.exec();
        return;
      }
      break;
    case ModalWindow::kDeLormeOptions:
      if (auto* m = dynamic_cast<frmTrevoDelorme*>(model)) {
        frmTrevoDelormeView view(*m, main_);
        PlaceBeside(&view, main_);
        view.exec();
        return;
      }
      break;
    case ModalWindow::kMaptechOptions:
      if (auto* m = dynamic_cast<frmTrevoMaptech*>(model)) {
        frmTrevoMaptechView view(*m, main_);
        PlaceBeside(&view, main_);
        view.exec();
        return;
      }
      break;
    case ModalWindow::kAbout: {
      AboutDialog about(main_);
      about.exec();
      return;
    }
    default:
      break;
  }
  // A window without a view here: a job carries on with its own defaults
  // (the delimited layout last accepted, say); a menu command says so.
  if (!model) {
    QMessageBox::information(main_, QStringLiteral("Trevo"),
                             QStringLiteral("This window is not part of this build of Trevo."));
  }
}

void QtUi::ShowMainWindow() {
  if (!main_) return;
  if (refresh_) refresh_();
  main_->show();
  main_->raise();
  main_->activateWindow();
}

void QtUi::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  // Inside a box the pointer stays an arrow; the scope puts it right after.
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (modalDepth_ > 0) QApplication::setOverrideCursor(Qt::ArrowCursor);
  } else {
    if (modalDepth_ > 0) QApplication::restoreOverrideCursor();
    QApplication::restoreOverrideCursor();
  }
}

void QtUi::ShowHelp(int context) {
  if (!help_) help_ = new HelpWindow(helpFolder_);
  if (!help_->ShowTopic(context)) {
    // The folder is a file name (UTF-8); the box speaks the program's text.
    MessageBox("The help pages were not found in " + ToCp1252(FromPath(helpFolder_)) + ".",
               "Trevo Help", BoxStyle::kExclamation);
    return;
  }
  help_->show();
  help_->raise();
  help_->activateWindow();
}

std::optional<int16_t> QtUi::ChooseProjection(const std::vector<ProjectionEntry>& entries,
                                              int16_t current, const std::string& title,
                                              UserProject& project, bool& projectChanged) {
  ModalScope scope(*this);
  ProjectionChooserDialog dialog(entries, current, title, project, main_);
  PlaceBeside(&dialog, main_);
  const bool picked = dialog.exec() == QDialog::Accepted;
  projectChanged = dialog.ProjectChanged();
  if (projectChanged) project = dialog.Project();
  if (!picked) return std::nullopt;
  return dialog.PickedCode();
}

void QtUi::BeginJob() {
  jobRunning_ = true;
  implicitJob_ = false;
  cancelRequested_ = false;
  jobClock_.start();
  lastPump_ = 0;
}

void QtUi::EndJob() {
  jobRunning_ = false;
  if (progress_) progress_->hide();
}

void QtUi::RequestCancel() {
  if (!jobRunning_) return;
  cancelRequested_ = true;
  if (progress_) progress_->ShowStopping();
}

void QtUi::PumpEvents(bool force) {
  if (!jobRunning_) return;
  const qint64 now = jobClock_.elapsed();
  if (!force && now - lastPump_ < kPumpInterval) return;
  lastPump_ = now;
  // The main window is blocked by the window-modal progress display and
  // ignores commands while the job runs; repainting goes on.
  QApplication::processEvents();
}

void QtUi::JobProgress(int pointsConverted) {
  if (pointsConverted < 0) {
    if (progress_) progress_->hide();
    if (implicitJob_) {
      implicitJob_ = false;
      jobRunning_ = false;
    }
    return;
  }
  // A job started without the main window (the unattended run) still shows
  // its progress.
  if (!jobRunning_) {
    BeginJob();
    implicitJob_ = true;
  }
  if (jobClock_.elapsed() >= kProgressDelay && modalDepth_ == 0) {
    if (!progress_) progress_ = new JobProgressDialog(*this, main_);
    progress_->SetPoints(pointsConverted);
    if (!progress_->isVisible()) {
      progress_->show();
      PumpEvents(true);
    }
  }
  PumpEvents(false);
}

bool QtUi::JobCancelled() {
  PumpEvents(false);
  return cancelRequested_;
}

}  // namespace trevo
