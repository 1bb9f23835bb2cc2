#pragma once
// The default point numbering dialog (frmTrevoDefPtNo).

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace trevo {

class frmTrevoDefPtNo;

class frmTrevoDefPtNoView : public QDialog {
  Q_OBJECT
 public:
  frmTrevoDefPtNoView(frmTrevoDefPtNo& model, QWidget* parent);

  QLineEdit *defPN, *defPInc;
  QPushButton *cmdContinue, *cmdReturn;

 protected:
  void reject() override;

 private:
  frmTrevoDefPtNo& model_;
};

}  // namespace trevo
