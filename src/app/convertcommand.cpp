/*
 * Turns what the main window holds into one conversion job, checks it, prepares it and runs it,
 * then shows what the job reports while it works. A click passes through ValidateJob, which fills
 * state_.Job and applies the refusals, then PrepareRun, which resolves projects and opens the
 * dialogs, and then job_.Run. The job calls back through the JobEvents methods at the end, which
 * reach the user through ui_, the result grid, the entry window or standard error. state_.Job is
 * shared by these steps, so their order matters: later checks rely on texts and names that earlier
 * ones wrote. running_ keeps a second job and the inverse window from touching it meanwhile.
 */
#include "app/convertcommand.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "core/numbers.h"
#include "core/stopsignal.h"
#include "geodb/csvsource.h"
#include "job/checks.h"
#include "ui/batchmode.h"

namespace trevo {
namespace {

// The box a format row's refusal is shown in.
BoxStyle BoxOf(RefusalBox box) { return box == RefusalBox::kOkOnly ? BoxStyle::kOkOnly : BoxStyle::kExclamation; }

// The datum label and report suffix of the stated NAD83 adjustment.
void Nad83Datum(const AdjustmentYears& years, std::string& datum, std::string& suffix) {
  // The years are tested from the oldest on and the first one set wins: with Y1996 and Y2011 both
  // set, the result is NAD83(1996) and -1996.
  if (years.Y1986) {
    datum = "NAD83(1986)", suffix = "-1986";
  } else if (years.Y1996) {
    datum = "NAD83(1996)", suffix = "-1996";
  } else if (years.Y2007) {
    datum = "NAD83(2007)", suffix = "-2007";
  } else if (years.Y2011) {
    datum = "NAD83(2011)", suffix = "-2011";
  } else {
    // The suffix is cleared, not left alone, so that a value the caller's string already held does
    // not survive when no year is stated.
    datum = "NAD83", suffix.clear();
  }
}

}  // namespace

// Members are built in the order the header declares them, so job_ receives *this before running_,
// gridRow_ and the other fields declared after it have their values. At that moment it may keep
// the reference but must not call back.
ConvertCommand::ConvertCommand(AppState& state, frmTrevo& window, Ui& ui, DelimitedDefinitions& definitions)
    : state_(state),
      window_(window),
      ui_(ui),
      definitions_(definitions),
      editor_(definitions, ui),
      delorme_(state.Job),
      maptech_(state.Job, ui),
      waypointName_(state.Job),
      job_(state, definitions, *this) {
  results_.Grid.ShowFactors(state_.FactorColumns);
  // The handlers set on results_ capture this, which is sound because results_ is a member and
  // goes away with the object.
  results_.FactorColumnsChanged = [this](bool on) {
    state_.FactorColumns = on;
    // Without a data folder there is nowhere to save the choice, and it holds only in state_.
    if (!state_.DataFolder.empty())
      SaveFactorColumns(std::filesystem::path(state_.DataFolder) / kViewSettingsFileName, on);
    // Told last, when state_.FactorColumns already has the new value that FactorsShown reads back.
    job_.FactorColumnsChanged();
  };
  // Unlike the factor columns, this choice has no copy in state_: the grid holds it, and
  // InversesShown asks the grid.
  if (!state_.DataFolder.empty())
    results_.Grid.ShowInverses(LoadInverseColumns(std::filesystem::path(state_.DataFolder) / kViewSettingsFileName));
  results_.InverseColumnsChanged = [this](bool on) {
    if (!state_.DataFolder.empty())
      SaveInverseColumns(std::filesystem::path(state_.DataFolder) / kViewSettingsFileName, on);
  };
  // The two records are copied into locals because ShowInverse takes pointers, which must stay
  // valid until its modal window returns. The job is taken as it stands in state_.Job, without
  // reading the main window again.
  results_.InverseOfRows = [this](int r1, int r2) {
    const PointRecord first = results_.Grid.RowPoint(r1).Record();
    const PointRecord second = results_.Grid.RowPoint(r2).Record();
    ShowInverse(state_.Job, &first, &second);
  };
  // The main window is not owned here but keeps a handler that captures this, so it must not call
  // the handler once this object is gone.
  window_.OpenInverse = [this] { OpenInverseWindow(); };
}

void ConvertCommand::OpenInverseWindow() {
  // A running job uses state_.Job, which the steps below overwrite for a while. The engine must
  // exist because ResolveUserProjects and ShowInverse dereference it unchecked.
  if (running_ || !state_.Engine) return;
  // The job as the window holds it, read without changing the job kept.
  const JobSettings kept = state_.Job;
  // Needed by the signature only; the report suffix has no use for this window.
  std::string suffix;
  ReadSettingsFromWindow(suffix);
  const bool resolved = ResolveUserProjects();
  const JobSettings job = state_.Job;
  // Put back before the result is tested, so that both ways out leave the kept job as it was.
  // ResolveUserProjects writes into state_.Job even when it then fails.
  state_.Job = kept;
  if (!resolved) return;
  ShowInverse(job, nullptr, nullptr);
}

void ConvertCommand::ShowInverse(const JobSettings& job, const PointRecord* first, const PointRecord* second) {
  std::string why;
  if (!inverse_.Open(*state_.Engine, job, why)) {
    ui_.MessageBox(why, "Inverse / Forward", BoxStyle::kExclamation);
    return;
  }
  // Points are set only as a pair; OpenInverseWindow passes two nulls and leaves the window's
  // points alone.
  if (first && second) inverse_.SetPoints(*first, *second);
  // The job is captured by value because the caller's copy may be a local that ends before the
  // handler is replaced. The handler returns the first failure's text, or an empty string when
  // every step succeeded.
  inverse_.Report = [this, job](const std::vector<std::string>& lines) {
    // Added to the report file as a job adds to it, never replacing it.
    ConversionReport report(ReportOptions{job.ReportTitle}, Clock);
    int32_t pagesBefore = 0;
    std::string failure;
    // A blank report name skips the file, yet the figures can still go to the printer.
    if (!Trim(job.ReportFile).empty()) failure = report.OpenReport(job, /*append=*/true, pagesBefore);
    Printer* printer = job.PrintReport ? ui_.ReportPrinter() : nullptr;
    if (printer) {
      const std::string printing = report.StartPrintout(*printer);
      // A later failure does not replace an earlier one, and no failure ends the sequence: if the
      // file cannot be opened, printing is still tried and the report is still closed.
      if (failure.empty()) failure = printing;
    }
    const std::string written = report.ReportFigures("Inverse / Forward", lines, job);
    if (failure.empty()) failure = written;
    report.EndPrintout();
    const std::string closed = report.CloseReport();
    if (failure.empty()) failure = closed;
    return failure;
  };
  ui_.ShowModal(ModalWindow::kInverse, &inverse_);
}

void ConvertCommand::cmdExecute_Click() {
  if (running_) return;  // no second job while one runs
  // From here to the end there must be no early return: running_ would stay true and each later
  // click would be ignored.
  running_ = true;
  const StopSignalWatch watch;  // a signal stops this job, not a later one
  // Reset first, so that the outcome of the previous job is not taken for this one's.
  outcome_ = Outcome::kNotRun;
  job_.Prepare();
  // Copied at each run, so a Clock set after construction takes effect with the next job.
  job_.Clock = Clock;
  std::string adjustmentSuffix;
  // ValidateJob must come first, since PrepareRun works on the settings it read. For a database
  // job it returns false after having run the job, and outcome_ then already holds the result.
  if (ValidateJob(adjustmentSuffix) && PrepareRun()) {
    gridRow_ = -1;
    typedFailed_ = false;
    job_.Run(adjustmentSuffix);
    outcome_ = job_.LastOutcome();
  }
  FlushDiagnostics();
  running_ = false;
}

// ---------------------------------------------------------------------------
// The checks

void ConvertCommand::ReadSettingsFromWindow(std::string& adjustmentSuffix) {
  // The projection codes and the adjustment year are not read from the window here; they are used
  // as they already stand in the job.
  JobSettings& job = state_.Job;
  // Keeps the part before the first colon, trimmed: "abc : def" gives "abc", and a text without a
  // colon is kept whole.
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
  // A negative index, as a list without a selection gives, becomes 0.
  job.Accuracy = static_cast<int16_t>(std::max(0, window_.lstAccuracy.ListIndex()));
  job.AngleFormat = window_.btnDD.Value() ? "D" : (window_.btnDM.Value() ? "M" : "S");
  // Blue Book, SDMS and Trimble Coords.log files hold packed degrees, minutes
  // and seconds, whatever the (disabled) lat/long form buttons say.
  const SourceFormatRow* source = SourceFormatAt(job.SourceFormat);
  // Formats with a layout of their own are left out here; ValidateJob sets their angle form
  // together with the layout.
  if (source && source->LatLongForm && !source->OwnLayout && IsGeographic(job.SourceProjection))
    job.AngleFormat = std::string(1, source->LatLongForm);
  job.ReportsOn = !window_.ChkSuppress.Value();
  job.BlankNumbersAllowed = window_.chkAllowBlank.Value();
  job.ReportFile = window_.txtPrintFile.Text();
  job.ReportTitle = window_.txtPrintTitle.Text();
  job.ReportAppends = !window_.btnOverwrite.Value();
  job.PrintReport = window_.chkPrint.Value();

  // With neither button set, the unit texts keep their earlier values; the same holds for the
  // target below.
  if (window_.btnSourceMetric.Value()) {
    job.SourceUnitsLabel = "(m)", job.SourceUnitsHeading = "(m)", job.SourceUnitsLetter = "M";
  } else if (window_.btnSourceEnglish.Value()) {
    job.SourceUnitsLabel = "(f)", job.SourceUnitsHeading = "(ft)", job.SourceUnitsLetter.clear();
  }
  if (window_.btnTargetMetric.Value()) {
    job.TargetUnitsLabel = "(m)", job.TargetUnitsHeading = "(m)", job.TargetUnitsLetter = "M";
    // The two defaults are about the same height: 300 meters is some 984 feet.
    job.DefaultWaypointElevation = "300";
  } else if (window_.btnTargetEnglish.Value()) {
    job.TargetUnitsLabel = "(f)", job.TargetUnitsHeading = "(ft)", job.TargetUnitsLetter.clear();
    job.DefaultWaypointElevation = "1000";
  }
  // Must follow the unit buttons, whose label it replaces. The heading and the letter still tell
  // meters from feet.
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
    // The suffix follows the target's datum alone: with Y2011 set and a NAD27 target it is empty,
    // though a source that is not NAD27 is labelled NAD83(2011).
    adjustmentSuffix.clear();
  } else {
    Nad83Datum(job.AdjustmentYear, job.TargetDatum, adjustmentSuffix);
  }
}

