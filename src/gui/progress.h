#pragma once
// The progress of a long file job: how many points are converted so far, and
// a Stop button. It stands beside the main window, which takes no command
// while the job runs; Stop, or closing this window, stops the job at the next
// point (the files are closed and the program stays open).

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace trevo {

class QtUi;

class JobProgressDialog : public QDialog {
  Q_OBJECT
 public:
  JobProgressDialog(QtUi& ui, QWidget* parent);
  // The points converted so far, and the share of the source read in
  // percent (-1: not known).
  void SetPoints(int pointsConverted, int percentRead = -1);
  void ShowStopping();
  // Ready for the next job: counting again, Stop enabled.
  void Reset();
  QString PointsText() const;
  QPushButton* StopButton() const { return stop_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}  // Escape does not stop a job

 private:
  QtUi& ui_;
  QLabel* points_;
  QProgressBar* bar_;
  QPushButton* stop_;
  bool stopping_ = false;
};

}  // namespace trevo
