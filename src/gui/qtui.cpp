#include "gui/qtui.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPageSize>
#include <QTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "gui/about.h"
#include "gui/chooser.h"
#include "gui/cp1252.h"
#include "gui/frmtrevocomdel_view.h"
#include "gui/frmtrevodefptno_view.h"
#include "gui/frmtrevodelorme_view.h"
#include "gui/frmtrevomaptech_view.h"
#include "gui/frmtrevoinput_view.h"
#include "gui/frmtrevoinverse_view.h"
#include "gui/frmtrevooutput_view.h"
#include "gui/frmtrevowaypointname_view.h"
#include "gui/helpwindow.h"
#include "gui/progress.h"
#include "gui/qtprinter.h"
#include "gui/widgets.h"
#include "ui/frmtrevocomdel.h"
#include "ui/frmtrevodefptno.h"
#include "ui/frmtrevodelorme.h"
#include "ui/frmtrevomaptech.h"
#include "ui/frmtrevowaypointname.h"
#include "ui/frmtrevoinput.h"
#include "ui/frmtrevoinverse.h"
#include "ui/frmtrevooutput.h"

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
    if (ui_.progress_ && ui_.progress_->isVisible()) ui_.HideProgress();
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

JobProgressDialog* QtUi::Progress() const { return progress_.data(); }

void QtUi::SetMainWindow(QWidget* window, std::function<void()> refresh) {
  main_ = window;
  refresh_ = std::move(refresh);
}

BoxAnswer QtUi::MessageBox(const std::string& text, const std::string& title, BoxStyle style) {
  ModalScope scope(*this);
  // Over the window that asks (a modal window open over the main one).
  QWidget* owner = QApplication::activeModalWidget();
  QMessageBox box(owner ? owner : main_.data());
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
  // Qt's own dialog: a desktop's native one keeps its own files (recently
  // used lists) under the user's home.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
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
  // Large enough for the name, size and date columns of the folder listing.
  dialog.setViewMode(QFileDialog::Detail);
  const int em = dialog.fontMetrics().horizontalAdvance(QLatin1Char('0'));
  dialog.resize(dialog.sizeHint().expandedTo(QSize(em * 110, dialog.fontMetrics().height() * 32)));
  if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    // Fixed widths rather than measuring every row, which takes long in a
    // big folder; the name takes the rest.
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->resizeSection(1, em * 12);
    header->resizeSection(2, em * 14);
    header->resizeSection(3, em * 22);
  }
  FitOnScreen(&dialog, parent);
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

QPageSize DefaultPaperSize(const QLocale& locale) {
  const QLocale::Territory territory = locale.territory();
  if (territory == QLocale::UnitedStates || territory == QLocale::Canada ||
      locale.measurementSystem() == QLocale::ImperialUSSystem) {
    return QPageSize(QPageSize::Letter);
  }
  return QPageSize(QPageSize::A4);
}

QPrinter& QtUi::ReportQPrinter() {
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setPageSize(DefaultPaperSize(QLocale()));
  }
  return *printer_;
}