void ConvertCommand::Refuse(const std::string& text, const std::string& title, BoxStyle style) {
  // Outcome and text are stored before the batch mode is looked at, since a quiet batch run
  // returns without a box and has only these to report from.
  outcome_ = Outcome::kRefused;
  state_.ErrorMessage = text;
  if (state_.BatchMode == BatchKind::kQuietBatch) return;  // reported when the run ends
  // Batch mode is left before the box is shown, so the box comes up under the mode that
  // LeaveBatchMode sets.
  if (state_.BatchMode == BatchKind::kBatch) LeaveBatchMode(state_, window_, ui_);
  ui_.MessageBox(text, title, style);
}

bool ConvertCommand::Refuse(const JobRefusal& refusal) {
  Refuse(refusal.Text, refusal.Title, BoxOf(refusal.Box));
  // The constant false lets a check refuse and end in one statement, as in "return Refuse(*no)".
  return false;
}

bool ConvertCommand::ValidateJob(std::string& adjustmentSuffix) {
  JobSettings& job = state_.Job;
  // The geodetic CSV source checks its choices before anything else.
  if (window_.lstSourceFormat.ListIndex() == kSrcGeodeticCsv && !window_.PrepareCsvJob()) {
    outcome_ = Outcome::kRefused;
    return false;
  }
  // Everything below reads state_.Job, so this has to come before the checks, and after
  // PrepareCsvJob has had its say.
  ReadSettingsFromWindow(adjustmentSuffix);

  if (state_.BatchMode != BatchKind::kInteractive) definitions_.InstallBatchLists();

  const int src = job.SourceFormat;
  const int tgt = job.TargetFormat;
  const SourceFormatRow* source = SourceFormatAt(src);
  const TargetFormatRow* target = TargetFormatAt(tgt);
  if (source && source->DatabaseJob) {
    // The database jobs run whole files at the finest rounding.
    const int16_t accuracy = job.Accuracy;
    // Lent to the database job only; the accuracy read from the window is put back after it.
    job.Accuracy = 0;
    RunDatabaseJob();
    job.Accuracy = accuracy;
    state_.ErrorMessage.clear();
    // False although the job may have run: the caller must not go on to PrepareRun and run it a
    // second time.
    return false;
  }
  // The exchange files are delimited files of a layout and lat/long form of
  // their own.
  if (source && source->OwnLayout) {
    (source->LatLongForm == 'D' ? window_.btnDD : window_.btnDMS).SetValue(true);
    // Replaces the form that ReadSettingsFromWindow took from the buttons before they were set
    // here. A 'D' selects decimal degrees, and any other letter selects the degrees, minutes and
    // seconds button.
    job.AngleFormat = std::string(1, source->LatLongForm);
    job.LatLongFormEnabled = true;
    (definitions_.*(source->OwnLayout))();
  }

  // Taken once, after the settings are read, and handed to both projection checks so that they
  // judge the same values.
  const JobSides sides{window_.btnSourceMetric.Value(), window_.btnTargetMetric.Value(),
                       window_.txtSourceProjection.Text(), window_.txtTargetProjection.Text()};
  if (const std::optional<JobRefusal> no = RefuseFormatsAndProjections(job, sides)) return Refuse(*no);
  if (tgt == kTgtScreen && !job.ReportsOn && state_.BatchMode == BatchKind::kInteractive) {
    ui_.MessageBox("Reports are Disabled", "Warning", BoxStyle::kExclamation);
    outcome_ = Outcome::kRefused;
    return false;
  }
  if (const std::optional<JobRefusal> no = RefuseTargetProjection(job, sides)) return Refuse(*no);
  if (!CheckFileConflicts(job.TargetFile)) return false;
  // A format whose makers' documents doubt latitudes and longitudes asks the
  // user first; a run without anybody at the keyboard goes on.
  if (IsGeographic(job.TargetProjection) && target && target->LatLongQuestion &&
      state_.BatchMode == BatchKind::kInteractive) {
    // Yes also skips RefuseLatLongTarget, which sits in the else branch: the question stands in
    // for that rule when somebody can answer it. Any other answer ends the job without a refusal
    // text.
    const BoxAnswer answer = ui_.MessageBox(target->LatLongQuestion, "Warning", BoxStyle::kYesNo);
    if (answer != BoxAnswer::kYes) {
      outcome_ = Outcome::kEndedQuietly;
      return false;
    }
  } else if (const std::optional<JobRefusal> no = RefuseLatLongTarget(job)) {
    return Refuse(*no);
  }
  if (const std::optional<JobRefusal> no = RefuseUnsupportedFormats(job)) return Refuse(*no);
  const std::string warning = DatumChangeWarning(job);
  if (!warning.empty()) {
    // A warning does not stop the job. An unattended run shows no box for it and keeps the text in
    // ErrorMessage.
    state_.ErrorMessage = warning;
    if (state_.BatchMode == BatchKind::kInteractive) ui_.MessageBox(warning, "Warning", BoxStyle::kInformation);
  }
  return true;
}

