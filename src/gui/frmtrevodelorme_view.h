#pragma once
// The DeLorme options window (frmTrevoDelorme).

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace trevo {

class frmTrevoDelorme;

class frmTrevoDelormeView : public QDialog {
  Q_OBJECT
 public:
  frmTrevoDelormeView(frmTrevoDelorme& model, QWidget* parent);

  QLabel *lblOption, *lblSymbol;
  QComboBox* Combo1;
  QPushButton *cmdContinue, *cmdCancel;

 protected:
  void reject() override;

 private:
  frmTrevoDelorme& model_;
};

}  // namespace trevo
