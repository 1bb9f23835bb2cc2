#pragma once
// The main window (frmTrevo) on screen. Every widget mirrors a control of the
// window model; what the user does is handed to that control, whose rule
// runs in the model, and the whole window is then shown afresh from it.

#include <QMainWindow>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace trevo {

class ClickLineEdit;
class DropLineEdit;
class QtUi;
class frmTrevo;
struct Button;
class CheckBox;
class ListBox;
class OptionButton;
class TextBox;
struct Control;

class frmTrevoView : public QMainWindow {
  Q_OBJECT
 public:
  frmTrevoView(frmTrevo& model, QtUi& ui);
  ~frmTrevoView() override;

  // Shows every control as the model holds it.
  void Refresh();

  // The widgets, named as the model's controls.
  QComboBox *lstSourceFormat, *lstTargetFormat, *lstAccuracy;
  QComboBox *lstHorizontal, *lstCsvZone, *lstCsvVertical;
  DropLineEdit *txtSourceFile, *txtTargetFile, *txCsvtSrcFile;
  QLineEdit *txtSourceProjection, *txtTargetProjection;
  ClickLineEdit *txtSourceName, *txtTargetName;
  QRadioButton *btnSourceEnglish, *btnSourceMetric, *btnTargetEnglish, *btnTargetMetric;
  QRadioButton *btnDM, *btnDD, *btnDMS;
  QRadioButton *adj11btn, *adj86btn, *adj96btn, *adj07btn;
  QRadioButton *btnOverwrite, *btnAppend;
  QGroupBox *frameSrcMapPrj, *frameSrcCsvPrj, *frameTgtMapPrj, *frameLLfmt, *frameAdjustment;
  QGroupBox *frameReport, *frameNumbering;
  QStackedWidget *sourceFrames, *sourceFiles;
  QLabel *lblSrcXYZ, *lblSrcLL, *lblTgtXYZ, *lblTgtLL, *lblAdjustment, *lblCsvSource;
  QLabel *lblPrintTitle, *lblPrintFile;
  QLineEdit *txtPrintTitle, *txtPrintFile, *tPNo, *tPInc;
  QCheckBox *ChkSuppress, *chkPrint, *chkAllowBlank;
  QToolButton *cmdChngRept, *cmdPrntDlg;
  // Buttons beside the projection name boxes that open the chooser.
  QToolButton *chooseSource, *chooseTarget;
  QPushButton *cmdExecute, *cmdClose, *cmdSetDefPN;
  QAction *mnuComDel, *mnuFileExit, *mnuHelpFile, *mnuHelpAbout;
  QAction* mnuInverse;

 signals:
  // The window has closed: the model is unloaded and the program ends.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Arrow keys inside a group of option buttons.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs a user's action on the model, then shows the model afresh. Nothing
  // runs while a job is under way or another action is still running.
  void Forward(const std::function<void()>& action);
  void Convert();

  void BuildWindow();
  void BuildMenus();
  QWidget* BuildSourceFrame();
  QWidget* BuildCsvFrame();
  QWidget* BuildTargetFrame();
  QWidget* BuildReportFrame();
  QWidget* BuildAdjustmentFrame();
  QWidget* BuildNumberingFrame();

  // Bindings: each makes the widget, ties its signal to the control and
  // registers how it is shown.
  QComboBox* BindList(ListBox& list);
  DropLineEdit* BindFileBox(TextBox& box, std::function<void(const std::vector<std::string>&)> drop);
  QLineEdit* BindTextBox(TextBox& box, bool editable, bool path = false);
  QLineEdit* BindProjectionBox(TextBox& box);
  ClickLineEdit* BindNameBox(TextBox& box, const QString& hint);
  QRadioButton* BindOption(OptionButton& button);
  QCheckBox* BindCheck(CheckBox& check);
  QPushButton* BindButton(Button& button);
  QToolButton* BindToolButton(Button& button, const QString& text, const QString& icon);
  QLabel* BindLabel(Control& label);
  QGroupBox* BindFrame(Control& frame);
  QAction* BindMenu(Button& item);
  void Track(QWidget* widget, Control& control, bool visibility = true);
  QToolButton* ChooserButton(TextBox& box, const QString& hint);
  // A control's caption with the access key the window gives it.
  QString Caption(const Control& control) const;
  void SetAccessKey(const Control& control, char key);
  // A group of option buttons is one Tab stop (its selected button, or its
  // first); arrow keys move and select inside it.
  void MakeGroup(std::vector<QRadioButton*> buttons);
  void ShowReadOnly(QLineEdit* edit);

  frmTrevo& model_;
  QtUi& ui_;
  std::vector<std::function<void()>> refreshers_;
  std::map<std::string, QWidget*> byName_;
  std::map<const Control*, char> accessKeys_;
  // Captions whose access key moves the focus to a control of their own
  // choosing and never changes a setting (a label's key would click a
  // radio button it is the buddy of; a frame's key would go to the control
  // in it that had the focus last).
  std::map<QObject*, std::function<QWidget*()>> focusOnKey_;
  void FocusOnKey(QWidget* caption, std::function<QWidget*()> target);
  std::vector<std::vector<QRadioButton*>> groups_;
  bool forwarding_ = false;
  bool closing_ = false;
};

}  // namespace trevo