bool ConvertCommand::CheckFileConflicts(const std::string& targetFile) {
  // The name is a parameter, not read from the job, because PrepareRun tests a changed name before
  // adopting it.
  const std::optional<JobRefusal> no = RefuseFileConflicts(state_.Job, state_.FileSystem, targetFile);
  if (no) Refuse(*no);
  return !no;
}

bool ConvertCommand::ResolveUserProjects() {
  JobSettings& job = state_.Job;
  // Not checked for null here; both callers make sure of the engine first.
  Engine& engine = *state_.Engine;
  auto resolve = [&](int16_t code, std::string& text, std::string& name, const TextBox& box,
                     bool testNone) {
    // For a projection that is not user-defined the box's text is taken, and the name read from
    // the window stays.
    if (code != kUserDefinedProjection) {
      text = box.Text();
      return true;
    }
    int16_t which = -kUserDefinedProjection;
    const std::string reply = engine.GetProjectionData(which);
    // Only the source is tested for this reply; a reply without a tilde fails for either side.
    if (testNone && ToUpper(reply).find("NONE SELECTED") != std::string::npos) return false;
    const std::size_t tilde = reply.find('~');
    if (tilde == std::string::npos) return false;
    // The reply is split at the first tilde: "Site~XYZ" gives the name "Site" and the text "XYZ".
    text = reply.substr(tilde + 1);
    name = reply.substr(0, tilde);
    return true;
  };
  // The source is resolved first, and when that fails the engine is not asked about the target.
  return resolve(job.SourceProjection, job.SourceProjectionText, job.SourceProjectionName,
                 window_.txtSourceProjection, true) &&
         resolve(job.TargetProjection, job.TargetProjectionText, job.TargetProjectionName,
                 window_.txtTargetProjection, false);
}

