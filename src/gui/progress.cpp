#include "gui/progress.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/numbers.h"
#include "gui/qtui.h"
#include "gui/widgets.h"
#include "ui/frmtrevo.h"

namespace trevo {

JobProgressDialog::JobProgressDialog(QtUi& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  setWindowTitle(QStringLiteral("Trevo - Converting"));
  // Not modal: the boxes of failed points and the main window's close must
  // still reach the job; the main window ignores commands meanwhile.
  setWindowModality(Qt::NonModal);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Converting points...")));
  bar_ = new QProgressBar;
  bar_->setRange(0, 0);  // until the share of the source read is known
  bar_->setTextVisible(false);
  layout->addWidget(bar_);
  points_ = new QLabel;
  layout->addWidget(points_);
  auto* row = new QHBoxLayout;
  auto* hint = new QLabel(QStringLiteral("Stop keeps the points converted so far in a partial file."));
  hint->setWordWrap(true);
  hint->setEnabled(false);
  row->addWidget(hint, 1);
  stop_ = new QPushButton(QStringLiteral("&Stop"));
  stop_->setToolTip(QStringLiteral("Stop the job at the next point"));
  // Enter pressed for a box that has just closed must not stop the job:
  // Stop takes a click, Space or Alt+S.
  stop_->setAutoDefault(false);
  stop_->setDefault(false);
  connect(stop_, &QPushButton::clicked, this, [this] { ui_.RequestStop(); });
  row->addWidget(stop_, 0, Qt::AlignBottom);
  layout->addLayout(row);
  const int width = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 46;
  setMinimumWidth(width);
  SetPoints(0);
}

void JobProgressDialog::SetPoints(int pointsConverted, int percentRead) {
  if (stopping_) return;
  const std::string n = PlainInteger(pointsConverted);
  QString text = Q(n) + (pointsConverted == 1 ? QStringLiteral(" point converted")
                                              : QStringLiteral(" points converted"));
  if (percentRead >= 0) text += QStringLiteral(", %1% of the source read").arg(percentRead);
  points_->setText(text);
  // The bar shows the share of the source read once it is known.
  if (percentRead >= 0) {
    bar_->setRange(0, 100);
    bar_->setValue(percentRead);
  }
}

QString JobProgressDialog::PointsText() const { return points_->text(); }

void JobProgressDialog::Reset() {
  stopping_ = false;
  stop_->setEnabled(true);
  bar_->setRange(0, 0);
  SetPoints(0);
}

void JobProgressDialog::ShowStopping() {
  stopping_ = true;
  points_->setText(QStringLiteral("Stopping the job..."));
  stop_->setEnabled(false);
}

void JobProgressDialog::closeEvent(QCloseEvent* event) {
  // The window goes away when the job has stopped.
  event->ignore();
  ui_.RequestStop();
}

}  // namespace trevo
