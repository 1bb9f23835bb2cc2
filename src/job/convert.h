#pragma once
// The conversion job: the run of a checked job over its files (or the
// typed points) and the pass of every point through the engine. It knows no
// window: what it tells and asks goes through JobEvents (job/events.h). The
// desktop's Convert button and the unattended run both check the job and
// hand it here (app/convertcommand.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/datetime.h"
#include "core/state.h"
#include "core/targetfile.h"
#include "core/textfile.h"
#include "engine/engine.h"
#include "formats/delimited/definitions.h"
#include "job/events.h"
#include "job/formats.h"
#include "job/joblines.h"
#include "output/notconverted.h"
#include "output/report.h"

namespace trevo {

// A latitude or longitude that the lat/long form ('S' packed degrees,
// minutes and seconds, 'M' packed degrees and minutes) reads with minutes or
// seconds of 60 or more.
bool ReadsAsMinutesOrSecondsOf60(double value, char form);

// The height a point's elevation factor is taken at, in the source's length
// units: its ellipsoid height when it has one (not 0), else its elevation
// plus its geoid height, which is the elevation alone without a geoid height.
double FactorHeight(const PointRecord& point, double sourceElevation);

// Converts point through transform: its target coordinates, elevation,
// theta and factors when it converts (status 0 or less); untouched
// otherwise. Returns the engine's status.
int16_t ConvertPoint(const PointTransform& transform, PointRecord& point);

class ConvertJob {
 public:
  ConvertJob(AppState& state, DelimitedDefinitions& definitions, JobEvents& events);

  // Before a job is checked: nothing run, nothing converted.
  void Prepare();
  // Runs the checked job of state.Job; adjustmentSuffix is the tag line's
  // NAD83 adjustment.
  void Run(const std::string& adjustmentSuffix);
  // The whole-file jobs of the database sources 8, 9 and 10, checked.
  void RunDatabaseJob();
  // The result grid's factor columns were switched while a job may run.
  void FactorColumnsChanged();
  // The threads a file job converts on.
  unsigned ThreadCount() const;

  // The clock of the report's "Conversion Date" line (tests fix it).
  ConversionReport::Clock Clock = &LocalTime::Now;

  JobOutcome LastOutcome() const { return outcome_; }
  // Points written by the last job.
  int PointsConverted() const { return converted_; }

