#pragma once
// The keyboard entry window (frmTrevoInput): one point typed by the user.
// Convert hands the boxes to the model's checks; Done, or closing the
// window, ends the keyboard job.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace trevo {

class frmTrevoInput;
class Ui;

class frmTrevoInputView : public QDialog {
  Q_OBJECT
 public:
  frmTrevoInputView(frmTrevoInput& model, Ui& ui, QWidget* parent);

  QLineEdit *txtPointName, *txtPointNumber, *txtLatNorthY, *txtLongEastX, *txtZC, *txtHG, *txtHE;
  QPushButton *cmdConvert, *cmdReturn;

 protected:
  void reject() override;  // the window's close and Escape: as Done

 private:
  void ConvertClicked();
  void DoneClicked();
  void ShowCoordinates();

  frmTrevoInput& model_;
  Ui& ui_;
};

}  // namespace trevo
