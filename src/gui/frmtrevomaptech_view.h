#pragma once
// The Maptech options window (frmTrevoMaptech).

#include <QDialog>
#include <QLineEdit>
#include <functional>

class QComboBox;
class QPushButton;

namespace trevo {

class frmTrevoMaptech;

// A number box that tells when the user clicks into it.
class MaptechNumberEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> OnClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class frmTrevoMaptechView : public QDialog {
  Q_OBJECT
 public:
  frmTrevoMaptechView(frmTrevoMaptech& model, QWidget* parent);

  QComboBox *cmbColor, *cmbSymbol;
  MaptechNumberEdit *txtColor, *txtSymbol;
  QPushButton *cmdContinue, *cmdCancel;

 protected:
  void reject() override;

 private:
  // The widgets show what the model holds.
  void Mirror();
  frmTrevoMaptech& model_;
};

}  // namespace trevo
