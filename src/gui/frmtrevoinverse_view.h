#pragma once
// The "Inverse / Forward" window (frmTrevoInverse): two points, and a leg
// from the first, give the figures of the lines between them. Return
// computes, Escape closes; Copy puts the figures on the clipboard.

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace trevo {

class frmTrevoInverse;
class Ui;

class frmTrevoInverseView : public QDialog {
  Q_OBJECT
 public:
  frmTrevoInverseView(frmTrevoInverse& model, Ui& ui, QWidget* parent);

  // Each point's boxes: north/Y (latitude), east/X (longitude), elevation,
  // geoid height, ellipsoid height.
  std::array<QLineEdit*, 5> txtPoint1{}, txtPoint2{};
  QLineEdit *txtAzimuth, *txtDistance;
  QComboBox *cboAzimuthKind, *cboDistanceKind;
  QPlainTextEdit* txtFigures;
  QPushButton *cmdCompute, *cmdCopy, *cmdReport, *cmdClose;

  void ComputeClicked();
  void CopyClicked();
  void ReportClicked();

 private:
  void ToModel();
  void ShowFigures();

  frmTrevoInverse& model_;
  Ui& ui_;
};

}  // namespace trevo
