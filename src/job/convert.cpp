#include "job/convert.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "core/numbers.h"
#include "core/stopsignal.h"
#include "engine/angles.h"
#include "engine/engine.h"
#include "output/valuetexts.h"
#include "geodb/batchjobs.h"
#include "geodb/csvsource.h"
#include "ui/batchmode.h"

namespace trevo {
namespace {

constexpr char kCrLf[] = "\r\n";
constexpr char kTargetNotChanged[] = "The target file was not changed.";

// The box a format row's refusal is shown in.
BoxStyle BoxOf(RefusalBox box) { return box == RefusalBox::kOkOnly ? BoxStyle::kOkOnly : BoxStyle::kExclamation; }

// The first refusal of rules that applies to projection code (state plane
// in feet when metric is false); null when the format takes it.
const ProjectionRefusal* RefusalOf(const ProjectionRules& rules, int code, bool metric) {
  if (rules.LatLong && IsGeographic(code)) return &rules.LatLong;
  if (rules.Utm && IsUtm(code)) return &rules.Utm;
  if (rules.StatePlaneInFeet && IsStatePlane(code) && !metric) return &rules.StatePlaneInFeet;
  if (rules.County && IsCountyOrProject(code)) return &rules.County;
  return nullptr;
}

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

// A file of a job whose lock is in the way, and what the user can do about
// it; the caller ends the sentence with its other choice.
std::string LockFaultText(const std::string& what, const std::string& file, JobLock::Result result,
                          const JobLock& lock) {
  const std::string lockFile = Quoted(lock.LockPath().string());
  if (result == JobLock::Result::kNotOurs)
    return "The " + what + " file " + Quoted(file) + " cannot be written: Trevo keeps its lock in " + lockFile +
           ", and the file of that name is not a Trevo lock. Move or rename that file,";
  return "The " + what + " file " + Quoted(file) + " is locked by " + lockFile +
         ", left by a Trevo job that no longer runs, and this job cannot remove it (" + lock.Error() +
         "). Ask the owner of that file or of its folder to remove it,";
}

// True when a side converts from NAD83 latitude and longitude: its code is 0
// and so is the projection box the engine is handed.
bool IsNad83LatLong(int code, const TextBox& box) {
  std::string text = Trim(box.Text());
  if (!text.empty() && (text.back() == 'M' || text.back() == 'm')) text.pop_back();
  if (code != 0 || text.empty()) return false;
  for (char c : text)
    if (c != '0') return false;
  return true;
}

}  // namespace

bool ReadsAsMinutesOrSecondsOf60(double value) {
  return std::isfinite(value) && !engine::AngleFromForm(value, 'S').has_value();
}

double FactorHeight(const PointRecord& point, double sourceElevation) {
  if (point.EllipsoidHeight != 0) return point.EllipsoidHeight;
  return sourceElevation + point.GeoidHeight;
}

int16_t ConvertPoint(const PointTransform& transform, PointRecord& point) {
  ConvertedPoint c = transform.Convert(point.SourceY, point.SourceX, point.Elevation,
                                       FactorHeight(point, point.Elevation));
  if (c.Status > 0) return c.Status;
  point.TargetY = c.Y;
  point.TargetX = c.X;
  point.Elevation = c.Elevation;
  point.ThetaAngle = std::move(c.Theta);
  point.Factors = c.Factors;
  return c.Status;
}

ConvertJob::ConvertJob(AppState& state, frmTrevo& window, Ui& ui, DelimitedDefinitions& definitions)
    : state_(state),
      window_(window),
      ui_(ui),
      definitions_(definitions),
      editor_(definitions, ui),
      delorme_(state.Job),
      maptech_(state.Job, ui),
      waypointName_(state.Job) {
  results_.Grid.ShowFactors(state_.FactorColumns);
  results_.FactorColumnsChanged = [this](bool on) {
    state_.FactorColumns = on;
    if (!state_.DataFolder.empty())
      SaveFactorColumns(std::filesystem::path(state_.DataFolder) / kViewSettingsFileName, on);
    if (running_) SetUpFactors();
  };
}

void ConvertJob::SetUpFactors() {
  const JobSettings& job = state_.Job;
  const bool grid = job.ReportsOn && state_.BatchMode == BatchKind::kInteractive && state_.FactorColumns;
  const bool layout = job.TargetFormat == kTgtDelimited && ListsFactors(definitions_.ActiveOutput.FieldList);
  const bool verbose = state_.FactorsVerbose && state_.BatchMode != BatchKind::kInteractive;
  factorsOn_ = grid || layout || verbose;
  // A keyboard point costs nothing: its factors are there for the box.
  factorsWanted_ = factorsOn_ || job.SourceFormat == kSrcKeyboard;
  results_.Grid.ShowFactors(state_.FactorColumns);
  results_.Grid.SetWarnings(factorsOn_, state_.DistortionLimit);
  if (report_) report_->SetDistortionWarnings(factorsOn_, state_.DistortionLimit);
}

void ConvertJob::TellFactors(const PointRecord& point) {
  if (!state_.FactorsVerbose || state_.BatchMode == BatchKind::kInteractive || !point.Factors.Plane) return;
  const std::string number = Trim(point.PointNumber);
  Diagnostic("Factors: " + number + ", " + FactorText(point.Factors.GridScale) + ", " +
             FactorText(point.Factors.Combined));
  if (point.Factors.Distorted(state_.DistortionLimit))
    Diagnostic("Distortion: " + number + ", " + DistortionText(point.Factors, state_.DistortionLimit).substr(12));
}

void ConvertJob::cmdExecute_Click() {
  if (running_) return;  // no second job while one runs
  running_ = true;
  const StopSignalWatch watch;  // a signal stops this job, not a later one
  outcome_ = Outcome::kNotRun;
  converted_ = 0;
  state_.LastJob = JobSummary{};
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
  job.BlankNumbersAllowed = window_.chkAllowBlank.Value();
  job.ReportFile = window_.txtPrintFile.Text();
  job.ReportTitle = window_.txtPrintTitle.Text();
  job.ReportAppends = !window_.btnOverwrite.Value();
  job.PrintReport = window_.chkPrint.Value();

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
  if (state_.BatchMode == BatchKind::kQuietBatch) return;  // reported when the run ends
  if (state_.BatchMode == BatchKind::kBatch) LeaveBatchMode(state_, window_, ui_);
  ui_.MessageBox(text, title, style);
}

bool ConvertJob::ValidateJob(std::string& adjustmentSuffix) {
  JobSettings& job = state_.Job;
  // The geodetic CSV source checks its choices before anything else.
  if (window_.lstSourceFormat.ListIndex() == kSrcGeodeticCsv && !window_.PrepareCsvJob()) {
    outcome_ = Outcome::kRefused;
    return false;
  }
  ReadSettingsFromWindow(adjustmentSuffix);

  if (state_.BatchMode != BatchKind::kInteractive) definitions_.InstallBatchLists();

  const int src = job.SourceFormat;
  const int tgt = job.TargetFormat;
  const SourceFormatRow* source = SourceFormatAt(src);
  const TargetFormatRow* target = TargetFormatAt(tgt);
  if (source && source->DatabaseJob) {
    // The database jobs run whole files at the finest rounding.
    const int16_t accuracy = job.Accuracy;
    job.Accuracy = 0;
    RunDatabaseJob();
    job.Accuracy = accuracy;
    state_.ErrorMessage.clear();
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

  if (sp == kUserDefinedProjection && tp == kUserDefinedProjection) {
    Refuse("Both Source and Target Map Projections cannot be 'User Defined Project'",
           "Invalid conversion combination", BoxStyle::kOkOnly);
    return false;
  }
  if (sp > 268 || tp > 268) {
    Refuse("For DWL or RBT batch calculations only", "Invalid map projection", BoxStyle::kOkOnly);
    return false;
  }
  if (source) {
    if (const ProjectionRefusal* no = RefusalOf(source->Refuses, sp, window_.btnSourceMetric.Value())) {
      Refuse(no->Text, kSrcTitle, BoxOf(no->Box));
      return false;
    }
  }
  if (tgt == kTgtScreen && !job.ReportsOn && state_.BatchMode == BatchKind::kInteractive) {
    ui_.MessageBox("Reports are Disabled", "Warning", BoxStyle::kExclamation);
    outcome_ = Outcome::kRefused;
    return false;
  }
  if (target) {
    if (const ProjectionRefusal* no = RefusalOf(target->Refuses, tp, window_.btnTargetMetric.Value())) {
      Refuse(no->Text, kTgtTitle, BoxOf(no->Box));
      return false;
    }
  }
  // The mapping and GPS exchange files hold NAD83 latitudes and longitudes
  // and nothing else; their datum line would lie about any other numbers.
  if (source && source->Nad83LatLongOnly && !IsNad83LatLong(sp, window_.txtSourceProjection)) {
    Refuse(std::string("The source format \"") + source->Caption +
               "\" holds NAD83 latitudes and longitudes: choose the source projection 0 (Geographic NAD83).",
           kSrcTitle, BoxStyle::kExclamation);
    return false;
  }
  if (target && target->Nad83LatLongOnly && !IsNad83LatLong(tp, window_.txtTargetProjection)) {
    Refuse(std::string("The target format \"") + target->Caption +
               "\" holds NAD83 latitudes and longitudes: choose the target projection 0 (Geographic NAD83).",
           kTgtTitle, BoxStyle::kExclamation);
    return false;
  }
  if (!CheckFileConflicts(job.TargetFile)) return false;
  if (IsGeographic(tp)) {
    bool goOn = false;
    if (target && target->LatLongQuestion && state_.BatchMode == BatchKind::kInteractive) {
      const BoxAnswer answer = ui_.MessageBox(target->LatLongQuestion, "Warning", BoxStyle::kYesNo);
      if (answer != BoxAnswer::kYes) {
        outcome_ = Outcome::kEndedQuietly;
        return false;
      }
      goOn = true;
    }
    if (!goOn && target && target->LatLongLate) {
      Refuse(target->LatLongLate.Text, kTgtTitle, BoxOf(target->LatLongLate.Box));
      return false;
    }
  }
  // Formats this version has no reader or writer for are refused before
  // anything is opened.
  if (src != kSrcKeyboard && !CanReadSource(src)) {
    Refuse(std::string("Trevo cannot read the source format \"") + (source ? source->Caption : "") +
               "\" in this version.",
           "Invalid source combination", BoxStyle::kExclamation);
    return false;
  }
  if (tgt != kTgtScreen && !CanWriteTarget(tgt)) {
    Refuse(std::string("Trevo cannot write the target format \"") + (target ? target->Caption : "") +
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
    if (state_.BatchMode == BatchKind::kInteractive) ui_.MessageBox(state_.ErrorMessage, "Warning", BoxStyle::kInformation);
  }
  return true;
}

bool ConvertJob::CheckFileConflicts(const std::string& targetFile) {
  const JobSettings& job = state_.Job;
  const FileSystem& fs = state_.FileSystem;
  const bool fileSource = job.SourceFormat != kSrcKeyboard;
  const bool fileTarget = job.TargetFormat != kTgtScreen;
  const char* kTitle = "Conflicting file names";
  // Two names for one file count as the same name: writing the target
  // would destroy the source.
  if (fileSource && fileTarget && (targetFile == job.SourceFile || fs.SameFile(job.SourceFile, targetFile))) {
    Refuse("Source file has same name as target file.", kTitle, BoxStyle::kExclamation);
    return false;
  }
  const std::string report = job.ReportsOn ? job.ReportFile : std::string();
  if (!report.empty()) {
    if (fileSource && fs.SameFile(report, job.SourceFile)) {
      Refuse("The report file is the source file: choose another report file name.", kTitle,
             BoxStyle::kExclamation);
      return false;
    }
    if (fileTarget && fs.SameFile(report, targetFile)) {
      Refuse("The report file is the target file: choose another report file name.", kTitle,
             BoxStyle::kExclamation);
      return false;
    }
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
    const std::string reply = engine.GetProjectionData(which);
    if (testNone && ToUpper(reply).find("NONE SELECTED") != std::string::npos) return false;
    const std::size_t tilde = reply.find('~');
    if (tilde == std::string::npos) return false;
    text = reply.substr(tilde + 1);
    name = reply.substr(0, tilde);
    return true;
  };
  return resolve(job.SourceProjection, job.SourceProjectionText, job.SourceProjectionName,
                 window_.txtSourceProjection, true) &&
         resolve(job.TargetProjection, job.TargetProjectionText, job.TargetProjectionName,
                 window_.txtTargetProjection, false);
}

bool ConvertJob::RunPreparationDialogs() {
  const JobSettings& job = state_.Job;
  if (state_.BatchMode != BatchKind::kInteractive) return true;
  auto chooseLayout = [&](char mode) {
    editor_.Open(mode, DefinitionsFilePath(state_.DataFolder));
    ui_.ShowModal(ModalWindow::kDelimitedEditor, &editor_);
    // Only a layout the user accepted is used: an editor closed any other
    // way, or never shown, ends the job quietly.
    return editor_.Closed && editor_.Result == 0;
  };
  if (job.SourceFormat == kSrcDelimited && !chooseLayout(DelimitedDefinitions::kModeInput)) return false;
  if (job.TargetFormat == kTgtDelimited && !chooseLayout(DelimitedDefinitions::kModeOutput)) return false;
  // The symbol options of the mapping targets; a window that was never shown
  // leaves the kept choice.
  auto chooseSymbols = [&](ModalWindow window, auto& options) {
    options.Form_Load();
    ui_.ShowModal(window, &options);
    return !options.Closed || options.Result == 0;
  };
  if (job.TargetFormat == kTgtDeLorme && !chooseSymbols(ModalWindow::kDeLormeOptions, delorme_)) return false;
  if (job.TargetFormat == kTgtMaptech && !chooseSymbols(ModalWindow::kMaptechOptions, maptech_)) return false;
  // The waypoint NAME source; without a window the last choice holds.
  if (job.TargetFormat == kTgtTrimbleWaypoints) {
    waypointName_.Form_Load();
    ui_.ShowModal(ModalWindow::kWaypointName, &waypointName_);
    if (waypointName_.Shown && !waypointName_.Continued) {
      state_.ErrorMessage.clear();
      return false;
    }
  }
  return true;
}

void ConvertJob::FileFault(const std::string& text, const std::string& title) {
  outcome_ = Outcome::kFailed;
  state_.ErrorMessage = text;
  if (state_.BatchMode == BatchKind::kQuietBatch) return;
  if (state_.BatchMode == BatchKind::kBatch) LeaveBatchMode(state_, window_, ui_);
  ui_.MessageBox(text, title, BoxStyle::kExclamation);
  state_.ErrorMessage.clear();
}

void ConvertJob::StopWithFault(const std::string& text, const std::string& title, bool keepWritten) {
  StopWithFault(JobFault{text, title, keepWritten});
}

void ConvertJob::StopWithFault(const JobFault& fault) {
  if (!fault_) fault_ = fault;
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
  StopWithFault("The source file " + Quoted(state_.Job.SourceFile) + " cannot be read: " + source_.Error() +
                    ".\r\nThe job has stopped; the points after the fault are not converted.",
                "Source File", false);
}

bool ConvertJob::OpenTarget(const std::string& adjustmentSuffix) {
  JobSettings& job = state_.Job;
  // A device or a pipe is written in place and needs no lock file beside it.
  std::error_code ec;
  const auto kind = std::filesystem::status(job.TargetFile, ec);
  const bool plainFile = ec || !std::filesystem::exists(kind) || std::filesystem::is_regular_file(kind);
  const JobLock::Result locked = plainFile ? targetLock_.Acquire(job.TargetFile) : JobLock::Result::kHeld;
  switch (locked) {
    case JobLock::Result::kHeld:
      break;
    case JobLock::Result::kInUse:
      FileFault("The target file " + Quoted(job.TargetFile) +
                    " is in use: another Trevo job is writing it. Wait for that job to end, or choose "
                    "another target file.",
                "Target File");
      return false;
    case JobLock::Result::kNotOurs:
    case JobLock::Result::kLeftBehind:
      FileFault(LockFaultText("target", job.TargetFile, locked, targetLock_) + " or choose another target file.",
                "Target File");
      return false;
    case JobLock::Result::kFailed:
      FileFault("The target file " + Quoted(job.TargetFile) + " cannot be created: " + targetLock_.Error() + ".",
                "Target File");
      return false;
  }
  targetExisted_ = std::filesystem::exists(job.TargetFile, ec);
  if (!target_.Open(job.TargetFile)) {
    FileFault("The target file " + Quoted(job.TargetFile) + " cannot be created: " + target_.Error() + ".",
              "Target File");
    return false;
  }
  // A job that finds this lock left behind removes the temporary file.
  targetLock_.NoteTemporary(target_.Temporary());
  if (!Out().WriteLine(ProjectionTagLine(job, adjustmentSuffix))) {
    FileFault("The target file " + Quoted(job.TargetFile) + " cannot be written: " + Out().Error() + ".",
              "Target File");
    return false;
  }
  return true;
}

void ConvertJob::OpenReportFile() {
  JobSettings& job = state_.Job;
  printing_ = false;
  if (!job.ReportsOn) return;
  ReportOptions options;
  options.Description = job.ReportTitle;
  std::string failure;
  // Two jobs never interleave their report lines: a report another job is
  // writing is left to it.
  const JobLock::Result locked = reportLock_.Acquire(job.ReportFile);
  switch (locked) {
    case JobLock::Result::kHeld:
      report_ = std::make_unique<ConversionReport>(options, Clock);
      failure = report_->OpenReport(job, job.ReportAppends, state_.PagesBefore);
      break;
    case JobLock::Result::kInUse:
      failure = "The report file " + Quoted(job.ReportFile) +
                " is in use by another Trevo job.\r\nThe conversion goes on without the report file.";
      break;
    case JobLock::Result::kNotOurs:
    case JobLock::Result::kLeftBehind:
      failure = LockFaultText("report", job.ReportFile, locked, reportLock_) +
                " or choose another report file.\r\nThe conversion goes on without the report file.";
      break;
    case JobLock::Result::kFailed:
      failure = "The report file " + Quoted(job.ReportFile) + " cannot be opened: " + reportLock_.Error() +
                ".\r\nThe conversion goes on without the report file.";
      break;
  }
  if (!report_) report_ = std::make_unique<ConversionReport>(options, Clock);
  if (!failure.empty() && state_.BatchMode == BatchKind::kInteractive) ui_.MessageBox(failure, kReportFileErrorTitle, BoxStyle::kExclamation);
  if (job.PrintReport && state_.BatchMode == BatchKind::kInteractive) {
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
  // User-defined projects; a project not chosen ends the job quietly.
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
  // The job's state, afresh.
  gridRow_ = -1;
  fault_.reset();
  failures_ = 0;
  boxesOff_ = false;
  stopped_ = false;
  latLonSuspects_ = 0;
  state_.LastJob = JobSummary{};
  record_.Point.Elevation = 0;
  record_.Handed = Handover{};
  reader_ = MakeSourceReader(job.SourceFormat, ForFormats(), definitions_);
  writer_ = MakeTargetWriter(job.TargetFormat, ForFormats(), definitions_);

  // The preparation dialogs: layouts, symbols, waypoint names.
  if (!RunPreparationDialogs()) {
    outcome_ = Outcome::kEndedQuietly;
    return;
  }

  // The target file.
  if (job.TargetFormat != kTgtScreen) {
    if (job.TargetFormat == kTgtWaypointsPlus && !EqualsNoCase(Right(job.TargetFile, 4), ".txt")) {
      if (state_.BatchMode == BatchKind::kInteractive) {
        const BoxAnswer answer = ui_.MessageBox(
            "Waypoints+ requires a .TXT extension on its input files.\rTrevo will add .TXT to the specified "
            "output file name.\r\rDo you want to accept the modification and proceed?  ",
            "Change File Name?", BoxStyle::kQuestionYesNo);
        if (answer != BoxAnswer::kYes) {
          outcome_ = Outcome::kEndedQuietly;
          return;
        }
      }
      // The new name may be the source's or the report's.
      if (!CheckFileConflicts(job.TargetFile + ".txt")) return;
      job.TargetFile += ".txt";
      window_.txtTargetFile.SetText(job.TargetFile);
    }
    if (job.SourceFormat == kSrcGeodeticCsv) {
      const GeodeticCsvSettings& csv = state_.GeodeticCsv;
      if (csv.SheetCount > 0 && csv.CurrentSheet >= 1 && csv.CurrentSheet <= csv.SheetCount)
        job.SourceFile = csv.SheetFiles[csv.CurrentSheet - 1u];
    }
    // The source is opened first: a job that cannot read its source never
    // touches the target.
    if (job.SourceFormat != kSrcKeyboard && !OpenSource()) return CloseAll();
    if (!OpenTarget(adjustmentSuffix)) return CloseAll();
  } else if (job.SourceFormat != kSrcKeyboard && !OpenSource()) {
    return CloseAll();
  }

  // The report file.
  OpenReportFile();

  // The source's header. A header fault leaves the target as it was.
  if (reader_) {
    const std::optional<JobFault> fault = reader_->ReadHeader(source_, PassThrough());
    if (fault && fault->KeepWritten) {
      StopWithFault(*fault);
    } else if (fault || source_.Failed()) {
      if (fault) {
        FileFault(fault->Text, fault->Title);
      } else {
        SourceReadFault();
        FileFault(fault_->Text, fault_->Title);
      }
      target_.Discard();
      return CloseAll();
    }
  }
  // The target's opening lines.
  if (!fault_ && writer_ && !writer_->WriteOpening(Out())) {
    StopWithFault("The target file " + Quoted(job.TargetFile) + " cannot be written: " + Out().Error() + ".",
                  "Target File", false);
  }

  // The points.
  ui_.SetBusy(true);
  if (!fault_ && !PointLoop()) stopped_ = true;
  // The further sheets of a geodetic CSV job.
  while (!fault_ && !stopped_ && NextGeodeticSheet()) {
    if (!PointLoop()) stopped_ = true;
  }
  if (job.SourceFormat == kSrcGeodeticCsv && state_.BatchMode == BatchKind::kInteractive && !fault_) {
    const std::string summary = reader_ ? reader_->EndNote() : std::string();
    if (!summary.empty()) ui_.MessageBox(summary, "Geodetic CSV Source", BoxStyle::kInformation);
  }
  EndJob();
}

bool ConvertJob::NextGeodeticSheet() {
  JobSettings& job = state_.Job;
  GeodeticCsvSettings& csv = state_.GeodeticCsv;
  if (job.SourceFormat != kSrcGeodeticCsv || csv.CurrentSheet >= csv.SheetCount) return false;
  source_.Close();
  ++csv.CurrentSheet;
  job.SourceFile = csv.SheetFiles[csv.CurrentSheet - 1u];
  // The sheets read so far stay in the target's points.
  if (!source_.Open(job.SourceFile)) {
    StopWithFault("The source file " + Quoted(job.SourceFile) + " cannot be opened: " + source_.Error() + ".",
                  "Source File", true);
    return false;
  }
  if (reader_) {
    const std::optional<JobFault> fault = reader_->ReadHeader(source_, PassThrough());
    if (fault) {
      StopWithFault(JobFault{fault->Text, fault->Title, true, fault->WrittenNote});
      return false;
    }
    if (source_.Failed()) {
      SourceReadFault();
      return false;
    }
  }
  if (writer_ && target_.IsOpen() && !writer_->WriteOpening(Out())) {
    StopWithFault("The target file " + Quoted(job.TargetFile) + " cannot be written: " + Out().Error() + ".",
                  "Target File", false);
    return false;
  }
  return true;
}

void ConvertJob::RunDatabaseJob() {
  JobSettings& job = state_.Job;
  const int src = job.SourceFormat;
  const DumpJob which = src == kSrcGeodeticsSpecial ? DumpJob::kGeodeticsSpecial
                        : src == kSrcRbtBatch       ? DumpJob::kRbt
                                                    : DumpJob::kDwl;
  const int wanted = src == kSrcGeodeticsSpecial ? kTgtGeodeticsSpecial
                     : src == kSrcRbtBatch       ? kTgtRbtBatch
                                                 : kTgtDwlBatch;
  if (job.TargetFormat != wanted) {
    Refuse(std::string("The target format must be ") +
               (src == kSrcGeodeticsSpecial ? "Geodetics Special"
                : src == kSrcRbtBatch       ? "RBT Database Dump"
                                            : "DWL Database Dump"),
           "Invalid target", BoxStyle::kExclamation);
    return;
  }
  if (!state_.Engine) {
    Refuse("The TrevoX Object could not be loaded.", "Missing Component", BoxStyle::kOkOnly);
    return;
  }
  // Geodetics Special writes meters when the target projection box says so.
  if (src == kSrcGeodeticsSpecial)
    job.TargetUnitsLetter = window_.txtTargetProjection.Text().find_first_of("Mm") != std::string::npos ? "M" : "";
  ui_.SetBusy(true);
  const DumpJobResult result =
      RunDumpJob(which, *state_.Engine, job.SourceFile, job.TargetFile, job.TargetUnitsLetter, job.Accuracy,
                 ThreadCount());
  ui_.SetBusy(false);
  switch (result.What) {
    case DumpJobResult::Kind::kSourceFault:
    case DumpJobResult::Kind::kNoData:
      FileFault(result.Error, "Source File");
      return;
    case DumpJobResult::Kind::kTargetFault:
      FileFault(result.Error, "Target File");
      return;
    case DumpJobResult::Kind::kWritten:
      break;
  }
  outcome_ = Outcome::kCompleted;
  if (state_.BatchMode != BatchKind::kInteractive) return;
  const std::string summary = DumpJobSummary(result);
  if (!summary.empty()) ui_.MessageBox(summary, "Lines Not Converted", BoxStyle::kExclamation);
  ui_.MessageBox(DumpJobFinishedText(which), "Finished", BoxStyle::kInformation);
}

bool ConvertJob::PointLoop() {
  SetUpFactors();
  if (CanRunInBlocks()) return BlockLoop() && !stopped_;
  if (CanRunRecordsAhead()) return RecordLoop() && !stopped_;
  onePoint_.reset();
  while (OnePass() == Pass::kGoOn) {
    if (ui_.JobCancelled() || StopSignalled()) return false;
  }
  return !stopped_;
}

const PointTransform& ConvertJob::OnePointTransform() {
  const JobSettings& job = state_.Job;
  // Made again when the factors are switched while the job runs (the result
  // window's columns), and for every typed point: between two of them the
  // user may choose a project anew.
  if (!onePoint_ || onePointFactors_ != factorsWanted_ || job.SourceFormat == kSrcKeyboard) {
    onePoint_.reset();
    const TransformOptions options{job.AngleFormat, /*Theta=*/true, factorsWanted_};
    std::string cannot;
    onePoint_ = state_.Engine->CheckJob(job.SourceProjectionText, job.TargetProjectionText, options, cannot);
    // What cannot be converted any more fails point by point, as it says.
    if (!onePoint_)
      onePoint_ = VertTransformOf(*state_.Engine, job.SourceProjectionText, job.TargetProjectionText, options);
    onePointFactors_ = factorsWanted_;
  }
  return *onePoint_;
}

bool ConvertJob::ReadKeyboardPoint() {
  entry_.Open(state_.Job);
  ui_.SetBusy(false);
  ui_.ShowModal(ModalWindow::kKeyboardEntry, &entry_);
  // Done, or the window closed another way (or there are no windows at all).
  if (!ui_.HasWindows() || entry_.DoneFlag == 1 || !entry_.Converted) return false;
  entry_.CopyTo(record_.Point);
  return true;
}

bool ConvertJob::NeedsNumber(const PointRecord& point) const {
  return point.PointNumber.empty() && !(state_.Job.BlankNumbersAllowed && !record_.Handed.NumberAlways);
}

std::optional<int32_t> ConvertJob::NumberAfter(int32_t number) const {
  const int64_t next = static_cast<int64_t>(number) + state_.Job.PointIncrement;
  if (next >= std::numeric_limits<int32_t>::min() && next < std::numeric_limits<int32_t>::max())
    return static_cast<int32_t>(next);
  return std::nullopt;
}

void ConvertJob::NumberPoint(PointRecord& point) {
  if (!NeedsNumber(point)) return;
  point.PointNumber = std::to_string(state_.Job.NextPointNumber);
  NextNumberUsed();
}

void ConvertJob::NextNumberUsed() {
  JobSettings& job = state_.Job;
  if (const std::optional<int32_t> next = NumberAfter(job.NextPointNumber)) {
    job.NextPointNumber = *next;
    window_.tPNo.SetText(std::to_string(job.NextPointNumber));
  }
}

std::string ConvertJob::PointLabel(const PointRecord& p, int64_t line) {
  std::string label = "line " + std::to_string(line);
  const std::string number = Trim(p.PointNumber);
  const std::string name = Trim(p.PointName);
  if (!number.empty()) label += ", point " + ShownText(number);
  if (!name.empty()) label += (number.empty() ? ", point \"" : " \"") + ShownText(name) + "\"";
  return label;
}

void ConvertJob::PointNotWritten(const PointRecord& point, int64_t line, const std::string& reason, bool askUser) {
  ++state_.LastJob.Points;
  if (state_.BatchMode != BatchKind::kInteractive) {
    Diagnostic(PointLabel(point, line) + ": " + Trim(reason));
    return;
  }
  if (!askUser || boxesOff_) return;
  ++failures_;
  std::string label = PointLabel(point, line);
  label[0] = 'L';
  const PointFailureChoice choice =
      ui_.PointFailed(label + ":\r\n" + reason, "TrevoX Conversion Error", failures_ > 1);
  if (choice == PointFailureChoice::kConvertRest) boxesOff_ = true;
  if (choice == PointFailureChoice::kStop) stopped_ = true;
}

ConvertJob::Pass ConvertJob::OnePass() {
  JobSettings& job = state_.Job;
  PointRecord& p = record_.Point;
  // A fresh point.
  p.Reset();
  // Read: typed, or the source's next record.
  const bool keyboard = job.SourceFormat == kSrcKeyboard;
  int64_t line = 0;
  bool last = false;  // the source's last record
  if (keyboard) {
    if (!ReadKeyboardPoint()) return Pass::kStop;
  } else {
    const ReadResult read = reader_->ReadPoint(source_, PassThrough(), record_);
    last = read.Last;
    // A read error is no end of the file: whatever the reader made of the
    // torn record is not written.
    if (source_.Failed()) {
      SourceReadFault();
      return Pass::kStop;
    }
    switch (read.What) {
      case ReadResult::Kind::kEnd:
        return Pass::kStop;
      case ReadResult::Kind::kFault:
        StopWithFault(read.Fault);
        return Pass::kStop;
      case ReadResult::Kind::kPassedOver:
        PointNotWritten(p, read.Line, read.Reason, /*askUser=*/false);
        return last || stopped_ ? Pass::kStop : Pass::kGoOn;
      case ReadResult::Kind::kPoint:
        line = read.Line;
        break;
    }
  }
  // Numbered, and west longitudes made negative.
  NumberPoint(p);
  if (IsGeographic(job.SourceProjection)) p.SourceX = -std::fabs(p.SourceX);
  const double sourceY = p.SourceY;
  const double sourceX = p.SourceX;
  // Converted.
  const int16_t status = ConvertPoint(OnePointTransform(), p);
  if (status <= 0) {
    // Written, shown and reported.
    if (writer_) {
      const WriteResult written = writer_->WritePoint(Out(), record_);
      if (written.What == WriteResult::Kind::kFailed) {
        StopWithFault("The target file " + Quoted(job.TargetFile) + " cannot be written: " + Out().Error() + ".",
                      "Target File", false);
        return Pass::kStop;
      }
      if (written.What == WriteResult::Kind::kRefused) {
        if (!keyboard) PointNotWritten(p, line, written.Note, /*askUser=*/true);
        return last || stopped_ ? Pass::kStop : Pass::kGoOn;
      }
      p.WriterNote = written.Note;
      if (!written.Note.empty() && state_.BatchMode != BatchKind::kInteractive) Diagnostic(PointLabel(p, line) + ": " + written.Note);
    }
    PointWritten(p, /*fromFile=*/!keyboard);
    if (keyboard) {
      results_.Open(job);
      results_.Visible = true;
      ui_.ShowModal(ModalWindow::kResultGrid, &results_);
      results_.Visible = false;
      return Pass::kGoOn;
    }
    ui_.JobProgress(converted_);
  } else {
    // The point is not written; the job goes on.
    if (keyboard) {
      int16_t code = status;
      if (state_.BatchMode == BatchKind::kInteractive)
        ui_.MessageBox(state_.Engine->ErrorText(code), "TrevoX Conversion Error", BoxStyle::kOkOnly);
      return Pass::kGoOn;
    }
    EngineRefused(p, line, status, sourceY, sourceX);
  }
  return last || stopped_ ? Pass::kStop : Pass::kGoOn;
}

void ConvertJob::PointWritten(const PointRecord& point, bool fromFile) {
  const JobSettings& job = state_.Job;
  TellFactors(point);
  ++converted_;
  Out().Mark(converted_);  // the point's record is whole in the target
  if (fromFile) {
    ++state_.LastJob.Points;
    ++state_.LastJob.Converted;
  }
  if (!job.ReportsOn) return;
  results_.Grid.AddGridRow(gridRow_, point, job);
  if (report_) {
    const std::string failure = report_->ReportPoint(point, job);
    if (!failure.empty() && state_.BatchMode == BatchKind::kInteractive)
      ui_.MessageBox(failure, kReportFileErrorTitle, BoxStyle::kExclamation);
  }
}

void ConvertJob::EngineRefused(const PointRecord& point, int64_t line, int16_t status, double sourceY,
                               double sourceX) {
  const JobSettings& job = state_.Job;
  int16_t code = status;
  const std::string why = state_.Engine->ErrorText(code);
  if (IsGeographic(job.SourceProjection) && job.AngleFormat == "S" &&
      (ReadsAsMinutesOrSecondsOf60(sourceY) || ReadsAsMinutesOrSecondsOf60(sourceX)))
    ++latLonSuspects_;
  PointNotWritten(point, line, why, /*askUser=*/true);
}

std::string ConvertJob::NotConvertedText() const {
  const JobSummary& s = state_.LastJob;
  const int64_t lost = s.Points - s.Converted;
  if (lost <= 0) return {};
  std::string text = GroupedInteger(lost) + " of " + GroupedInteger(s.Points) +
                     (s.Points == 1 ? " point was" : " points were") + " not converted.";
  if (latLonSuspects_ > 0)
    text += " " + GroupedInteger(latLonSuspects_) +
            (latLonSuspects_ == 1 ? " has" : " have") +
            " minutes or seconds of 60 or more: check the Lat/Lon form.";
  return text;
}

void ConvertJob::EndJob() {
  JobSettings& job = state_.Job;
  const bool cancelled = stopped_;
  const bool failed = fault_.has_value();
  state_.LastJob.Stopped = cancelled;
  // The exchange formats' layouts put back.
  if (job.SourceFormat == kSrcMaptech || job.SourceFormat == kSrcWaypointsPlus ||
      job.TargetFormat == kTgtWaypointsPlus)
    definitions_.ClearAfterExchangeJob(job);
  // The busy signs off.
  ui_.SetBusy(false);
  ui_.JobProgress(-1);
  // The target: complete, it replaces the old one; a job that failed or
  // was stopped leaves the old target as it was and keeps its points beside
  // it. A fault that keeps what was written completes the file all the same.
  // A job that wrote no point leaves an existing target as it was.
  std::string targetNote;
  bool completed = !failed && !cancelled;
  bool nothingWritten = false;
  if (target_.IsOpen()) {
    const bool complete = !cancelled && (!failed || fault_->KeepWritten);
    if (complete && writer_ && !writer_->WriteClosing(Out())) {
      // Finish reports the write failure.
    }
    bool ok = target_.Finish();
    if (!ok) CountOnlyWhatReachedTheTarget();
    nothingWritten = converted_ == 0 && targetExisted_ && !target_.Temporary().empty();
    if (nothingWritten) {
      target_.Discard();
    } else if (complete && ok) {
      ok = target_.Commit();
    }
    if (complete && !ok) {
      completed = false;
      const std::string why = target_.Error();
      StopWithFault("The target file " + Quoted(job.TargetFile) + " could not be completed" +
                        (why.empty() ? "" : ": " + why) + ".",
                    "Target File", false);
    }
    if (nothingWritten) {
      targetNote = kTargetNotChanged;
    } else if (!complete || !ok) {
      std::filesystem::path kept;
      if (converted_ > 0) kept = target_.KeepPartial();
      target_.Discard();
      targetNote = TargetNote(kept.string());
    }
  }
  targetLock_.Release();
  const std::string lost = NotConvertedText();
  // The report file closed, the printout ended and the result grid shown.
  if (job.ReportsOn && report_) {
    const std::string failure = report_->CloseReport();
    if (!failure.empty() && state_.BatchMode == BatchKind::kInteractive)
      ui_.MessageBox(failure, kReportFileErrorTitle, BoxStyle::kExclamation);
    if (state_.BatchMode == BatchKind::kInteractive) {
      if (printing_) report_->EndPrintout();
      if (job.SourceFormat != kSrcKeyboard && completed && !ui_.ClosingProgram()) {
        results_.Open(job);
        results_.Note = nothingWritten ? (lost.empty() ? targetNote : lost + " " + targetNote) : lost;
        results_.Visible = true;
        ui_.ShowModal(ModalWindow::kResultGrid, &results_);
      }
      results_.Unload();
    }
  }
  reportLock_.Release();
  // Finished, when no grid says it.
  if (!job.ReportsOn && state_.BatchMode == BatchKind::kInteractive && completed) {
    const std::string done = nothingWritten ? targetNote : "Output File Written";
    ui_.MessageBox(lost.empty() ? done : done + "\r\n\r\n" + lost, "Finished", BoxStyle::kInformation);
  }
  // What an unattended run tells at its end.
  if (state_.BatchMode != BatchKind::kInteractive && job.SourceFormat != kSrcKeyboard && (completed || cancelled || fault_)) {
    std::string summary = GroupedInteger(state_.LastJob.Converted) + " of " + GroupedInteger(state_.LastJob.Points) +
                          " points converted";
    if (!completed) summary += " before the job ended";
    if (latLonSuspects_ > 0) summary += "; check the Lat/Lon form";
    Diagnostic(summary);
    if (nothingWritten && completed) Diagnostic(targetNote);
  }
  // Everything closed, and the job's end told.
  CloseAll();
  if (failed || (!completed && !cancelled)) {
    std::string text = fault_ ? fault_->Text : std::string();
    // A fault that tells what the target holds says instead that it was not
    // changed, when no point was written.
    const std::string said = fault_ ? fault_->WrittenNote : std::string();
    if (nothingWritten && !said.empty() && text.size() >= said.size() &&
        text.compare(text.size() - said.size(), said.size(), said) == 0) {
      text.replace(text.size() - said.size(), said.size(), targetNote);
    } else if (!targetNote.empty()) {
      text += (text.empty() ? "" : "\r\n") + targetNote;
    }
    FileFault(text, fault_ ? fault_->Title : "Target File");
  } else if (cancelled) {
    outcome_ = Outcome::kCancelled;
    state_.ErrorMessage.clear();
    const std::string text = "The job was stopped before the end of the source." +
                             (targetNote.empty() ? std::string() : "\r\n" + targetNote);
    if (state_.BatchMode != BatchKind::kInteractive) {
      state_.ErrorMessage = text;
    } else if (!ui_.ClosingProgram()) {
      ui_.MessageBox(text, "Job Stopped", BoxStyle::kInformation);
    }
  } else {
    state_.ErrorMessage.clear();
    outcome_ = Outcome::kCompleted;
  }
}

std::string ConvertJob::TargetNote(const std::string& partial) const {
  const std::string target = Quoted(state_.Job.TargetFile);
  std::string note = targetExisted_ ? "The target file " + target + " is unchanged"
                                    : "No target file " + target + " was written";
  if (!partial.empty()) note += "; the points converted so far are in " + Quoted(partial);
  return note + ".";
}

void ConvertJob::CountOnlyWhatReachedTheTarget() {
  const int64_t lost = converted_ - Out().MarkedPoints();
  if (lost <= 0) return;
  converted_ -= static_cast<int>(lost);
  JobSummary& s = state_.LastJob;
  s.Converted = std::max<int64_t>(0, s.Converted - lost);
  s.Points = std::max<int64_t>(0, s.Points - lost);
}

void ConvertJob::Diagnostic(const std::string& line) {
  if (Diagnostics) {
    Diagnostics(line);
  } else {
    std::fputs(("Trevo: " + line + "\n").c_str(), stderr);
  }
}

void ConvertJob::CloseAll() {
  source_.Close();
  target_.Discard();
  targetLock_.Release();
  reportLock_.Release();
  if (report_) report_.reset();
  reader_.reset();
  writer_.reset();
  ui_.SetBusy(false);
  printing_ = false;
}

}  // namespace trevo
