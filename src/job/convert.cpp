#include "job/convert.h"

#include <cmath>
#include <limits>

#include "core/numbers.h"
#include "engine/engine.h"
#include "ui/batchmode.h"

namespace trevo {
namespace {

constexpr char kCrLf[] = "\r\n";

const char* const kSourceNames[] = {
    "Keyboard", "Comma Delimited File", "Ardel 80 Column File", "NGS Blue Book File", "SDMS File",
    "Trimble Coords.log File  (Trimble PN)", "Trimble Coords.log File  (PN in PD)",
    "Geopak Print Points File", "Geodetics Special", "RBT Batch Input File", "DWL Batch Input File",
    "Maptech Export File (*.MXF)", "WayPoints+ Format (from Garmin)", "Ardel Geodetic Database CSV File"};
const char* const kTargetNames[] = {
    "Screen only", "Comma Delimited File", "Ardel 80 Column File", "NGS Blue Book File", "SDMS File",
    "Trimble Waypoints File", "DeLorme Import File", "Geodimeter Raw Control File",
    "Geodimeter Raw Alignment File", "Geodetics Special", "RBT Batch Output File",
    "DWL Batch Output File", "Maptech Export File (*.MXF)", "WayPoints+ Format (to Garmin)",
    "Geopak XY Input File", "Geopak NE Input File"};

// The datum label and report suffix of the stated NAD83 adjustment.
void Nad83Datum(const AdjustmentYears& years, std::string& datum, std::string& suffix) {
  if (years.Y1986) {
    datum = "NAD83(1986)", suffix = "-1986";
  } else if (years.Y1996) {
    datum = "NAD83(1996)", suffix = "-1996";
  } else if (years.Y2007) {
    datum = "NAD83(2007)", suffix = "-2007";
  } else if (years.Y2011) {
    datum = "NAD83(2011)", suffix = "-2011";
  } else {
    datum = "NAD83", suffix.clear();
  }
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

ConvertJob::ConvertJob(AppState& state, frmTrevo& window, Ui& ui, DelimitedDefinitions& definitions)
    : state_(state), window_(window), ui_(ui), definitions_(definitions), editor_(definitions) {}

void ConvertJob::cmdExecute_Click() {
  if (running_) return;  // no second job while one runs
  running_ = true;
  outcome_ = Outcome::kNotRun;
  converted_ = 0;
  std::string adjustmentSuffix;
  if (ValidateJob(adjustmentSuffix)) RunJob(adjustmentSuffix);
  running_ = false;
}

// ---------------------------------------------------------------------------
// Validation

void ConvertJob::ReadSettingsFromWindow(std::string& adjustmentSuffix) {
  JobSettings& job = state_.Job;
  auto nameOf = [](const std::string& box) {
    std::string name = Trim(box);
    std::size_t colon = name.find(':');
    return colon == std::string::npos ? name : Trim(name.substr(0, colon));
  };
  job.SourceProjectionName = nameOf(window_.txtSourceName.Text());
  job.TargetProjectionName = nameOf(window_.txtTargetName.Text());
  job.SourceFormat = static_cast<int16_t>(window_.lstSourceFormat.ListIndex());
  job.TargetFormat = static_cast<int16_t>(window_.lstTargetFormat.ListIndex());
  job.SourceFile = Trim(window_.txtSourceFile.Text());
  job.TargetFile = Trim(window_.txtTargetFile.Text());
  job.Accuracy = static_cast<int16_t>(std::max(0, window_.lstAccuracy.ListIndex()));
  job.AngleFormat = window_.btnDD.Value() ? "D" : (window_.btnDM.Value() ? "M" : "S");
  // Blue Book, SDMS and Trimble Coords.log files hold packed degrees, minutes
  // and seconds, whatever the (disabled) lat/long form buttons say.
  if ((job.SourceFormat == kSrcBlueBook || job.SourceFormat == kSrcSdms || job.SourceFormat == kSrcTrimblePN) &&
      IsGeographic(job.SourceProjection))
    job.AngleFormat = "S";
  job.ReportsOn = !window_.ChkSuppress.Value();

  if (window_.btnSourceMetric.Value()) {
    job.SourceUnitsLabel = "(m)", job.SourceUnitsHeading = "(m)", job.SourceUnitsLetter = "M";
  } else if (window_.btnSourceEnglish.Value()) {
    job.SourceUnitsLabel = "(f)", job.SourceUnitsHeading = "(ft)", job.SourceUnitsLetter.clear();
  }
  if (window_.btnTargetMetric.Value()) {
    job.TargetUnitsLabel = "(m)", job.TargetUnitsHeading = "(m)", job.TargetUnitsLetter = "M";
    job.DefaultWaypointElevation = "300";
  } else if (window_.btnTargetEnglish.Value()) {
    job.TargetUnitsLabel = "(f)", job.TargetUnitsHeading = "(ft)", job.TargetUnitsLetter.clear();
    job.DefaultWaypointElevation = "1000";
  }
  if (IsGeographic(job.SourceProjection)) job.SourceUnitsLabel = "L-L";
  if (IsGeographic(job.TargetProjection)) job.TargetUnitsLabel = "L-L";

  std::string unused;
  if (IsNad27(job.SourceProjection)) {
    job.SourceDatum = "NAD27";
  } else {
    Nad83Datum(job.AdjustmentYear, job.SourceDatum, unused);
  }
  if (IsNad27(job.TargetProjection)) {
    job.TargetDatum = "NAD27";
    adjustmentSuffix.clear();
  } else {
    Nad83Datum(job.AdjustmentYear, job.TargetDatum, adjustmentSuffix);
  }
}

void ConvertJob::Refuse(const std::string& text, const std::string& title, BoxStyle style) {
  outcome_ = Outcome::kRefused;
  state_.ErrorMessage = text;
  if (state_.BatchMode == 2) return;  // reported when the run ends
  if (state_.BatchMode == 1) LeaveBatchMode(state_, window_, ui_);
  ui_.MessageBox(text, title, style);
}

bool ConvertJob::ValidateJob(std::string& adjustmentSuffix) {
  JobSettings& job = state_.Job;
  ReadSettingsFromWindow(adjustmentSuffix);

  if (state_.BatchMode > 0) definitions_.InstallBatchLists();

  const int src = job.SourceFormat;
  const int tgt = job.TargetFormat;
  if (src == kSrcGeodeticsSpecial || src == kSrcRbtBatch || src == kSrcDwlBatch ||
      src == kSrcGeodeticCsv) {
    Refuse(std::string("The \"") + kSourceNames[src] +
               "\" jobs are not part of this version of Trevo.",
           "Not available", BoxStyle::kExclamation);
    return false;
  }
  if (src == kSrcMaptech) {
    window_.btnDD.SetValue(true);
    job.AngleFormat = "D";
    job.LatLongFormEnabled = true;
    definitions_.InstallMaptechSource();
  } else if (src == kSrcWaypointsPlus) {
    window_.btnDMS.SetValue(true);
    job.AngleFormat = "S";
    job.LatLongFormEnabled = true;
    definitions_.InstallWaypointsSource();
  }

  // A job needs both sides.
  if (src < 0) {
    Refuse("No source format is selected: choose one under \"Input From\".", "Invalid source combination",
           BoxStyle::kExclamation);
    return false;
  }
  if (tgt < 0) {
    Refuse("No target format is selected: choose one under \"Output To\".", "Invalid target combination",
           BoxStyle::kExclamation);
    return false;
  }

  const int sp = job.SourceProjection;
  const int tp = job.TargetProjection;
  const char* kSrcTitle = "Invalid source combination";
  const char* kTgtTitle = "Invalid target combination";
  const char* k80LatLong = "Ardel 80 column format not valid with NAD27 or NAD83 lat/long map projection";
  const char* k80Utm = "Ardel 80 column format not valid with NAD27 or NAD83 UTM map projection";

  if (sp == kUserDefinedProjection && tp == kUserDefinedProjection) {
    Refuse("Both Source and Target Map Projections cannot be 'User Defined Project'",
           "Invalid conversion combination", BoxStyle::kOkOnly);
    return false;
  }
  if (sp > 268 || tp > 268) {
    Refuse("For DWL or RBT batch calculations only", "Invalid map projection", BoxStyle::kOkOnly);
    return false;
  }
  if (src != kSrcKeyboard) {
    if (src == kSrc80Column && IsGeographic(sp)) {
      Refuse(k80LatLong, kSrcTitle, BoxStyle::kOkOnly);
      return false;
    }
    if (src == kSrc80Column && IsUtm(sp)) {
      Refuse(k80Utm, kSrcTitle, BoxStyle::kExclamation);
      return false;
    }
    if (src == kSrcTrimblePN && IsUtm(sp)) {
      Refuse("Trimble Coords.log format not valid with NAD27 or NAD83 UTM map projection", kSrcTitle,
             BoxStyle::kExclamation);
      return false;
    }
    if (src == kSrcBlueBook && IsStatePlane(sp) && !window_.btnSourceMetric.Value()) {
      Refuse("Units must be meters in NGS files containing state plane coordinates", kSrcTitle,
             BoxStyle::kExclamation);
      return false;
    }
    if (src == kSrcBlueBook && IsCountyOrProject(sp)) {
      Refuse("NGS Blue Book format not valid with a county map projection or project coordinate system",
             kSrcTitle, BoxStyle::kExclamation);
      return false;
    }
    if (src == kSrcTrimblePN && IsCountyOrProject(sp)) {
      Refuse("Trimble Coords.log format not valid with a county map projection or project coordinate system",
             kSrcTitle, BoxStyle::kExclamation);
      return false;
    }
  }
  if (tgt == kTgtScreen && !job.ReportsOn && state_.BatchMode == 0) {
    ui_.MessageBox("Reports are Disabled", "Warning", BoxStyle::kExclamation);
    outcome_ = Outcome::kRefused;
    return false;
  }
  if (tgt != kTgtScreen) {
    if (tgt == kTgt80Column && IsGeographic(tp)) {
      Refuse(k80LatLong, kTgtTitle, BoxStyle::kExclamation);
      return false;
    }
    if (tgt == kTgt80Column && IsUtm(tp)) {
      Refuse(k80Utm, kTgtTitle, BoxStyle::kExclamation);
      return false;
    }
    if (tgt == kTgtBlueBook && IsStatePlane(tp) && !window_.btnTargetMetric.Value()) {
      Refuse("Units must be meters in NGS Blue Book files containing state plane coordinates.", kTgtTitle,
             BoxStyle::kOkOnly);
      return false;
    }
    if (tgt == kTgtBlueBook && IsCountyOrProject(tp)) {
      Refuse("NGS Blue Book format not valid with a county map projection or county coordinate system",
             kTgtTitle, BoxStyle::kExclamation);
      return false;
    }
  }
  if (src != kSrcKeyboard && tgt != kTgtScreen) {
    // Two names for one file count as the same name: writing the target
    // would destroy the source.
    if (job.TargetFile == job.SourceFile || state_.FileSystem.SameFile(job.SourceFile, job.TargetFile)) {
      Refuse("Source file has same name as target file.", "Conflicting file names", BoxStyle::kExclamation);
      return false;
    }
  }
  if (IsGeographic(tp)) {
    bool goOn = false;
    if (tgt == kTgtTrimbleWaypoints && state_.BatchMode == 0) {
      const BoxAnswer answer = ui_.MessageBox(
          std::string("Trimble documentation indicates that latitude and longitude are not valid") + kCrLf +
              "options for waypoint import files.  This may have changed in later versions." + kCrLf +
              "Do you want to continue?",
          "Warning", BoxStyle::kYesNo);
      if (answer != BoxAnswer::kYes) {
        outcome_ = Outcome::kEndedQuietly;
        return false;
      }
      goOn = true;
    }
    if (!goOn && tgt == kTgtGeodimeterControl) {
      Refuse("Geodimeter Raw format not valid with NAD27 or NAD83 lat/long map projection", kTgtTitle,
             BoxStyle::kExclamation);
      return false;
    }
  }
  // Formats this version has no reader or writer for are refused before
  // anything is opened.
  if (src != kSrcKeyboard && !CanReadSource(src)) {
    Refuse(std::string("Trevo cannot read the source format \"") + kSourceNames[src] +
               "\" in this version.",
           "Invalid source combination", BoxStyle::kExclamation);
    return false;
  }
  if (tgt != kTgtScreen && !CanWriteTarget(tgt)) {
    Refuse(std::string("Trevo cannot write the target format \"") + kTargetNames[tgt] +
               "\" in this version.",
           "Invalid target combination", BoxStyle::kExclamation);
    return false;
  }
  if (IsNad27(sp) != IsNad27(tp)) {
    state_.ErrorMessage =
        std::string("You are converting between the 1927 and 1983 North American Datums,") + kCrLf +
        "  and the conversion will not retain survey level accuracy." + kCrLf +
        "Results are based on the NADCON method of interpolation, which" + kCrLf +
        "  introduces about 0.15 m of uncertainty at the 67% confidence level.";
    if (state_.BatchMode == 0) ui_.MessageBox(state_.ErrorMessage, "Warning", BoxStyle::kInformation);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The run

bool ConvertJob::ResolveUserProjects() {
  JobSettings& job = state_.Job;
  Engine& engine = *state_.Engine;
  auto resolve = [&](int16_t code, std::string& text, std::string& name, const TextBox& box,
                     bool testNone) {
    if (code != kUserDefinedProjection) {
      text = box.Text();
      return true;
    }
    int16_t which = -kUserDefinedProjection;
    state_.Scratch = engine.GetProjectionData(which);
    if (testNone && ToUpper(state_.Scratch).find("NONE SELECTED") != std::string::npos) return false;
    const std::size_t tilde = state_.Scratch.find('~');
    if (tilde == std::string::npos) return false;
    text = state_.Scratch.substr(tilde + 1);
    name = state_.Scratch.substr(0, tilde);
    return true;
  };
  return resolve(job.SourceProjection, job.SourceProjectionText, job.SourceProjectionName,
                 window_.txtSourceProjection, true) &&
         resolve(job.TargetProjection, job.TargetProjectionText, job.TargetProjectionName,
                 window_.txtTargetProjection, false);
}

bool ConvertJob::RunPreparationDialogs() {
  const JobSettings& job = state_.Job;
  if (state_.BatchMode != 0) return true;
  auto chooseLayout = [&](char mode) {
    editor_.Open(mode);
    ui_.ShowModal(ModalWindow::kDelimitedEditor, &editor_);
    if (editor_.Shown) return editor_.Accepted;
    // Without an editor window the layout last accepted for this side, or
    // the standard one, is used.
    const int selected = mode == DelimitedDefinitions::kModeInput ? definitions_.SelectedInput
                                                                  : definitions_.SelectedOutput;
    return definitions_.Accept(selected >= 0 ? selected : 0);
  };
  if (job.SourceFormat == kSrcDelimited && !chooseLayout(DelimitedDefinitions::kModeInput)) return false;
  if (job.TargetFormat == kTgtDelimited && !chooseLayout(DelimitedDefinitions::kModeOutput)) return false;
  return true;
}

void ConvertJob::FileFault(const std::string& text, const std::string& title) {
  outcome_ = Outcome::kFailed;
  state_.ErrorMessage = text;
  if (state_.BatchMode == 2) return;
  if (state_.BatchMode == 1) LeaveBatchMode(state_, window_, ui_);
  ui_.MessageBox(text, title, BoxStyle::kExclamation);
  state_.ErrorMessage.clear();
}

bool ConvertJob::OpenSource() {
  const JobSettings& job = state_.Job;
  if (!source_.Open(job.SourceFile)) {
    FileFault("The source file " + Quoted(job.SourceFile) + " cannot be opened: " + source_.Error() + ".",
              "Source File");
    return false;
  }
  return true;
}

void ConvertJob::SourceReadFault() {
  FileFault("The source file " + Quoted(state_.Job.SourceFile) + " cannot be read: " + source_.Error() +
                ".\r\nThe job has stopped; the points after the fault are not converted.",
            "Source File");
}

bool ConvertJob::OpenTarget(const std::string& adjustmentSuffix) {
  JobSettings& job = state_.Job;
  if (!target_.Open(job.TargetFile, OpenMode::kReplace)) {
    FileFault("The target file " + Quoted(job.TargetFile) + " cannot be created: " + target_.Error() + ".",
              "Target File");
    return false;
  }
  state_.Scratch = ProjectionTagLine(job, adjustmentSuffix);
  if (!target_.WriteLine(state_.Scratch)) {
    FileFault("The target file " + Quoted(job.TargetFile) + " cannot be written: " + target_.Error() + ".",
              "Target File");
    return false;
  }
  return true;
}

void ConvertJob::OpenReportFile() {
  JobSettings& job = state_.Job;
  printing_ = false;
  if (!job.ReportsOn) return;
  job.ReportFile = window_.txtPrintFile.Text();
  ReportOptions options;
  options.Description = window_.txtPrintTitle.Text();
  report_ = std::make_unique<ConversionReport>(options, Clock);
  const std::string failure = report_->OpenReport(job, !window_.btnOverwrite.Value(), state_.PagesBefore);
  if (!failure.empty() && state_.BatchMode == 0) ui_.MessageBox(failure, kReportFileErrorTitle, BoxStyle::kExclamation);
  if (window_.chkPrint.Value() && state_.BatchMode == 0) {
    Printer* printer = ui_.ReportPrinter();
    const std::string printFailure =
        printer ? report_->StartPrintout(*printer)
                : "The report cannot be printed: no printer available.\r\nThe conversion goes on without the printout.";
    if (!printFailure.empty()) {
      ui_.MessageBox(printFailure, kPrinterErrorTitle, BoxStyle::kExclamation);
    } else {
      printing_ = true;
    }
  }
}

void ConvertJob::RunJob(const std::string& adjustmentSuffix) {
  JobSettings& job = state_.Job;
  if (!state_.Engine) {
    Refuse("The TrevoX Object could not be loaded.", "Missing Component", BoxStyle::kOkOnly);
    return;
  }
  // 1. User-defined projects; a project not chosen ends the job quietly.
  if (!ResolveUserProjects()) {
    outcome_ = Outcome::kEndedQuietly;
    return;
  }
  // The engine answers once for the whole job whether it can convert it.
  const std::string cannot = state_.Engine->CheckJob(job.SourceProjectionText, job.TargetProjectionText);
  if (!cannot.empty()) {
    Refuse(cannot, "TrevoX Conversion Error", BoxStyle::kExclamation);
    return;
  }
  // 2. Job state.
  gridRow_ = -1;
  writeFailed_ = false;
  readFailed_ = false;
  state_.Point.Elevation = 0;
  state_.Formats = FormatJobValues{};
  reader_ = MakeSourceReader(job.SourceFormat, definitions_);
  writer_ = MakeTargetWriter(job.TargetFormat, definitions_);

  // 3. and 4. The preparation dialogs.
  if (!RunPreparationDialogs()) {
    outcome_ = Outcome::kEndedQuietly;
    return;
  }

  // 5. The target file.
  if (job.TargetFormat != kTgtScreen) {
    if (job.TargetFormat == kTgtWaypointsPlus && !EqualsNoCase(Right(job.TargetFile, 4), ".txt")) {
      if (state_.BatchMode == 0) {
        const BoxAnswer answer = ui_.MessageBox(
            "Waypoints+ requires a .TXT extension on its input files.\rTrevo will add .TXT to the specified "
            "output file name.\r\rDo you want to accept the modification and proceed?  ",
            "Change File Name?", BoxStyle::kQuestionYesNo);
        if (answer != BoxAnswer::kYes) {
          outcome_ = Outcome::kEndedQuietly;
          return;
        }
      }
      job.TargetFile += ".txt";
      window_.txtTargetFile.SetText(job.TargetFile);
    }
    // The source is opened first: a job that cannot read its source never
    // replaces an existing target.
    if (job.SourceFormat != kSrcKeyboard && !OpenSource()) return CloseAll();
    if (!OpenTarget(adjustmentSuffix)) return CloseAll();
  } else if (job.SourceFormat != kSrcKeyboard && !OpenSource()) {
    return CloseAll();
  }

  // 6. The report file.
  OpenReportFile();

  // 8. The source's header.
  if (reader_) {
    TextWriter* passThrough = target_.IsOpen() ? &target_ : nullptr;
    const std::optional<JobFault> fault = reader_->ReadHeader(source_, passThrough, state_);
    if (fault) {
      FileFault(fault->Text, fault->Title);
      return CloseAll();
    }
    if (source_.Failed()) {
      SourceReadFault();
      return CloseAll();
    }
  }
  // 9. The target's opening lines.
  if (writer_ && !writer_->WriteOpening(target_, state_)) {
    FileFault("The target file " + Quoted(job.TargetFile) + " cannot be written: " + target_.Error() + ".",
              "Target File");
    return CloseAll();
  }

  // 10. and 11.
  ui_.SetBusy(true);
  const bool cancelled = !PointLoop();
  EndJob(!writeFailed_ && !readFailed_ && !cancelled, cancelled);
}

bool ConvertJob::PointLoop() {
  while (OnePass() == Pass::kGoOn) {
    if (ui_.JobCancelled()) return false;
  }
  return true;
}

bool ConvertJob::ReadKeyboardPoint() {
  entry_.Open(state_.Job);
  ui_.SetBusy(false);
  ui_.ShowModal(ModalWindow::kKeyboardEntry, &entry_);
  // Done, or the window closed another way (or there are no windows at all).
  if (!ui_.HasWindows() || entry_.DoneFlag == 1 || !entry_.Converted) return false;
  entry_.CopyTo(state_.Point);
  return true;
}

void ConvertJob::NumberPoint() {
  JobSettings& job = state_.Job;
  if ((window_.chkAllowBlank.Value() && !state_.Formats.NumberAlways) || !state_.Point.PointNumber.empty()) return;
  state_.Point.PointNumber = std::to_string(job.NextPointNumber);
  const int64_t next = static_cast<int64_t>(job.NextPointNumber) + job.PointIncrement;
  if (next >= std::numeric_limits<int32_t>::min() && next < std::numeric_limits<int32_t>::max()) {
    job.NextPointNumber = static_cast<int32_t>(next);
    window_.tPNo.SetText(std::to_string(job.NextPointNumber));
  }
}

ConvertJob::Pass ConvertJob::OnePass() {
  JobSettings& job = state_.Job;
  PointRecord& p = state_.Point;
  // 1. Reset.
  state_.EndOfSource = false;
  p.Reset();
  // 2. Read.
  const bool keyboard = job.SourceFormat == kSrcKeyboard;
  if (keyboard) {
    if (!ReadKeyboardPoint()) return Pass::kStop;
  } else {
    TextWriter* passThrough = target_.IsOpen() ? &target_ : nullptr;
    const ReadResult read = reader_->ReadPoint(source_, passThrough, state_);
    // A read error is no end of the file: whatever the reader made of the
    // torn record is not written.
    if (source_.Failed()) {
      SourceReadFault();
      readFailed_ = true;
      return Pass::kStop;
    }
    switch (read.What) {
      case ReadResult::Kind::kEnd:
        return Pass::kStop;
      case ReadResult::Kind::kFault:
        FileFault(read.Fault.Text, read.Fault.Title);
        readFailed_ = true;
        return Pass::kStop;
      case ReadResult::Kind::kPassedOver:
        return state_.EndOfSource ? Pass::kStop : Pass::kGoOn;
      case ReadResult::Kind::kPoint:
        break;
    }
  }
  // 3. Numbering, 4. west longitudes.
  NumberPoint();
  if (IsGeographic(job.SourceProjection)) p.SourceX = -std::fabs(p.SourceX);
  // 5. Conversion.
  state_.ConvResult = state_.Engine->TrevoVert(p.SourceY, p.SourceX, p.Elevation, job.SourceProjectionText,
                                               p.TargetY, p.TargetX, p.Elevation, job.TargetProjectionText,
                                               p.ThetaAngle, job.AngleFormat);
  if (state_.ConvResult <= 0) {
    // 6. Written, shown and reported.
    if (writer_ && writer_->WritePoint(target_, state_).What == WriteResult::Kind::kFailed) {
      writeFailed_ = true;
      FileFault("The target file " + Quoted(job.TargetFile) + " cannot be written: " + target_.Error() +
                    ".\r\nThe points converted before this one are in the file; the rest are not.",
                "Target File");
      return Pass::kStop;
    }
    ++converted_;
    if (job.ReportsOn) {
      results_.Grid.AddGridRow(gridRow_, p, job);
      if (report_) {
        const std::string failure = report_->ReportPoint(p, job);
        if (!failure.empty() && state_.BatchMode == 0)
          ui_.MessageBox(failure, kReportFileErrorTitle, BoxStyle::kExclamation);
      }
    }
    if (keyboard) {
      results_.Open(job);
      results_.Visible = true;
      ui_.ShowModal(ModalWindow::kResultGrid, &results_);
      results_.Visible = false;
      return Pass::kGoOn;
    }
    ui_.JobProgress(converted_);
  } else if (state_.BatchMode == 0) {
    // 7. One box for the point; the job goes on.
    int16_t code = state_.ConvResult;
    state_.Scratch = state_.Engine->ErrorText(code);
    ui_.MessageBox(state_.Scratch, "TrevoX Conversion Error", BoxStyle::kOkOnly);
  }
  return state_.EndOfSource ? Pass::kStop : Pass::kGoOn;
}

void ConvertJob::EndJob(bool wroteAll, bool cancelled) {
  JobSettings& job = state_.Job;
  // 13.
  if (job.SourceFormat == kSrcMaptech || job.SourceFormat == kSrcWaypointsPlus ||
      job.TargetFormat == kTgtWaypointsPlus)
    definitions_.ClearAfterExchangeJob(job);
  // 14.
  ui_.SetBusy(false);
  ui_.JobProgress(-1);
  // 15. The target's closing lines; a file that cannot be completed is no
  // finished file. A job the user stopped keeps what it wrote, unfinished.
  if (wroteAll && target_.IsOpen()) {
    if (writer_) writer_->WriteClosing(target_, state_);
    if (!target_.Close()) {
      wroteAll = false;
      FileFault("The target file " + Quoted(job.TargetFile) + " could not be completed: " + target_.Error() + ".",
                "Target File");
    }
  }
  // 16.
  if (job.ReportsOn && report_) {
    const std::string failure = report_->CloseReport();
    if (!failure.empty() && state_.BatchMode == 0)
      ui_.MessageBox(failure, kReportFileErrorTitle, BoxStyle::kExclamation);
    if (state_.BatchMode == 0) {
      if (printing_) report_->EndPrintout();
      if (job.SourceFormat != kSrcKeyboard && wroteAll) {
        results_.Open(job);
        results_.Visible = true;
        ui_.ShowModal(ModalWindow::kResultGrid, &results_);
      }
      results_.Unload();
    }
  }
  // 17.
  if (!job.ReportsOn && state_.BatchMode == 0 && wroteAll)
    ui_.MessageBox("Output File Written", "Finished", BoxStyle::kInformation);
  // 18.
  CloseAll();
  if (cancelled) {
    outcome_ = Outcome::kCancelled;
    state_.ErrorMessage.clear();
  } else if (wroteAll) {
    state_.ErrorMessage.clear();
    outcome_ = Outcome::kCompleted;
  }
}

void ConvertJob::CloseAll() {
  source_.Close();
  if (target_.IsOpen() && !target_.Close() && outcome_ != Outcome::kFailed) {
    FileFault("The target file " + Quoted(state_.Job.TargetFile) + " could not be completed: " +
                  target_.Error() + ".",
              "Target File");
  }
  if (report_) report_.reset();
  reader_.reset();
  writer_.reset();
  ui_.SetBusy(false);
  printing_ = false;
}

}  // namespace trevo