bool ConvertCommand::RunPreparationDialogs() {
  const JobSettings& job = state_.Job;
  // Nobody can answer a dialog in an unattended run, so it goes on with the layouts and choices
  // already in place.
  if (state_.BatchMode != BatchKind::kInteractive) return true;
  auto chooseLayout = [&](char mode) {
    editor_.Open(mode, DefinitionsFilePath(state_.DataFolder));
    ui_.ShowModal(ModalWindow::kDelimitedEditor, &editor_);
    // Only a layout the user accepted is used: an editor closed any other
    // way, or never shown, ends the job quietly.
    return editor_.Closed && editor_.Result == 0;
  };
  // A spreadsheet's rows are those of a delimited layout.
  if ((job.SourceFormat == kSrcDelimited || job.SourceFormat == kSrcSpreadsheet) &&
      !chooseLayout(DelimitedDefinitions::kModeInput))
    return false;
  // The same editor window serves both sides, so the source layout must be accepted before it is
  // opened again for the target.
  if ((job.TargetFormat == kTgtDelimited || job.TargetFormat == kTgtSpreadsheet) &&
      !chooseLayout(DelimitedDefinitions::kModeOutput))
    return false;
  // The symbol options of the mapping targets; a window that was never shown
  // leaves the kept choice.
  auto chooseSymbols = [&](ModalWindow window, auto& options) {
    options.Form_Load();
    ui_.ShowModal(window, &options);
    // More lenient than chooseLayout: a window that never closed counts as consent here, and there
    // it ends the job.
    return !options.Closed || options.Result == 0;
  };
  if (job.TargetFormat == kTgtDeLorme && !chooseSymbols(ModalWindow::kDeLormeOptions, delorme_)) return false;
  if (job.TargetFormat == kTgtMaptech && !chooseSymbols(ModalWindow::kMaptechOptions, maptech_)) return false;
  // The waypoint NAME source; without a window the last choice holds.
  if (job.TargetFormat == kTgtTrimbleWaypoints) {
    waypointName_.Form_Load();
    ui_.ShowModal(ModalWindow::kWaypointName, &waypointName_);
    if (waypointName_.Shown && !waypointName_.Continued) {
      // ErrorMessage may still hold the datum warning from ValidateJob, which should not be
      // reported for a job the user gave up.
      state_.ErrorMessage.clear();
      return false;
    }
  }
  return true;
}

