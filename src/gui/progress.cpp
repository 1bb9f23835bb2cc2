#include "gui/progress.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "gui/qtui.h"
#include "gui/widgets.h"
#include "ui/frmtrevo.h"

namespace trevo {

JobProgressDialog::JobProgressDialog(QtUi& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  setWindowTitle(QStringLiteral("Trevo"));
  setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Converting points...")));
  bar_ = new QProgressBar;
  bar_->setRange(0, 0);  // the number of points to come is not known
  bar_->setTextVisible(false);
  layout->addWidget(bar_);
  points_ = new QLabel;
  layout->addWidget(points_);
  auto* hint = new QLabel(QStringLiteral("Closing this window ends the job and the program."));
  hint->setEnabled(false);
  layout->addWidget(hint);
  const int width = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40;
  setMinimumWidth(width);
  SetPoints(0);
}

void JobProgressDialog::SetPoints(int pointsConverted) {
  const std::string n = PlainInteger(pointsConverted);
  points_->setText(Q(n) + (pointsConverted == 1 ? QStringLiteral(" point converted")
                                                 : QStringLiteral(" points converted")));
}

QString JobProgressDialog::PointsText() const { return points_->text(); }

void JobProgressDialog::ShowStopping() {
  points_->setText(QStringLiteral("Stopping the job..."));
}

void JobProgressDialog::closeEvent(QCloseEvent* event) {
  // The dialog goes away when the job has stopped.
  event->ignore();
  ui_.RequestCancel();
}

}  // namespace trevo
