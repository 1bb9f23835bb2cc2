#pragma once
// Convert: the check of the job the main window describes, the run over its
// files and the pass of every point through the engine. Both the window's
// Convert button and the unattended run come here.

#include <cstdint>
#include <memory>
#include <string>

#include "core/datetime.h"
#include "core/state.h"
#include "core/textfile.h"
#include "formats/delimited/definitions.h"
#include "job/formats.h"
#include "output/report.h"
#include "ui/editor/frmTrevoComDel.h"
#include "ui/frmtrevo.h"
#include "ui/frmtrevodelorme.h"
#include "ui/frmtrevomaptech.h"
#include "ui/keyboard/frmTrevoInput.h"
#include "ui/results/frmTrevoOutput.h"
#include "ui/ui.h"

namespace trevo {

class ConvertJob {
 public:
  ConvertJob(AppState& state, frmTrevo& window, Ui& ui, DelimitedDefinitions& definitions);

  // The Convert button's handler. A second press while a job runs is ignored.
  void cmdExecute_Click();

  // The windows the job opens; they live as long as the program.
  frmTrevoInput& EntryWindow() { return entry_; }
  frmTrevoOutput& ResultWindow() { return results_; }

  // The clock of the report's "Conversion Date" line (tests fix it).
  ConversionReport::Clock Clock = &LocalTime::Now;

  // How the last job ended, for the callers that want to know.
  enum class Outcome { kNotRun, kRefused, kEndedQuietly, kFailed, kCancelled, kCompleted };
  Outcome LastOutcome() const { return outcome_; }
  // Points written by the last job.
  int PointsConverted() const { return converted_; }

 private:
  // Validation: false when the job is not to run.
  bool ValidateJob(std::string& adjustmentSuffix);
  void ReadSettingsFromWindow(std::string& adjustmentSuffix);
  // The job is refused with text (ErrorMessage, then a box by batch mode).
  void Refuse(const std::string& text, const std::string& title, BoxStyle style);

  // The run of a validated job.
  void RunJob(const std::string& adjustmentSuffix);
  bool ResolveUserProjects();
  bool RunPreparationDialogs();
  bool OpenTarget(const std::string& adjustmentSuffix);
  void OpenReportFile();
  bool OpenSource();
  // False when the user closed the program during the loop.
  bool PointLoop();
  enum class Pass { kGoOn, kStop };
  Pass OnePass();
  bool ReadKeyboardPoint();
  void NumberPoint();
  void EndJob(bool wroteAll, bool cancelled);
  void CloseAll();
  // A file fault during the run: its box (or ErrorMessage in batch mode).
  void FileFault(const std::string& text, const std::string& title);
  // The source could not be read on (an I/O error mid-file).
  void SourceReadFault();

  AppState& state_;
  frmTrevo& window_;
  Ui& ui_;
  DelimitedDefinitions& definitions_;
  frmTrevoInput entry_;
  frmTrevoOutput results_;
  frmTrevoComDel editor_;
  frmTrevoDelorme delorme_;
  frmTrevoMaptech maptech_;

  // One job's values.
  bool running_ = false;
  std::unique_ptr<SourceReader> reader_;
  std::unique_ptr<TargetWriter> writer_;
  TextReader source_;
  TextWriter target_;
  std::unique_ptr<ConversionReport> report_;
  bool printing_ = false;
  int32_t gridRow_ = -1;
  bool writeFailed_ = false;
  bool readFailed_ = false;
  Outcome outcome_ = Outcome::kNotRun;
  int converted_ = 0;
};

}  // namespace trevo