bool ConvertCommand::PrepareRun() {
  JobSettings& job = state_.Job;
  if (!state_.Engine) {
    // Has to come before ResolveUserProjects, which dereferences the engine.
    Refuse("The TrevoX Object could not be loaded.", "Missing Component", BoxStyle::kOkOnly);
    return false;
  }
  // User-defined projects; a project not chosen ends the job quietly.
  if (!ResolveUserProjects()) {
    outcome_ = Outcome::kEndedQuietly;
    return false;
  }
  // The engine answers once for the whole job whether it can convert it.
  const std::string cannot = state_.Engine->CheckJob(job.SourceProjectionText, job.TargetProjectionText);
  // An empty answer means the job can be converted. The question depends on the projection texts
  // that ResolveUserProjects has just filled in.
  if (!cannot.empty()) {
    Refuse(cannot, "TrevoX Conversion Error", BoxStyle::kExclamation);
    return false;
  }
  // The preparation dialogs: layouts, symbols, waypoint names.
  if (!RunPreparationDialogs()) {
    outcome_ = Outcome::kEndedQuietly;
    return false;
  }
  if (job.TargetFormat != kTgtScreen) {
    // The comparison ignores case and the ending is added, not exchanged: "pts.TXT" stays as it
    // is, while "pts.dat" becomes "pts.dat.txt".
    if (job.TargetFormat == kTgtWaypointsPlus && !EqualsNoCase(Right(job.TargetFile, 4), ".txt")) {
      // An unattended run gets the new name without being asked.
      if (state_.BatchMode == BatchKind::kInteractive) {
        const BoxAnswer answer = ui_.MessageBox(
            "Waypoints+ requires a .TXT extension on its input files.\rTrevo will add .TXT to the specified "
            "output file name.\r\rDo you want to accept the modification and proceed?  ",
            "Change File Name?", BoxStyle::kQuestionYesNo);
        if (answer != BoxAnswer::kYes) {
          outcome_ = Outcome::kEndedQuietly;
          return false;
        }
      }
      // The new name may be the source's or the report's.
      if (!CheckFileConflicts(job.TargetFile + ".txt")) return false;
      // Adopted only after the conflict check, so a refusal leaves the job with the name the user
      // gave.
      job.TargetFile += ".txt";
      // The box is updated too, so the next job reads a name that already ends in .txt and does
      // not ask again.
      window_.txtTargetFile.SetText(job.TargetFile);
    }
  }
  return true;
}

