#pragma once
// The Convert command: reads the job the main window describes (which the
// command line has filled in for an unattended run), checks it, runs the
// dialogs that prepare it, and hands it to the job (job/convert.h). What the
// job tells on the way is shown here: boxes, the result grid, the keyboard
// entry window, or lines on standard error.

#include <functional>
#include <string>

#include "core/state.h"
#include "formats/delimited/definitions.h"
#include "job/checks.h"
#include "job/convert.h"
#include "job/events.h"
#include "ui/frmtrevo.h"
#include "ui/frmtrevocomdel.h"
#include "ui/frmtrevodelorme.h"
#include "ui/frmtrevoinput.h"
#include "ui/frmtrevomaptech.h"
#include "ui/frmtrevoinverse.h"
#include "ui/frmtrevooutput.h"
#include "ui/frmtrevowaypointname.h"
#include "ui/ui.h"

namespace trevo {

class ConvertCommand : private JobEvents {
 public:
  ConvertCommand(AppState& state, frmTrevo& window, Ui& ui, DelimitedDefinitions& definitions);

  // The Convert button's handler. A second press while a job runs is ignored.
  void cmdExecute_Click();

  // The windows the job opens; they live as long as the program.
  frmTrevoInput& EntryWindow() { return entry_; }
  frmTrevoOutput& ResultWindow() { return results_; }
  frmTrevoWaypointName& WaypointNameWindow() { return waypointName_; }
  frmTrevoInverse& InverseWindow() { return inverse_; }

  // The "Inverse / Forward" window for the job the main window holds.
  void OpenInverseWindow();

  // The clock of the report's "Conversion Date" line (tests fix it).
  ConversionReport::Clock Clock = &LocalTime::Now;

  // How the last job ended, for the callers that want to know.
  using Outcome = JobOutcome;
  Outcome LastOutcome() const { return outcome_; }
  // Points written by the last job.
  int PointsConverted() const { return job_.PointsConverted(); }

  // Where the unattended run's lines go (one line a call, without its line
  // end); standard error when not set.
  std::function<void(const std::string&)> Diagnostics;

  // The lines held for standard error, written out. They are held while a
  // job runs (a -V job has one or two a point) and go out in their order
  // before anything else is shown or written there, and when the job ends.
  void FlushDiagnostics();
  ~ConvertCommand() override;

 private:
  // The settings of the job from the window, into state.Job.
  void ReadSettingsFromWindow(std::string& adjustmentSuffix);
  // False when the job is not to run (refused, ended quietly, or a
  // database job that has already run).
  bool ValidateJob(std::string& adjustmentSuffix);
  // The refusals that protect the files: the target is not the source, and
  // the report is neither.
  bool CheckFileConflicts(const std::string& targetFile);
  // The checks and choices after validation, just before the job runs:
  // the engine, user-defined projects, the preparation dialogs, the target's
  // name. False when the job is not to run.
  bool PrepareRun();
  bool ResolveUserProjects();
  bool RunPreparationDialogs();
  // The database sources' job, checked.
  void RunDatabaseJob();
  // The job is refused with text (ErrorMessage, then a box by batch mode).
  void Refuse(const std::string& text, const std::string& title, BoxStyle style);
  // The same for a refusal of the job's rules; false.
  bool Refuse(const JobRefusal& refusal);

  // JobEvents
  void Notice(const std::string& text, const std::string& title, NoticeKind kind) override;
  void Fault(const std::string& text, const std::string& title) override;
  void Diagnostic(const std::string& line) override;
  void Busy(bool busy) override;
  void Progress(int pointsConverted, int percentRead) override;
  bool StopWanted() override;
  bool ClosingProgram() override;
  void FactorsShown(bool on, double distortionLimit) override;
  void NextNumber(int32_t next) override;
  void PointShown(const PointRecord& point) override;
  bool InversesShown() override;
  void LineShown(const LineResult& line) override;
  void TraverseEnded(const TraverseTotals& totals, const std::vector<std::string>& text) override;
  // The inverse window for job, opened with what it says when it cannot be.
  void ShowInverse(const JobSettings& job, const PointRecord* first, const PointRecord* second);
  FailedPointChoice PointFailed(const std::string& text, const std::string& title, bool more) override;
  bool NextTypedPoint(PointRecord& point) override;
  void TypedPointConverted() override;
  void TypedPointFailed(const std::string& why) override;
  Printer* ReportPrinter() override;
  void JobResults(bool show, const std::string& note, const NotConvertedList& notConverted) override;
  void SourceSystemFound(int16_t code, bool meters) override;

  AppState& state_;
  frmTrevo& window_;
  Ui& ui_;
  DelimitedDefinitions& definitions_;
  frmTrevoInput entry_;
  frmTrevoOutput results_;
  frmTrevoInverse inverse_;
  frmTrevoComDel editor_;
  frmTrevoDelorme delorme_;
  frmTrevoMaptech maptech_;
  frmTrevoWaypointName waypointName_;
  ConvertJob job_;
  bool running_ = false;
  int32_t gridRow_ = -1;
  bool typedFailed_ = false;  // the point typed last did not convert: its values stay for correction
  std::string heldLines_;     // for standard error, not yet written
  Outcome outcome_ = Outcome::kNotRun;
};

}  // namespace trevo
