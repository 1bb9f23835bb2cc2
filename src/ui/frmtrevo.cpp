#include "ui/frmtrevo.h"

#include <filesystem>

#include <charconv>

#include "core/mapsheets.h"
#include "formats/registry.h"
#include "geodb/csvsource.h"
#include "core/numbers.h"
#include "engine/engine.h"
#include "ui/frmtrevodefptno.h"

namespace trevo {

namespace {

const char* const kAccuracyItems[] = {".001 units", ".01 units", ".1 units",
                                      "1 unit",     "10 units",  "100 units"};

constexpr const char* kDropToolTip = "Dragging and dropping a file is allowed in this field.";
constexpr const char* kBatchName = "See Batch File Specification";
constexpr const char* kSourceDialogTitle = "Select the Source File";
constexpr const char* kTargetDialogTitle = "Select the Target File";

// The database batch jobs have their own frame and file names.
bool IsBatchSourceItem(int item) {
  const SourceFormatRow* row = SourceFormatAt(item);
  return row && row->DatabaseJob;
}
bool IsBatchTargetItem(int item) {
  const TargetFormatRow* row = TargetFormatAt(item);
  return row && row->DatabaseJob;
}

// The code a projection number box holds: the numeric value of its text.
// A value outside the 16-bit range has no code.
std::optional<int16_t> BoxCode(const TextBox& box) { return ToInt16(NumericValue(box.Text())); }

std::size_t FindLetterM(const std::string& text) { return text.find_first_of("Mm"); }

}  // namespace

frmTrevo::frmTrevo(AppState& state, Ui& ui) : state_(state), ui_(ui) {
  SetUpControls();
  WireRules();
}

void frmTrevo::SetUpControls() {
  lblSourceFormat.Caption = "Input From";
  lblTargetFormat.Caption = "Output To";
  for (const SourceFormatRow& row : SourceFormats()) lstSourceFormat.Items.emplace_back(row.Caption);
  for (const TargetFormatRow& row : TargetFormats()) lstTargetFormat.Items.emplace_back(row.Caption);
  lblAccuracy.Caption = "Round Target Coordinate Values to";
  lstAccuracy.ToolTip = "Accuracy of data carried through conversion";
  for (const char* s : kAccuracyItems) lstAccuracy.Items.emplace_back(s);

  for (TextBox* box : {&txtSourceFile, &txtTargetFile, &txCsvtSrcFile}) {
    box->ToolTip = kDropToolTip;
    box->AcceptsDrops = true;
  }
  txtSourceFile.SetText("Source File Name");
  txtTargetFile.SetText("Source File Name");
  txCsvtSrcFile.Visible = false;

  frameSrcMapPrj.Caption = " Source Map Projection ";
  btnSourceEnglish.Caption = "US Survey Feet  or";
  btnSourceMetric.Caption = "Meters";
  lblSrcXYZ.Caption = "Units of All Coordinates :";
  lblSrcLL.Caption = "Units of Elevations Only :";
  lblSrcLL.Visible = false;
  frameLLfmt.Caption = "Lat/Lon :";
  frameLLfmt.Enabled = false;
  btnDM.Caption = "Deg Min";
  btnDM.ToolTip = "Degrees Minutes = DDMM.mmmmmm";
  btnDD.Caption = "Decimal Deg";
  btnDD.ToolTip = "Decimal Degrees = DD.ddddddd";
  btnDMS.Caption = "Deg Min Sec";
  btnDMS.ToolTip = "Degrees Minutes Seconds = DDMMSS.sssss or DD.MMSSsssss";

  frameSrcCsvPrj.Caption = " Select Geodetic CSV Coordinates ";
  frameSrcCsvPrj.Visible = false;
  lstHorizontal.Caption = "Horizontal";
  lstHorizontal.ToolTip = "Select the horizontal data set to process.";
  lstCsvZone.Caption = "County Zone";
  lstCsvZone.ToolTip = "Select the county zone to process.";
  lstCsvVertical.Caption = "Vertical";
  lstCsvVertical.ToolTip = "Select the vertical data set to process.";
  lblCsvSource.Caption = "Projection = 0    (Latitude and Longitude : NAD83)";

  frameTgtMapPrj.Caption = " Target Map Projection ";
  btnTargetEnglish.Caption = "US Survey Feet  or";
  btnTargetMetric.Caption = "Meters";
  lblTgtXYZ.Caption = "Units of All Coordinates :";
  lblTgtLL.Caption = "Units of Elevations Only :";
  lblTgtLL.Visible = false;

  lblAdjustment.Caption = "Adjustment:";
  adj11btn.Caption = "2011";
  adj11btn.ToolTip =
      "NAD83 (NSRS 2007) Adjusted Coordinates.  Shows on report, but no effect on computations.";
  adj86btn.Caption = "1986";
  adj86btn.ToolTip =
      "NAD83 (1986) Adjusted Coordinates.  Shows on report, but no effect on computations.";
  adj96btn.Caption = "1996";
  adj96btn.ToolTip =
      "NAD83 (1996 or HARN) Adjusted Coordinates.  Shows on report, but no effect on "
      "computations.";
  adj07btn.Caption = "2007";
  adj07btn.ToolTip =
      "NAD83 (NSRS 2007) Adjusted Coordinates.  Shows on report, but no effect on computations.";

  cmdExecute.Caption = "&Convert";
  cmdExecute.ToolTip = "Perform the conversion as defined above";
  cmdExecute.Enabled = false;
  cmdClose.Caption = "E&xit";

  frameReport.Caption = " Report Options ";
  lblPrintTitle.Caption = "Description for Report File Header";
  txtPrintTitle.ToolTip = "Page header description for report file and/or printed output";
  lblPrintFile.Caption = "Report File:";
  txtPrintFile.ToolTip = "Name of text file for writing default report";
  cmdChngRept.ToolTip = "Change default file for report";
  btnOverwrite.Caption = "Overwrite";
  btnAppend.Caption = "Append";
  ChkSuppress.Caption = "Disable Reports";
  ChkSuppress.ToolTip = "Disables all reports, both screen and file.";
  chkPrint.Caption = "Send Trevo Output to a Printer";
  chkPrint.ToolTip = "Check the box to print Trevo output";
  cmdPrntDlg.ToolTip = "Change default Windows printer and/or its settings";
  cmdPrntDlg.Visible = false;

  frameNumbering.Caption = " Missing Point Numbers ";
  chkAllowBlank.Caption = "Do Not Add Point Numbers If Missing";
  chkAllowBlank.ToolTip = "Check to allow unnumbered points in the output.";
  lblNextPointNumber.Caption = "Next  =";
  lblPointIncrement.Caption = "Increment  by";
  tPNo.SetText("1");
  tPInc.SetText("1");
  cmdSetDefPN.Caption = "Change";
  cmdSetDefPN.ToolTip = "Set default values for unnumbered points";

  mnuComDel.Caption = "&Delimited File Utility";
  mnuInverse.Caption = "&Inverse / Forward...";
  mnuFileExit.Caption = "E&xit";
  mnuHelpFile.Caption = "Trevo Help";
  mnuHelpAbout.Caption = "&About";

  btnSourceEnglish.JoinGroup(srcUnits_);
  btnSourceMetric.JoinGroup(srcUnits_);
  btnTargetEnglish.JoinGroup(tgtUnits_);
  btnTargetMetric.JoinGroup(tgtUnits_);
  btnDM.JoinGroup(llForm_);
  btnDD.JoinGroup(llForm_);
  btnDMS.JoinGroup(llForm_);
  adj11btn.JoinGroup(adjustment_);
  adj86btn.JoinGroup(adjustment_);
  adj96btn.JoinGroup(adjustment_);
  adj07btn.JoinGroup(adjustment_);
  btnOverwrite.JoinGroup(reportMode_);
  btnAppend.JoinGroup(reportMode_);
  // Design-time choices: the form a typed latitude takes, and appending to
  // the day's report so that an earlier job's report is never lost.
  btnDMS.SetValue(true);
  btnAppend.SetValue(true);
}

void frmTrevo::WireRules() {
  lstSourceFormat.OnClick = [this] { lstSourceFormat_Click(); };
  lstTargetFormat.OnClick = [this] { lstTargetFormat_Click(); };
  lstHorizontal.OnClick = [this] { lstHorizontal_Click(); };
  lstCsvZone.OnClick = [this] { lstCsvZone_Click(); };
  lstCsvVertical.OnClick = [this] { lstCsvVertical_Click(); };
  txtSourceProjection.OnChange = [this] { ProjectionChanged(true); };
  txtTargetProjection.OnChange = [this] { ProjectionChanged(false); };
  txtSourceName.OnClick = [this] { ChooseProjection(true); };
  txtTargetName.OnClick = [this] { ChooseProjection(false); };
  btnSourceEnglish.OnClick = [this] { UnitsChosen(true, false); };
  btnSourceMetric.OnClick = [this] { UnitsChosen(true, true); };
  btnTargetEnglish.OnClick = [this] { UnitsChosen(false, false); };
  btnTargetMetric.OnClick = [this] { UnitsChosen(false, true); };
  for (OptionButton* b : adjustment_.Members()) {
    b->OnClick = [this, b] { AdjustmentClicked(*b); };
  }
  cmdExecute.OnClick = [this] { cmdExecute_Click(); };
  auto exit = [this] {
    if (!ConfirmExit || ConfirmExit()) Unload();
  };
  cmdClose.OnClick = exit;
  mnuFileExit.OnClick = exit;

  chkPrint.OnClick = [this] { PrintClicked(); };
  ChkSuppress.OnClick = [this] { SuppressClicked(); };
  cmdChngRept.OnClick = [this] { cmdChngRept_Click(); };
  cmdPrntDlg.OnClick = [this] { ui_.PrinterSetup(); };
  cmdSetDefPN.OnClick = [this] { cmdSetDefPN_Click(); };
  mnuComDel.OnClick = [this] {
    if (OpenDelimitedEditor) {
      OpenDelimitedEditor();
    } else {
      ui_.ShowModal(ModalWindow::kDelimitedEditor, nullptr);
    }
  };
  mnuInverse.OnClick = [this] {
    if (OpenInverse) OpenInverse();
  };
  mnuHelpFile.OnClick = [this] { ui_.ShowHelp(kHelpContents); };
  mnuHelpAbout.OnClick = [this] { ui_.ShowModal(ModalWindow::kAbout, nullptr); };
}

// ---------------------------------------------------------------------------
// Choosing a source item

void frmTrevo::ShowMapProjectionLayout() {
  frameSrcMapPrj.Visible = true;
  txtSourceFile.Visible = true;
  frameSrcCsvPrj.Visible = false;
  txCsvtSrcFile.Visible = false;
}

// A cancelled dialog or an unreadable chosen file leaves no source item.
// The file-name step of a format choice, the same on both sides: before the
// window is shown the job's name is taken; no item (or keyboard / screen)
// empties the field; a dropped name is kept once; otherwise the open
// (source) or save (target) dialog asks.
frmTrevo::FileStep frmTrevo::TakeFileName(bool source, bool noFile) {
  JobSettings& job = state_.Job;
  TextBox& box = source ? txtSourceFile : txtTargetFile;
  const std::string& jobFile = source ? job.SourceFile : job.TargetFile;
  bool& nameGiven = source ? job.SourceNameGiven : job.TargetNameGiven;
  if (!Shown && !jobFile.empty()) {
    box.Enabled = true;
    box.SetText(jobFile);
    return FileStep::kKept;
  }
  if (noFile) {
    box.SetText("");
    return FileStep::kKept;
  }
  if (!box.Text().empty() && nameGiven) {
    nameGiven = false;
    return FileStep::kKept;
  }
  box.Enabled = true;
  FileDialogRequest request;
  request.Title = source ? kSourceDialogTitle : kTargetDialogTitle;
  request.FileName = box.Text();
  if (request.FileName.empty()) {
    // A target goes beside its source, when there is one (a database
    // dump's output beside the dump).
    const std::filesystem::path sourceFolder = std::filesystem::path(Trim(txtSourceFile.Text())).parent_path();
    request.InitialFolder = !source && !sourceFolder.empty() ? sourceFolder.string() : state_.DialogFolder;
  }
  std::optional<std::string> chosen =
      source ? ui_.OpenFileDialog(request) : ui_.SaveFileDialog(request);
  if (!chosen) return FileStep::kCancelled;
  box.SetText(*chosen);
  return FileStep::kChosen;
}

void frmTrevo::SourceFailed() {
  lstSourceFormat.SetListIndex(-1);
  ShowMapProjectionLayout();
  txtSourceFile.SetText("");
  cmdExecute.Enabled = false;
}

// The geodetic CSV selection of a chosen sheet: its sibling sheets, the
// field that shows how many, the scan. False when the user cancelled (the
// source list is then back on the keyboard).
bool frmTrevo::SelectGeodeticCsv() {
  const int sheets = GeodeticCsv.FindMapSheets ? GeodeticCsv.FindMapSheets() : FindMapSheets();
  if (sheets <= 0) {
    lstSourceFormat.SetListIndex(kSrcKeyboard);
    return false;
  }
  if (sheets > 1) {
    txCsvtSrcFile.SetText(txtSourceFile.Text() + "  (+" + PlainInteger(sheets - 1) + " more)");
  } else {
    txCsvtSrcFile.SetText(txtSourceFile.Text());
  }
  ClearAdjustment();
  if (GeodeticCsv.ScanGeodeticCsv) {
    GeodeticCsv.ScanGeodeticCsv();
  } else {
    ScanGeodeticCsv();
  }
  return true;
}

int frmTrevo::FindMapSheets() {
  return trevo::FindMapSheets(state_.FileSystem, txtSourceFile.Text(), state_.GeodeticCsv,
                              [this](const std::string& text, const std::string& title) {
                                switch (ui_.MessageBox(text, title, BoxStyle::kYesNoCancel)) {
                                  case BoxAnswer::kYes: return SheetAnswer::kYes;
                                  case BoxAnswer::kNo: return SheetAnswer::kNo;
                                  default: return SheetAnswer::kCancel;
                                }
                              });
}

void frmTrevo::ScanGeodeticCsv() {
  const GeodeticScan scan = trevo::ScanGeodeticCsv(state_.GeodeticCsv);
  CsvScanProblems = scan.Problems;
  for (auto [list, items] : {std::pair{&lstHorizontal, &scan.Horizontal}, std::pair{&lstCsvZone, &scan.Zones},
                             std::pair{&lstCsvVertical, &scan.Vertical}}) {
    list->SetListIndex(-1);
    list->Items = *items;
  }
  if (lstCsvZone.ListCount() == 1) lstCsvZone.SetListIndex(0);
  if (lstCsvVertical.ListCount() > 0) lstCsvVertical.SetListIndex(0);
  if (!scan.Problems.empty()) {
    std::string text = "These map sheets could not be read:";
    for (const std::string& p : scan.Problems) text += "\r\n" + p;
    ui_.MessageBox(text, "CSV Input Error", BoxStyle::kExclamation);
  }
}

void frmTrevo::lstHorizontal_Click() {
  if (lstHorizontal.ListIndex() < 0) return;
  JobSettings& job = state_.Job;
  GeodeticCsvSettings& csv = state_.GeodeticCsv;
  const std::string item = lstHorizontal.Text();
  job.SourceProjection = 0;
  std::string datum = "83";
  if (item == "NAD83(2011) ADJ.") {
    csv.HorizontalSet = 1;
    SelectAdjustmentYear(2011);
  } else if (item == "NAD83(2007) ADJ.") {
    csv.HorizontalSet = 3;
    SelectAdjustmentYear(2007);
  } else if (item == "NAD83(1996) ADJ.") {
    csv.HorizontalSet = 5;
    SelectAdjustmentYear(1996);
  } else if (item == "NAD83(1986) ADJ.") {
    csv.HorizontalSet = 7;
    SelectAdjustmentYear(1986);
  } else if (item == "Reference Coords.") {
    csv.HorizontalSet = 11;
    ClearAdjustment();
  } else if (item == "NAD27") {
    csv.HorizontalSet = 9;
    job.SourceProjection = 103;
    datum = "27";
    ClearAdjustment();
  }
  lblCsvSource.Caption = "Projection = " + PlainInteger(job.SourceProjection) +
                         "    (Latitude and Longitude : NAD" + datum + ")";
}

void frmTrevo::lstCsvZone_Click() {
  if (lstCsvZone.ListIndex() < 0) return;
  ChooseCsvZone(state_.GeodeticCsv, lstCsvZone.Text());
}

void frmTrevo::lstCsvVertical_Click() {
  const std::string item = lstCsvVertical.Text();
  if (item == "NAVD88") state_.GeodeticCsv.VerticalSet = 13;
  if (item == "NGVD29") state_.GeodeticCsv.VerticalSet = 14;
}

bool frmTrevo::PrepareCsvJob() {
  GeodeticCsvSettings& csv = state_.GeodeticCsv;
  JobSettings& job = state_.Job;
  if (csv.HorizontalSet == 0) {
    ui_.MessageBox("You must select a horizontal reference option.", "CSV Input Error", BoxStyle::kExclamation);
    FocusedControl = "lstHorizontal";
    return false;
  }
  if (lstCsvZone.ListCount() > 0 && lstCsvZone.ListIndex() < 0) {
    ui_.MessageBox("You must select a county zone.", "CSV Input Error", BoxStyle::kExclamation);
    FocusedControl = "lstCsvZone";
    return false;
  }
  btnSourceEnglish.SetValue(true);
  btnDMS.SetValue(true);
  txtSourceProjection.SetText(PlainInteger(job.SourceProjection));
  csv.CurrentSheet = 1;
  job.ZoneFilterOn = (job.TargetProjection >= 5 && job.TargetProjection <= 102) || job.TargetProjection > 263;
  return true;
}

void frmTrevo::lstSourceFormat_Click() {
  const int item = lstSourceFormat.ListIndex();
  JobSettings& job = state_.Job;

  // Layout.
  if (item == kSrcGeodeticCsv) {
    frameSrcMapPrj.Visible = false;
    txtSourceFile.Visible = false;
    frameSrcCsvPrj.Visible = true;
    txCsvtSrcFile.Visible = true;
    // The sheets are looked for once the file name is settled (step 4), so
    // that a file picked in the open dialog is the one scanned.
  } else {
    ShowMapProjectionLayout();
  }

  // Batch-job mode.
  if (IsBatchSourceItem(item)) {
    EnterBatchJobMode();
  } else {
    SavedSourceItem = static_cast<int16_t>(item);
    if (job.BatchJobMode) LeaveBatchJobMode();
  }

  // Lat/long form.
  if (item == kSrcMaptech || item == kSrcWaypointsPlus) {
    (item == kSrcMaptech ? btnDD : btnDMS).SetValue(true);
  }
  // GIS files hold latitudes and longitudes in decimal degrees.
  if (item >= kSrcGeoPackage && item <= kSrcGpx) btnDD.SetValue(true);
  UpdateLatLongForm(/*always=*/true);

  // File name.
  const FileStep source = TakeFileName(true, item <= kSrcKeyboard);
  if (source == FileStep::kCancelled || (source == FileStep::kChosen && !ReadProjectionTag())) {
    SourceFailed();
    return;
  }
  if (item == kSrcGeodeticCsv && state_.FileSystem.FileExists(txtSourceFile.Text()) && !SelectGeodeticCsv())
    return;

  // Partners.
  switch (item) {
    case kSrcGeodeticsSpecial:
      lstTargetFormat.SetListIndex(kTgtGeodeticsSpecial);
      btnTargetMetric.SetValue(true);
      break;
    case kSrcRbtBatch:
      lstTargetFormat.SetListIndex(kTgtRbtBatch);
      btnTargetEnglish.SetValue(true);
      break;
    case kSrcDwlBatch:
      lstTargetFormat.SetListIndex(kTgtDwlBatch);
      btnTargetEnglish.SetValue(true);
      break;
    case kSrcMaptech:
    case kSrcWaypointsPlus:
    case kSrcKml:
    case kSrcGeoJson:
    case kSrcGpx:
      job.SourceProjection = 0;
      break;
    default:
      break;
  }

  // Whether Convert may be pressed now.
  CheckConvertReady();
}

// ---------------------------------------------------------------------------
// Choosing a target item

void frmTrevo::lstTargetFormat_Click() {
  const int item = lstTargetFormat.ListIndex();
  JobSettings& job = state_.Job;

  // Batch-job mode.
  if (IsBatchTargetItem(item)) {
    EnterBatchJobMode();
  } else {
    SavedTargetItem = static_cast<int16_t>(item);
    if (job.BatchJobMode) LeaveBatchJobMode();
  }

  // File name. No tag is read for targets.
  if (TakeFileName(false, item <= kTgtScreen) == FileStep::kCancelled) {
    lstTargetFormat.SetListIndex(-1);
    txtTargetFile.SetText("");
    cmdExecute.Enabled = false;
    return;
  }

  // Geographic targets and partners.
  switch (item) {
    case kTgtDeLorme:
    case kTgtMaptech:
    case kTgtWaypointsPlus:
    case kTgtKml:
    case kTgtGeoJson:
    case kTgtGpx:
      txtTargetProjection.SetText("0");
      break;
    case kTgtGeodeticsSpecial:
      lstSourceFormat.SetListIndex(kSrcGeodeticsSpecial);
      job.SourceProjection = 0;
      job.TargetProjection = 0;
      CheckConvertReady();
      return;
    case kTgtRbtBatch:
      lstSourceFormat.SetListIndex(kSrcRbtBatch);
      break;
    case kTgtDwlBatch:
      lstSourceFormat.SetListIndex(kSrcDwlBatch);
      break;
    default:
      break;
  }

  // Whether Convert may be pressed now.
  CheckConvertReady();
}

// ---------------------------------------------------------------------------
// Batch-job mode

void frmTrevo::EnterBatchJobMode() {
  JobSettings& job = state_.Job;
  if (!job.BatchJobMode) {
    SavedSourceProjection = BoxCode(txtSourceProjection).value_or(-1);
    SavedTargetProjection = BoxCode(txtTargetProjection).value_or(-1);
  }
  job.BatchJobMode = true;
  txtSourceProjection.Visible = false;
  txtTargetProjection.Visible = false;
  txtSourceProjection.SetText("-2");
  txtTargetProjection.SetText("-2");
  txtSourceName.SetText(kBatchName);
  txtTargetName.SetText(kBatchName);
  if (job.SourceFormat == kSrcRbtBatch) btnTargetMetric.Enabled = false;
}

void frmTrevo::LeaveBatchJobMode() {
  state_.Job.BatchJobMode = false;
  txtSourceProjection.SetText(PlainInteger(SavedSourceProjection));
  lstSourceFormat.SetListIndex(SavedSourceItem);
  txtTargetProjection.SetText(PlainInteger(SavedTargetProjection));
  lstTargetFormat.SetListIndex(SavedTargetItem);
  txtSourceProjection.Visible = true;
  txtTargetProjection.Visible = true;
  btnTargetMetric.Enabled = true;
}

// ---------------------------------------------------------------------------
// Projections

void frmTrevo::ProjectionChanged(bool source) {
  TextBox& box = source ? txtSourceProjection : txtTargetProjection;
  std::optional<int16_t> code = BoxCode(box);
  if (!code) return;  // outside the 16-bit range: the rule ends quietly
  (source ? state_.Job.SourceProjection : state_.Job.TargetProjection) = *code;
  if (!ShowProjection(source)) {
    // An undescribed code leaves the name and the frame alone; Convert
    // still follows the code.
    CheckConvertReady();
    return;
  }
  // A source that becomes geographic takes a lat/long form, whichever came
  // first, the item or the projection; Convert follows every change.
  UpdateJobControls();
  const std::size_t m = FindLetterM(box.Text());
  if (m != std::string::npos) box.SelStart = static_cast<int>(m);
}

void frmTrevo::UpdateLatLongForm(bool always) {
  const int item = lstSourceFormat.ListIndex();
  const bool takesForm =
      item == kSrcMaptech || item == kSrcWaypointsPlus ||
      ((item == kSrcKeyboard || item == kSrcDelimited || item == kSrcSpreadsheet) && IsGeographic(state_.Job.SourceProjection));
  // Outside the list's own rule the flag changes only with the frame, so a
  // form the command line's -F switched on stays on.
  if (!always && frameLLfmt.Enabled == takesForm) return;
  frameLLfmt.Enabled = takesForm;
  state_.Job.LatLongFormEnabled = takesForm;
}

void frmTrevo::UpdateJobControls() {
  UpdateLatLongForm(/*always=*/false);
  CheckConvertReady();
}

bool frmTrevo::ShowSourceProjection() { return ShowProjection(true); }
bool frmTrevo::ShowTargetProjection() { return ShowProjection(false); }

bool frmTrevo::ShowProjection(bool source) {
  const OptionButton& english = source ? btnSourceEnglish : btnTargetEnglish;
  TextBox& box = source ? txtSourceProjection : txtTargetProjection;
  TextBox& name = source ? txtSourceName : txtTargetName;
  const int16_t& code = source ? state_.Job.SourceProjection : state_.Job.TargetProjection;

  box.SetText(PlainInteger(code) + (english.Value() ? "" : "M"));
  if (state_.Job.BatchJobMode) return true;
  if (!state_.Engine) return false;
  int16_t asked = code;
  const std::string description = state_.Engine->GetProjectionData(asked);
  const std::size_t cut = description.find(" -");
  if (cut == std::string::npos) return false;
  name.SetText(description.substr(0, cut));
  const bool geographic = IsGeographic(code);
  if (source) {
    frameLLfmt.Visible = geographic;
    lblSrcLL.Visible = geographic;
    lblSrcXYZ.Visible = !geographic;
  } else {
    lblTgtLL.Visible = geographic;
    lblTgtXYZ.Visible = !geographic;
  }
  return true;
}

void frmTrevo::ChooseProjection(bool source) {
  if (!state_.Engine) return;
  TextBox& box = source ? txtSourceProjection : txtTargetProjection;
  // The engine reads the side's current code from the buffer, so that a
  // cancelled chooser gives it back unchanged.
  std::string buffer = box.Text();
  const int16_t code = state_.Engine->SelectProjection(
      buffer, source ? "Select the Source Projection" : "Select the Target Projection");
  (source ? state_.Job.SourceProjection : state_.Job.TargetProjection) = code;
  box.SetText(PlainInteger(code));
  ShowProjection(source);
}

void frmTrevo::UnitsChosen(bool source, bool metric) {
  (source ? state_.Job.SourceUnitsLabel : state_.Job.TargetUnitsLabel) = metric ? "(m)" : "(f)";
  ShowProjection(source);
  UpdateJobControls();
}

// ---------------------------------------------------------------------------
// Adjustment

void frmTrevo::AdjustmentClicked(OptionButton& button) {
  AdjustmentYears& years = state_.Job.AdjustmentYear;
  years.Clear();
  if (&button == &adj86btn) years.Y1986 = true;
  if (&button == &adj96btn) years.Y1996 = true;
  if (&button == &adj07btn) years.Y2007 = true;
  if (&button == &adj11btn) years.Y2011 = true;
  CheckConvertReady();
}

void frmTrevo::SelectAdjustmentYear(int year) {
  switch (year) {
    case 1986: adj86btn.SetValue(true); break;
    case 1996: adj96btn.SetValue(true); break;
    case 2007: adj07btn.SetValue(true); break;
    case 2011: adj11btn.SetValue(true); break;
    default: break;
  }
}

void frmTrevo::ClearAdjustment() {
  adjustment_.Clear();
  state_.Job.AdjustmentYear.Clear();
}

// ---------------------------------------------------------------------------
// Convert readiness

void frmTrevo::CheckConvertReady() {
  const AdjustmentYears& years = state_.Job.AdjustmentYear;
  if (frameAdjustment.Visible) {
    if (years.Y1986) {
      adj86btn.SetValue(true);
    } else if (years.Y1996) {
      adj96btn.SetValue(true);
    } else if (years.Y2007) {
      adj07btn.SetValue(true);
    } else if (years.Y2011) {
      adj11btn.SetValue(true);
    }
  }
  if (IsBatchSourceItem(lstSourceFormat.ListIndex())) {
    cmdExecute.Enabled = true;
    return;
  }
  cmdExecute.Enabled = lstSourceFormat.ListIndex() >= 0 && lstTargetFormat.ListIndex() >= 0 &&
                       (btnSourceEnglish.Value() || btnSourceMetric.Value()) &&
                       (btnTargetEnglish.Value() || btnTargetMetric.Value()) &&
                       NumericValue(txtSourceProjection.Text()) > -1 &&
                       NumericValue(txtTargetProjection.Text()) > -1;
}

// ---------------------------------------------------------------------------
// The projection tag of a file the program wrote

bool frmTrevo::ReadProjectionTag() {
  TextReader reader = state_.FileSystem.OpenTextFile(txtSourceFile.Text());
  if (!reader.IsOpen()) return false;
  std::string line;
  bool found = false;
  // A DXF file keeps the tag in a comment after its header, the KML,
  // GeoJSON and GPX files in their description: among their first lines.
  const int item = lstSourceFormat.ListIndex();
  const int searched = item >= kSrcDxf && item <= kSrcGpx ? 4000 : 0;
  for (int n = 0; !reader.AtEndOfStream(); ++n) {
    line = reader.ReadLine();
    if (Trim(line).empty()) continue;
    if (n >= searched || ToUpper(line).find("$TREVO#") != std::string::npos) {
      found = true;
      break;
    }
  }
  reader.Close();
  if (!found) return searched > 0;

  const std::string upper = ToUpper(line);
  const std::size_t marker = upper.find("$TREVO#");
  if (marker != std::string::npos) {
    const std::size_t start = marker + 7;
    const std::size_t end = line.find('$', start);
    if (end != std::string::npos) {
      std::string tag = line.substr(start, end - start);
      const std::size_t dash = tag.find('-');
      if (dash != std::string::npos) {
        const std::string year = Trim(tag.substr(dash + 1));
        if (year == "2011" || year == "2007" || year == "1996" || year == "1986") {
          int value = 0;
          std::from_chars(year.data(), year.data() + year.size(), value);
          SelectAdjustmentYear(value);
        } else {
          ClearAdjustment();
        }
        tag = tag.substr(0, dash);
      } else {
        ClearAdjustment();
      }
      std::optional<int16_t> code = ToInt16(NumericValue(tag));
      if (!code) return false;
      state_.Job.SourceProjection = *code;
      const bool metric = FindLetterM(tag) != std::string::npos;
      if (metric && btnSourceEnglish.Value()) {
        btnSourceMetric.SetValue(true);
      } else if (!metric && btnSourceMetric.Value()) {
        btnSourceEnglish.SetValue(true);
      } else {
        ShowSourceProjection();
      }
    }
  }
  FocusedControl = "lstSourceFormat";
  return true;
}

// ---------------------------------------------------------------------------
// Drag and drop

bool frmTrevo::IsMapSheetFile(const std::string& path) const {
  return trevo::IsMapSheetFile(state_.MapSheetList, path);
}

void frmTrevo::DropOnSourceFile(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  const std::string& path = paths.front();
  txtSourceFile.SetText(path);
  state_.Job.SourceNameGiven = true;
  if (IsMapSheetFile(path)) {
    lstSourceFormat.SetListIndex(kSrcGeodeticCsv);
    return;
  }
  lstSourceFormat.SetListIndex(kSrcKeyboard);
  txtSourceFile.SetText(path);
  ReadProjectionTag();  // a file without a readable line simply has no tag
}

void frmTrevo::DropOnCsvSourceFile(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  const std::string& path = paths.front();
  txCsvtSrcFile.SetText(path);
  state_.Job.SourceNameGiven = true;
  if (IsMapSheetFile(path)) {
    // Cleared first, so that item 13 is taken afresh even when it was chosen.
    lstSourceFormat.SetListIndex(-1);
    txtSourceFile.SetText(path);
    lstSourceFormat.SetListIndex(kSrcGeodeticCsv);
    return;
  }
  lstSourceFormat.SetListIndex(kSrcKeyboard);
  txtSourceFile.SetText(path);
  ReadProjectionTag();
}

void frmTrevo::DropOnTargetFile(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  txtTargetFile.SetText(paths.front());
  state_.Job.TargetNameGiven = true;
}

// ---------------------------------------------------------------------------
// Report and numbering options

void frmTrevo::PrintClicked() {
  const bool on = chkPrint.Value();
  lblPrintTitle.Caption =
      on ? "Description for Report File and Print Headers" : "Description for Report File Header";
  cmdPrntDlg.Visible = on;
}

void frmTrevo::SuppressClicked() {
  const bool enabled = !ChkSuppress.Value();
  for (Control* c : std::initializer_list<Control*>{
           &lblPrintTitle, &cmdPrntDlg, &chkPrint, &lblPrintFile, &txtPrintFile, &cmdChngRept,
           &txtPrintTitle, &btnAppend, &btnOverwrite, &lblAdjustment, &adj11btn, &adj86btn,
           &adj96btn, &adj07btn}) {
    c->Enabled = enabled;
  }
}

void frmTrevo::cmdChngRept_Click() {
  FileDialogRequest request;
  request.Title = "Set Default Report File To";
  request.FileName = state_.Job.ReportFile;
  if (std::optional<std::string> chosen = ui_.SaveFileDialog(request)) {
    state_.Job.ReportFile = *chosen;
  }
  txtPrintFile.SetText(state_.Job.ReportFile);
}

void frmTrevo::cmdSetDefPN_Click() {
  frmTrevoDefPtNo dialog(state_.Job, tPNo, tPInc, ui_);
  dialog.Form_Load();
  ui_.ShowModal(ModalWindow::kPointNumbering, &dialog);
}

void frmTrevo::cmdExecute_Click() {
  if (ConvertHandler) ConvertHandler();
}

void frmTrevo::SetDefaultsWindowSteps() {
  srcUnits_.Clear();
  tgtUnits_.Clear();
  lstAccuracy.SetListIndex(0);
  // The DeLorme and Maptech choices are reset with the job settings.
  const JobSettings& job = state_.Job;
  tPNo.SetText(PlainInteger(job.NextPointNumber));
  tPInc.SetText(PlainInteger(job.PointIncrement));
}

void frmTrevo::Unload() {
  if (Unloaded) return;
  Unloaded = true;
  Shown = false;
  state_.Engine.reset();
  if (OnUnload) OnUnload();
}

// ---------------------------------------------------------------------------

std::string DescribeMainWindow(frmTrevo& w) {
  auto choice = [](const ListBox& list) {
    return list.ListIndex() < 0 ? std::string("(none)") : Trim(list.Text());
  };
  auto units = [](const OptionButton& feet, const OptionButton& meters) {
    if (feet.Value()) return std::string("US Survey Feet");
    if (meters.Value()) return std::string("Meters");
    return std::string("(none)");
  };
  std::string s;
  s += "  Input From:  " + choice(w.lstSourceFormat) + "\n";
  s += "  Source file: " + w.txtSourceFile.Text() + "\n";
  s += "  Source projection: " + w.txtSourceProjection.Text() + "  " + w.txtSourceName.Text() +
       "  (" + units(w.btnSourceEnglish, w.btnSourceMetric) + ")\n";
  s += "  Output To:   " + choice(w.lstTargetFormat) + "\n";
  s += "  Target file: " + w.txtTargetFile.Text() + "\n";
  s += "  Target projection: " + w.txtTargetProjection.Text() + "  " + w.txtTargetName.Text() +
       "  (" + units(w.btnTargetEnglish, w.btnTargetMetric) + ")\n";
  s += "  Rounding:    " + choice(w.lstAccuracy) + "\n";
  s += "  Report file: " + w.txtPrintFile.Text() +
       (w.ChkSuppress.Value() ? "  (reports disabled)" : "") + "\n";
  s += std::string("  Convert is ") + (w.cmdExecute.Enabled ? "enabled" : "disabled") + "\n";
  return s;
}

}  // namespace trevo