bool QtUi::PrinterSetup() {
  ModalScope scope(*this);
  QPrintDialog dialog(&ReportQPrinter(), main_);
  dialog.setWindowTitle(QStringLiteral("Printer Setup"));
  // The dialog chooses the printer and its settings; it prints nothing, so
  // its button says OK. The dialog sets its own text as it opens.
  const auto relabel = [&dialog] {
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
      if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    }
  };
  relabel();
  QTimer::singleShot(0, &dialog, relabel);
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
    case ModalWindow::kInverse:
      if (auto* m = dynamic_cast<frmTrevoInverse*>(model)) {
        frmTrevoInverseView view(*m, *this, main_);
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
    case ModalWindow::kDelimitedEditor:
      if (auto* m = dynamic_cast<frmTrevoComDel*>(model)) {
        frmTrevoComDelView view(*m, main_);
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
    case ModalWindow::kWaypointName:
      if (auto* m = dynamic_cast<frmTrevoWaypointName*>(model)) {
        frmTrevoWaypointNameView view(*m, main_);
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
  // A window without a view here: a job carries on with its own defaults;
  // a menu command says so.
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
  if (!help_->isVisible()) FitOnScreen(help_, main_);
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
  closingProgram_ = false;
  lastPoints_ = 0;
  lastPercent_ = -1;
  if (progress_) progress_->Reset();
  jobClock_.start();
  lastPump_ = 0;
}

void QtUi::EndJob() {
  jobRunning_ = false;
  HideProgress();
}

void QtUi::RequestStop() {
  if (!jobRunning_) return;
  cancelRequested_ = true;
  if (progress_) progress_->ShowStopping();
  if (failureBox_) {
    failureStopped_ = true;
    failureBox_->done(0);
  }
}

void QtUi::RequestClose() {
  if (!jobRunning_) return;
  closingProgram_ = true;
  RequestStop();
}

void QtUi::SetMainCommandsEnabled(bool enabled) {
  auto* window = qobject_cast<QMainWindow*>(main_.data());
  if (!window) return;
  if (QWidget* central = window->centralWidget()) central->setEnabled(enabled);
  if (QWidget* menus = window->menuWidget()) menus->setEnabled(enabled);
}

void QtUi::ShowProgress() {
  if (!progress_) progress_ = new JobProgressDialog(*this, main_);
  progress_->SetPoints(lastPoints_, lastPercent_);
  if (progress_->isVisible()) return;
  SetMainCommandsEnabled(false);
  progress_->adjustSize();
  if (main_ && main_->isVisible()) {
    // Low over the main window, so that a box in its middle leaves it free.
    const QRect over = main_->frameGeometry();
    const QSize size = progress_->frameGeometry().size();
    progress_->move(over.center().x() - size.width() / 2,
                    over.bottom() - size.height() - over.height() / 8);
  }
  progress_->show();
  PumpEvents(true);
}

void QtUi::HideProgress() {
  if (progress_ && progress_->isVisible()) progress_->hide();
  SetMainCommandsEnabled(true);
}

PointFailureChoice QtUi::PointFailed(const std::string& text, const std::string& title,
                                     bool offerChoice) {
  if (cancelRequested_) return PointFailureChoice::kStop;
  if (refresh_ && main_ && main_->isVisible()) refresh_();
  // Stop is at hand from the first failure on.
  if (jobRunning_ && modalDepth_ == 0) ShowProgress();
  if (busy_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  QMessageBox box(main_);
  box.setWindowModality(Qt::NonModal);
  box.setWindowTitle(Q(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(BoxText(text));
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  QPushButton* rest = nullptr;
  QPushButton* stop = nullptr;
  if (offerChoice) {
    box.setIcon(QMessageBox::Warning);
    box.setInformativeText(QStringLiteral(
        "OK goes on and asks again at the next point that fails. Convert the Rest goes on "
        "without these boxes. Stop ends the job; the points converted so far are kept."));
    rest = box.addButton(QStringLiteral("Convert the &Rest"), QMessageBox::AcceptRole);
    stop = box.addButton(QStringLiteral("&Stop the Job"), QMessageBox::RejectRole);
  }
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  failureBox_ = &box;
  failureStopped_ = false;
  QEventLoop loop;
  QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
  box.show();
  if (progress_ && progress_->isVisible()) {
    // The box goes above the progress window when they would overlap.
    const QRect free = progress_->frameGeometry();
    QRect at = box.frameGeometry();
    if (at.intersects(free)) {
      at.moveBottom(free.top() - 8);
      box.move(at.left(), std::max(0, at.top()));
    }
  }
  box.activateWindow();
  loop.exec();
  failureBox_ = nullptr;
  if (busy_) QApplication::restoreOverrideCursor();
  if (failureStopped_ || cancelRequested_ || (stop && box.clickedButton() == stop)) {
    cancelRequested_ = true;
    return PointFailureChoice::kStop;
  }
  if (rest && box.clickedButton() == rest) return PointFailureChoice::kConvertRest;
  return PointFailureChoice::kGoOn;
}

void QtUi::PumpEvents(bool force) {
  if (!jobRunning_) return;
  const qint64 now = jobClock_.elapsed();
  if (!force && now - lastPump_ < kPumpInterval) return;
  lastPump_ = now;
  // The main window ignores commands while the job runs; repainting, Stop
  // and the close of either window go on.
  QApplication::processEvents();
}

void QtUi::JobProgress(int pointsConverted, int percentRead) {
  if (pointsConverted < 0) {
    HideProgress();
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
  lastPoints_ = pointsConverted;
  if (percentRead >= 0) lastPercent_ = percentRead;
  if (progress_ && progress_->isVisible()) progress_->SetPoints(lastPoints_, lastPercent_);
  if (jobClock_.elapsed() >= kProgressDelay && modalDepth_ == 0) ShowProgress();
  PumpEvents(false);
}

bool QtUi::JobCancelled() {
  PumpEvents(false);
  return cancelRequested_;
}

}  // namespace trevo