 private:
  // The run from the opening of the files to the end of the job.
  void RunFiles(const std::string& adjustmentSuffix);
  // The next map sheet of a geodetic CSV job, opened with its header read and
  // the target's opening lines written; false when there is none (or it
  // cannot be read).
  bool NextGeodeticSheet();
  bool OpenTarget(const std::string& adjustmentSuffix);
  void OpenReportFile();
  bool OpenSource();
  // The points of the source (or the typed ones) through the pipeline
  // (stages.cpp); false when the job was stopped before the end of its
  // source.
  class Stages;
  bool PointLoop();
  // The job's conversion for typed points, with the factors when the job
  // works them out.
  const PointTransform& OnePointTransform();
  // Whether the job's factors are switched on (a grid column, a field of the
  // target layout, or -V), told to the grid and the report.
  void SetUpFactors();
  // "-V": the point's factors, and its warning, on standard error; made
  // is what FactorLinesInto made of it ahead, when it was.
  void TellFactors(const PointRecord& point, const std::string* made = nullptr);
  // Whether -V tells each point's factors.
  bool FactorsTold() const;
  // The point's -V lines appended to lines, each after its length (four
  // bytes), for TellLines: a converting thread makes them.
  void FactorLinesInto(const PointRecord& point, std::string& lines) const;
  // Lines FactorLinesInto made, on standard error in their order.
  void TellLines(std::string_view lines);
  // A point without a number gets the next one (unless blanks are allowed).
  void NumberPoint(PointRecord& point);
  bool NeedsNumber(const PointRecord& point) const;
  // The number after number by the job's increment; none past the end of
  // the range (the Next box then stays where it is).
  std::optional<int32_t> NumberAfter(int32_t number) const;
  // The Next box moves on past the number a point was given.
  void NextNumberUsed();
  // In order: a converted point whose target lines were made ahead
  // is written (with what it owes to the points before it), told and
  // counted. False when the target cannot be written (the job ends).
  bool WriteMadeAhead(PointRecord& point, int64_t line, std::string& lines, WriteResult written,
                      std::string_view reportText = {}, const std::string* factorLines = nullptr);
  // The job ends on a write error of its target.
  void TargetNotWritten();
  // In order: the target lines of count plain points (converted,
  // numbered, nothing to tell) made on a thread, written in one piece when the
  // job shows nothing of each point; what writing them one by one would do.
  bool PiecesWanted() const;
  // told and toldEnds: the points' -V lines, when there are any.
  bool WritePlainPoints(const std::string& lines, const std::vector<std::size_t>& ends,
                        const std::string& told = {}, const std::vector<std::size_t>& toldEnds = {});
  // A record of the source that gave no written point: counted, and told on
  // standard error in batch mode or, when askUser, to the user, who may stop
  // the job.
  void PointNotWritten(const PointRecord& point, int64_t line, const std::string& reason, bool askUser);
  // A point written to the target: counted, told (-V), shown and added to
  // the report.
  // reportText: its report lines when they were made ahead on a thread.
  // factorLines: its -V lines when they were made ahead.
  void PointWritten(const PointRecord& point, bool fromFile, std::string_view reportText = {},
                    const std::string* factorLines = nullptr);
  // What the report says of a point besides its values: what its writer
  // changed, and for a geodetic CSV station outside its zone, that.
  std::string ReportNoteOf(const PointRecord& point, const std::string& writerNote, bool fromFile) const;
  // With the grid's inverses on: the line to a shown point from the one
  // shown before it, told to the grid and added to the traverse's totals.
  void TellLine(const PointRecord& point);
  // A geodetic CSV station's latitude and longitude (as its point takes
  // them) outside the zone of the job's target system, csvArea_.
  bool OutsideCsvZone(double latitude, double longitude) const;
  // A point the engine refused with status: its text, the lat/long
  // hint's count, and what the user is told.
  void EngineRefused(const PointRecord& point, int64_t line, int16_t status, double sourceY, double sourceX);
  // "line 12, point 105 \"NAME\"" for a point of the source.
  static std::string PointLabel(const PointRecord& point, int64_t line);
  // "3 of 1,000 points were not converted." (empty when none was lost),
  // with the lat/long hint when there is one.
  std::string NotConvertedText() const;
  // Whether the points the engine refused convert under another lat/long
  // form: "check the Lat/Lon form: 5 of them convert as Deg Min Sec"; ""
  // when none does. Tried once the points have all been read.
  std::string LatLonHint() const;
  void EndJob();
  void CloseAll();
  // A file fault that ends the job: told to the user (or kept in
  // ErrorMessage in a quiet run).
  void FileFault(const std::string& text, const std::string& title);
  // A fault during the loop: the loop stops, and the end of the job tells it
  // together with what became of the target.
  void StopWithFault(const std::string& text, const std::string& title, bool keepWritten);
  void StopWithFault(const JobFault& fault);
  // The source could not be read on (an I/O error mid-file).
  void SourceReadFault();
  // What became of the target of a job that did not complete, and where its
  // points are (partial, when they were kept).
  std::string TargetNote(const std::string& partial) const;
  // After a failed write the target ends at its last whole record: the
  // counts are of the points it holds.
  void CountOnlyWhatReachedTheTarget();
  // One line for standard error (batch mode).
  void Diagnostic(const std::string& line);
  // A GIS target's system and a GIS source's check of its own.
  void SetUpGisFiles();
  std::optional<JobFault> CheckGisSystem(const std::string& wkt);
  // Why the target could not be written: the file's error, else the writer's.
  std::string WriteFailure();
  TextWriter& Out() { return target_.Writer(); }
  TextWriter* PassThrough() { return target_.IsOpen() ? &target_.Writer() : nullptr; }
  // What the job's readers and writers read of the program state.
  FormatJob ForFormats() const { return {state_.Job, state_.StartDate, state_.StartTime, state_.GeodeticCsv}; }

  AppState& state_;
  DelimitedDefinitions& definitions_;
  JobEvents& events_;

  // One job's values.
  bool running_ = false;
  std::unique_ptr<SourceReader> reader_;
  std::unique_ptr<TargetWriter> writer_;
  // The job's record: the point typed last, or the reader's record once the
  // stages are done with a source (what the per-point reset leaves of it goes
  // on to the next sheet and the next job).
  Record record_;
  TextReader source_;
  AtomicTarget target_;
  JobLock targetLock_;
  JobLock reportLock_;
  std::unique_ptr<ConversionReport> report_;
  std::unique_ptr<PointTransform> onePoint_;
  bool onePointFactors_ = false;  // onePoint_ works out the factors
  bool printing_ = false;
  std::optional<JobFault> fault_;  // what ended the loop early
  bool targetExisted_ = false;     // a target file was there before the job
  bool stopped_ = false;           // the user stopped the job
  int failures_ = 0;               // boxes shown for points not converted
  bool boxesOff_ = false;          // the user chose to convert the rest without boxes
  // The source latitudes and longitudes the engine refused (the first
  // kFormTries), tried under the other lat/long forms at the end.
  static constexpr std::size_t kFormTries = 1000;
  std::vector<std::pair<double, double>> refusedAngles_;
  int64_t refusedCount_ = 0;
  std::string toldLine_;           // a -V line made ahead, on its way to standard error
  std::string latLonHint_;         // LatLonHint's, once the job has ended
  NotConvertedList notConverted_;  // the points not converted, for the grid and the report
  JobOutcome outcome_ = JobOutcome::kNotRun;
  int converted_ = 0;
  bool factorsOn_ = false;      // factors switched on for this job
  bool factorsWanted_ = false;  // the engine works them out (factorsOn_, or a keyboard job)
  std::optional<ProjectionArea> csvArea_;  // the target's zone, for a geodetic CSV job
  // The lines between the shown points, when the grid shows them.
  std::unique_ptr<JobLines> lines_;
  std::optional<TraverseTotals> traverse_;
  bool anyStation_ = false;               // a point was shown before
  std::optional<LineStation> lastStation_;  // its station (none: outside the system)
  std::string lastName_;
};

}  // namespace trevo
