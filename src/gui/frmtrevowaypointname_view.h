#pragma once
// The waypoint name dialog (frmTrevoWaypointName).

#include <QDialog>

class QRadioButton;
class QPushButton;

namespace trevo {

class frmTrevoWaypointName;

class frmTrevoWaypointNameView : public QDialog {
  Q_OBJECT
 public:
  frmTrevoWaypointNameView(frmTrevoWaypointName& model, QWidget* parent);

  QRadioButton *optUseST, *optUsePD, *optUsePN;
  QPushButton *cmdContinue, *cmdCancel;

 protected:
  void reject() override;

 private:
  frmTrevoWaypointName& model_;
};

}  // namespace trevo
