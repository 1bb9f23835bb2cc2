#pragma once
// The delimited format editor window (frmTrevoComDel). Every rule lives in the
// model; this window shows the model's controls and hands it the user's
// clicks, typing and focus changes.

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace trevo {

class frmTrevoComDel;

class frmTrevoComDelView : public QDialog {
  Q_OBJECT
 public:
  frmTrevoComDelView(frmTrevoComDel& model, QWidget* parent);

  QComboBox* FmtNames;
  QPushButton *btnNewFmt, *btnCpyFmt, *btnDelFmt, *btnSaveFmts;
  QLabel* lblSaveStatus;
  QLineEdit* Delim;
  QComboBox* lstLLFormat;
  QListWidget* AddFmt;
  QPlainTextEdit* FmtList;
  QPushButton *btnDelete, *btnNextFld, *btnPrevFld;
  QPlainTextEdit* HdrList;
  QPushButton *btnGenHdr, *btnEditHdr;
  QCheckBox* chkShowHead;
  QPushButton *btnCancel, *btnDone;

 protected:
  // Escape and the title bar's close button: Cancel and Return.
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs a user action on the model, then shows what it left. The focus goes
  // where the model asks, except after leaving a box (followFocus false): a
  // user who tabs or clicks elsewhere keeps the focus where they put it.
  void Forward(const std::function<void()>& action, bool followFocus = true);
  void Refresh();
  // What leaving the box that has the focus does, for a button pressed by
  // its access key, which takes no focus.
  void LeaveFocusedBox();
  // The cursor of the field list box handed to the model.
  void TakeFieldListCursor();
  // A key pressed in the field list box; true when it was the box's own.
  bool FieldListKey(int key);

  frmTrevoComDel& model_;
  bool forwarding_ = false;
};

}  // namespace trevo