void ConvertCommand::RunDatabaseJob() {
  JobSettings& job = state_.Job;
  const int src = job.SourceFormat;
  // Each database source has one target it may go with; a source that is neither of the first two
  // is paired with the DWL dump.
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
  // A dump never replaces its own source (the dumps write no report file).
  JobSettings files = job;
  // Changed in a copy, so the job's own report setting is untouched.
  files.ReportsOn = false;
  if (const std::optional<JobRefusal> no = RefuseFileConflicts(files, state_.FileSystem, job.TargetFile)) {
    Refuse(*no);
    return;
  }
  // Tested here as well because a database job runs from within ValidateJob and does not reach
  // PrepareRun.
  if (!state_.Engine) {
    Refuse("The TrevoX Object could not be loaded.", "Missing Component", BoxStyle::kOkOnly);
    return;
  }
  // Geodetics Special writes meters when the target projection box says so.
  if (src == kSrcGeodeticsSpecial)
    job.TargetUnitsLetter = window_.txtTargetProjection.Text().find_first_of("Mm") != std::string::npos ? "M" : "";
  // An M of either case anywhere in the box is enough: "12M" gives "M" and "12" gives an empty
  // letter, replacing what the target unit buttons set.
  job_.RunDatabaseJob();
  outcome_ = job_.LastOutcome();
}

// ---------------------------------------------------------------------------
// What the job tells

void ConvertCommand::Notice(const std::string& text, const std::string& title, NoticeKind kind) {
  FlushDiagnostics();
  ui_.MessageBox(text, title, kind == NoticeKind::kInformation ? BoxStyle::kInformation : BoxStyle::kExclamation);
}

void ConvertCommand::Fault(const std::string& text, const std::string& title) {
  FlushDiagnostics();
  // Only the plain batch mode is left. Unlike Refuse, a quiet batch run does not return early
  // here, and neither outcome_ nor ErrorMessage is set.
  if (state_.BatchMode == BatchKind::kBatch) LeaveBatchMode(state_, window_, ui_);
  ui_.MessageBox(text, title, BoxStyle::kExclamation);
}

void ConvertCommand::Diagnostic(const std::string& line) {
  // A receiver gets the bare line at once, without the "Trevo: " prefix, and nothing is held for
  // it.
  if (Diagnostics) {
    Diagnostics(line);
    return;
  }
  // One write for many lines: standard error is not buffered, and a write
  // for each of a million points' lines was most of a -V job's time.
  constexpr std::size_t kHeld = 64 * 1024;
  heldLines_ += "Trevo: ";
  heldLines_ += line;
  heldLines_ += '\n';
  // Tested after the whole line is added, so the text can pass 65536 bytes by part of a line, but
  // a flush does not cut a line in two.
  if (heldLines_.size() >= kHeld) FlushDiagnostics();
}

void ConvertCommand::FlushDiagnostics() {
  if (heldLines_.empty()) return;
  std::fwrite(heldLines_.data(), 1, heldLines_.size(), stderr);
  std::fflush(stderr);
  heldLines_.clear();
}

// Writes out lines that were held after the last flush and would otherwise be lost with the
// string.
ConvertCommand::~ConvertCommand() { FlushDiagnostics(); }

void ConvertCommand::Busy(bool busy) { ui_.SetBusy(busy); }

void ConvertCommand::Progress(int pointsConverted, int percentRead) {
  ui_.JobProgress(pointsConverted, percentRead);
}

