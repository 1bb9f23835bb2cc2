#pragma once
// The progress of a long file job: how many points are converted so far,
// shown window-modal over the main window while the job runs. Closing it is
// closing the program: the job stops at the next point and closes its files.

#include <QDialog>

class QLabel;
class QProgressBar;

namespace trevo {

class QtUi;

class JobProgressDialog : public QDialog {
  Q_OBJECT
 public:
  JobProgressDialog(QtUi& ui, QWidget* parent);
  void SetPoints(int pointsConverted);
  void ShowStopping();
  QString PointsText() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}  // Escape does not stop a job

 private:
  QtUi& ui_;
  QLabel* points_;
  QProgressBar* bar_;
};

}  // namespace trevo
