#pragma once
// The main window as a display-free model: every control of the format and
// projection selection and of the report and numbering options, with the
// rules that tie them together. The desktop view mirrors these controls and
// forwards the user's actions to them; start-up and the command line set up a
// job through the same rules while the window is not yet shown.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/state.h"
#include "ui/controls.h"
#include "ui/ui.h"

namespace trevo {

// The geodetic database CSV selection run when source item 13 is chosen. Unset
// hooks run the window's own (frmTrevo::FindMapSheets, ScanGeodeticCsv); tests
// may replace them.
struct GeodeticCsvHooks {
  // The number of sheet files to read, 0 to 7; 0 means the user cancelled.
  std::function<int()> FindMapSheets;
  // Reads the sheet files and refills the three choice lists of the CSV frame.
  std::function<void()> ScanGeodeticCsv;
};

class frmTrevo : public WindowModel {
 public:
  frmTrevo(AppState& state, Ui& ui);
  frmTrevo(const frmTrevo&) = delete;
  frmTrevo& operator=(const frmTrevo&) = delete;

  std::string Caption = "Trevo ";
  // The window is on screen; before that, start-up and the command line fill
  // the file fields from the job settings instead of opening dialogs.
  bool Shown = false;
  bool Unloaded = false;
  std::string FocusedControl;  // name of the control holding the keyboard focus

  // --- Format and projection selection ---
  Label lblSourceFormat, lblTargetFormat;
  ListBox lstSourceFormat, lstTargetFormat;
  Label lblAccuracy;
  ListBox lstAccuracy;
  TextBox txtSourceFile, txtTargetFile, txCsvtSrcFile;

  Frame frameSrcMapPrj;
  TextBox txtSourceProjection, txtSourceName;
  OptionButton btnSourceEnglish, btnSourceMetric;
  Label lblSrcXYZ, lblSrcLL;
  Frame frameLLfmt;
  OptionButton btnDM, btnDD, btnDMS;

  Frame frameSrcCsvPrj;
  ListBox lstHorizontal, lstCsvZone, lstCsvVertical;
  Label lblCsvSource;

  Frame frameTgtMapPrj;
  TextBox txtTargetProjection, txtTargetName;
  OptionButton btnTargetEnglish, btnTargetMetric;
  Label lblTgtXYZ, lblTgtLL;

  Frame frameAdjustment;
  Label lblAdjustment;
  OptionButton adj11btn, adj86btn, adj96btn, adj07btn;

  Button cmdExecute, cmdClose;

  // --- Report and numbering options ---
  Frame frameReport;
  Label lblPrintTitle, lblPrintFile;
  TextBox txtPrintTitle, txtPrintFile;
  Button cmdChngRept, cmdPrntDlg;
  OptionButton btnOverwrite, btnAppend;
  CheckBox ChkSuppress, chkPrint;

  Frame frameNumbering;
  CheckBox chkAllowBlank;
  Label lblNextPointNumber, lblPointIncrement;
  TextBox tPNo, tPInc;
  Button cmdSetDefPN;

  Button mnuComDel, mnuFileExit, mnuHelpFile, mnuHelpAbout;
  Button mnuInverse;  // "Inverse / Forward": lines between two points of the job's systems

  // --- State kept by the window ---
  int16_t SavedSourceProjection = -1;
  int16_t SavedTargetProjection = -1;
  int16_t SavedSourceItem = -1;
  int16_t SavedTargetItem = -1;

  // --- Seams filled by the layers above ---
  // Convert (cmdExecute_Click): the job runs here.
  std::function<void()> ConvertHandler;
  // The delimited format editor in utility mode ("&Delimited File Utility").
  // Unset: the editor window is opened without a model.
  std::function<void()> OpenDelimitedEditor;
  // The "Inverse / Forward" window for the job the window holds. Unset: the
  // menu item does nothing.
  std::function<void()> OpenInverse;
  // Runs after the window has been unloaded (the program ends).
  std::function<void()> OnUnload;
  // Asked when Exit is pressed, before the window unloads; false keeps the
  // program open. Unset: Exit unloads at once.
  std::function<bool()> ConfirmExit;
  GeodeticCsvHooks GeodeticCsv;

  // --- Routines ---
  void CheckConvertReady();
  // The lat/long form frame and Convert worked out afresh from the lists,
  // the projections and the units; run after each of them changes and once
  // after the command line has filled the window.
  void UpdateJobControls();
  // False when the engine describes the code without " -" (the name box and
  // the captions are then left as they were).
  bool ShowSourceProjection();
  bool ShowTargetProjection();
  void EnterBatchJobMode();
  void LeaveBatchJobMode();
  // The geodetic CSV source: the sheets of the file named in txtSourceFile
  // (asking the user when there are several; 0 when cancelled), and the scan
  // of those sheets that refills the CSV frame's lists.
  int FindMapSheets();
  void ScanGeodeticCsv();
  // The Convert-time preparation of a CSV job: false (after its box) when a
  // choice is missing.
  bool PrepareCsvJob();
  // What the last scan could not read (sheets that would not open).
  std::vector<std::string> CsvScanProblems;

  // Reads the projection tag of the file named in txtSourceFile. False when
  // the file cannot be opened or holds no line that is not blank.
  bool ReadProjectionTag();

  // Adjustment group: select a year's button (as a click) or clear the choice.
  void SelectAdjustmentYear(int year);
  void ClearAdjustment();

  // Drag and drop: only the first path is used.
  void DropOnSourceFile(const std::vector<std::string>& paths);
  void DropOnCsvSourceFile(const std::vector<std::string>& paths);
  void DropOnTargetFile(const std::vector<std::string>& paths);
  // A CSV file named like a known map sheet of the geodetic database.
  bool IsMapSheetFile(const std::string& path) const;

  // The window's steps of the start-up defaults: units buttons cleared,
  // rounding list on its first item, numbering boxes showing the numbers.
  void SetDefaultsWindowSteps();

  // Unloads the window: the engine is released and the program ends.
  void Unload();

  // Event handlers.
  void lstSourceFormat_Click();
  void lstTargetFormat_Click();
  void cmdExecute_Click();
  void cmdSetDefPN_Click();
  void cmdChngRept_Click();
  void lstHorizontal_Click();
  void lstCsvZone_Click();
  void lstCsvVertical_Click();

  AppState& State() { return state_; }
  Ui& UserInterface() { return ui_; }

 private:
  void SetUpControls();
  void WireRules();
  void ProjectionChanged(bool source);
  void UpdateLatLongForm(bool always);
  bool ShowProjection(bool source);
  void ChooseProjection(bool source);
  void UnitsChosen(bool source, bool metric);
  void AdjustmentClicked(OptionButton& button);
  void SuppressClicked();
  void PrintClicked();
  void ShowMapProjectionLayout();
  void SourceFailed();
  bool SelectGeodeticCsv();
  enum class FileStep { kKept, kChosen, kCancelled };
  FileStep TakeFileName(bool source, bool noFile);

  AppState& state_;
  Ui& ui_;
  OptionGroup srcUnits_, tgtUnits_, llForm_, adjustment_, reportMode_;
};

// A few lines saying what the window would show, for runs without a display.
std::string DescribeMainWindow(frmTrevo& window);

}  // namespace trevo