bool ConvertCommand::StopWanted() { return ui_.JobCancelled(); }

bool ConvertCommand::ClosingProgram() { return ui_.ClosingProgram(); }

void ConvertCommand::FactorsShown(bool on, double distortionLimit) {
  // The columns follow the user's kept choice, while the on argument governs only the distortion
  // warnings.
  results_.Grid.ShowFactors(state_.FactorColumns);
  results_.Grid.SetWarnings(on, distortionLimit);
}

void ConvertCommand::NextNumber(int32_t next) { window_.tPNo.SetText(std::to_string(next)); }

void ConvertCommand::PointShown(const PointRecord& point) { results_.Grid.AddGridRow(gridRow_, point, state_.Job); }

bool ConvertCommand::InversesShown() {
  // The columns are set for the current job before the grid is asked whether they are shown.
  results_.Grid.SetInverseColumns(InverseColumnsFor(state_.Job));
  return results_.Grid.InversesShown();
}

void ConvertCommand::LineShown(const LineResult& line) { results_.Grid.SetNextInverse(InverseCells(line)); }

void ConvertCommand::TraverseEnded(const TraverseTotals& /*totals*/, const std::vector<std::string>& text) {
  results_.Traverse = text;
}

FailedPointChoice ConvertCommand::PointFailed(const std::string& text, const std::string& title, bool more) {
  FlushDiagnostics();
  // Translates the window's answer into the job's own type, which keeps the job free of the user
  // interface's types. Going on is also the result for a value no case names.
  switch (ui_.PointFailed(text, title, more)) {
    case PointFailureChoice::kConvertRest:
      return FailedPointChoice::kConvertRest;
    case PointFailureChoice::kStop:
      return FailedPointChoice::kStop;
    case PointFailureChoice::kGoOn:
      break;
  }
  return FailedPointChoice::kGoOn;
}

bool ConvertCommand::NextTypedPoint(PointRecord& point) {
  FlushDiagnostics();
  // Reads the flag and clears it in one step, so the values of a failed point are kept for one
  // correction and the next entry starts without it.
  entry_.Open(state_.Job, std::exchange(typedFailed_, false));
  // The job may have marked the program busy, which would be wrong while it waits for typing.
  ui_.SetBusy(false);
  ui_.ShowModal(ModalWindow::kKeyboardEntry, &entry_);
  // Done, or the window closed another way (or there are no windows at all).
  if (!ui_.HasWindows() || entry_.DoneFlag == 1 || !entry_.Converted) return false;
  // Reached only with a converted entry; on a false return the caller's point is left untouched.
  entry_.CopyTo(point);
  return true;
}

void ConvertCommand::TypedPointConverted() {
  FlushDiagnostics();
  results_.Open(state_.Job);
  results_.Visible = true;
  ui_.ShowModal(ModalWindow::kResultGrid, &results_);
  // Visible is kept by hand around the modal call. The window is not unloaded here; JobResults
  // does that when the job ends.
  results_.Visible = false;
}

void ConvertCommand::TypedPointFailed(const std::string& why) {
  FlushDiagnostics();
  // Remembered until NextTypedPoint opens the entry window again.
  typedFailed_ = true;
  ui_.MessageBox(why, "TrevoX Conversion Error", BoxStyle::kOkOnly);
}

Printer* ConvertCommand::ReportPrinter() { return ui_.ReportPrinter(); }

void ConvertCommand::JobResults(bool show, const std::string& note, const NotConvertedList& notConverted) {
  FlushDiagnostics();
  if (show) {
    results_.Open(state_.Job);
    results_.Note = note;
    results_.NotConverted = notConverted;
    results_.Visible = true;
    ui_.ShowModal(ModalWindow::kResultGrid, &results_);
  }
  // Outside the condition, so the grid is also emptied by a job whose results are not shown, and
  // only after the modal window has returned.
  results_.Unload();
}

void ConvertCommand::SourceSystemFound(int16_t code, bool meters) {
  (meters ? window_.btnSourceMetric : window_.btnSourceEnglish).SetValue(true);
  // The finding goes into the window, not straight into the job: code 12 in meters is written as
  // "12M", and in feet as "12".
  window_.txtSourceProjection.SetText(PlainInteger(code) + (meters ? "M" : ""));
}

}  // namespace trevo
