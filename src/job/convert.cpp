#include "job/convert.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <filesystem>
#include <limits>

#include "core/numbers.h"
#include "core/stopsignal.h"
#include "engine/angles.h"
#include "engine/engine.h"
#include "output/valuetexts.h"
#include "geodb/batchjobs.h"
#include "geodb/csvsource.h"
#include "formats/gis/gisfiles.h"

namespace trevo {
namespace {

constexpr char kTargetNotChanged[] = "The target file was not changed.";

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

}  // namespace

bool ReadsAsMinutesOrSecondsOf60(double value, char form) {
  return (form == 'S' || form == 'M') && std::isfinite(value) && !engine::AngleFromForm(value, form).has_value();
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
  // The geoid and ellipsoid heights are lengths in the job's units like the
  // elevation (0 stays 0: none).
  point.GeoidHeight = transform.Length(point.GeoidHeight);
  point.EllipsoidHeight = transform.Length(point.EllipsoidHeight);
  point.ThetaAngle = std::move(c.Theta);
  point.Factors = c.Factors;
  return c.Status;
}

ConvertJob::ConvertJob(AppState& state, DelimitedDefinitions& definitions, JobEvents& events)
    : state_(state), definitions_(definitions), events_(events) {}

void ConvertJob::FactorColumnsChanged() {
  if (running_) SetUpFactors();
}

void ConvertJob::SetUpFactors() {
  const JobSettings& job = state_.Job;
  const bool grid = job.ReportsOn && state_.BatchMode == BatchKind::kInteractive && state_.FactorColumns;
  const bool layout = (job.TargetFormat == kTgtDelimited || job.TargetFormat == kTgtSpreadsheet) && ListsFactors(definitions_.ActiveOutput.FieldList);
  const bool verbose = state_.FactorsVerbose && state_.BatchMode != BatchKind::kInteractive;
  factorsOn_ = grid || layout || verbose;
  // A keyboard point costs nothing: its factors are there for the box.
  factorsWanted_ = factorsOn_ || job.SourceFormat == kSrcKeyboard;
  events_.FactorsShown(factorsOn_, state_.DistortionLimit);
  if (report_) report_->SetDistortionWarnings(factorsOn_, state_.DistortionLimit);
}

bool ConvertJob::FactorsTold() const {
  return state_.FactorsVerbose && state_.BatchMode != BatchKind::kInteractive;
}

void ConvertJob::FactorLinesInto(const PointRecord& point, std::string& lines) const {
  if (!point.Factors.Plane) return;
  const std::string number = Trim(point.PointNumber);
  const auto line = [&lines](std::initializer_list<std::string_view> parts) {
    uint32_t size = 0;
    for (const std::string_view part : parts) size += static_cast<uint32_t>(part.size());
    char head[sizeof size];
    std::memcpy(head, &size, sizeof size);
    lines.append(head, sizeof head);
    for (const std::string_view part : parts) lines += part;
  };
  line({"Factors: ", number, ", ", FactorText(point.Factors.GridScale), ", ", FactorText(point.Factors.Combined)});
  if (point.Factors.Distorted(state_.DistortionLimit))
    line({"Distortion: ", number, ", ", std::string_view(DistortionText(point.Factors, state_.DistortionLimit)).substr(12)});
}

void ConvertJob::TellLines(std::string_view lines) {
  while (lines.size() >= sizeof(uint32_t)) {
    uint32_t size = 0;
    std::memcpy(&size, lines.data(), sizeof size);
    lines.remove_prefix(sizeof size);
    toldLine_.assign(lines.substr(0, size));
    lines.remove_prefix(std::min<std::size_t>(size, lines.size()));
    Diagnostic(toldLine_);
  }
}

void ConvertJob::TellFactors(const PointRecord& point, const std::string* made) {
  if (!FactorsTold()) return;
  if (made) return TellLines(*made);
  toldLine_.clear();
  FactorLinesInto(point, toldLine_);
  const std::string lines = std::move(toldLine_);
  TellLines(lines);
}

void ConvertJob::Prepare() {
  outcome_ = JobOutcome::kNotRun;
  converted_ = 0;
  state_.LastJob = JobSummary{};
}

// ---------------------------------------------------------------------------
// The run

void ConvertJob::FileFault(const std::string& text, const std::string& title) {
  outcome_ = JobOutcome::kFailed;
  state_.ErrorMessage = text;
  if (state_.BatchMode == BatchKind::kQuietBatch) return;
  events_.Fault(text, title);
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
  // A GIS target keeps the tag in its layer's description.
  const std::string tag = ProjectionTagLine(job, adjustmentSuffix);
  if (!(writer_ && writer_->TakeTagLine(tag)) && !Out().WriteLine(tag)) {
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
  if (job.SourceFormat == kSrcGeodeticCsv) {
    const GeodeticCsvSettings& csv = state_.GeodeticCsv;
    options.SourceFiles.assign(csv.SheetFiles.begin(), csv.SheetFiles.begin() + csv.SheetCount);
  }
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
  if (!failure.empty() && state_.BatchMode == BatchKind::kInteractive)
    events_.Notice(failure, kReportFileErrorTitle, NoticeKind::kWarning);
  if (job.PrintReport && state_.BatchMode == BatchKind::kInteractive) {
    Printer* printer = events_.ReportPrinter();
    const std::string printFailure =
        printer ? report_->StartPrintout(*printer)
                : "The report cannot be printed: no printer available.\r\nThe conversion goes on without the printout.";
    if (!printFailure.empty()) {
      events_.Notice(printFailure, kPrinterErrorTitle, NoticeKind::kWarning);
    } else {
      printing_ = true;
    }
  }
}

void ConvertJob::Run(const std::string& adjustmentSuffix) {
  JobSettings& job = state_.Job;
  running_ = true;
  // The job's state, afresh.
  fault_.reset();
  failures_ = 0;
  boxesOff_ = false;
  stopped_ = false;
  refusedAngles_.clear();
  refusedCount_ = 0;
  latLonHint_.clear();
  notConverted_.Clear();
  state_.LastJob = JobSummary{};
  record_.Point.Elevation = 0;
  record_.Handed = Handover{};
  reader_ = MakeSourceReader(job.SourceFormat, ForFormats(), definitions_);
  writer_ = MakeTargetWriter(job.TargetFormat, ForFormats(), definitions_);
  // The stations of a geodetic CSV job are checked against the zone they
  // are converted to: a station whose county zone text is right and whose
  // position is not would be written in a system that is not its own.
  csvArea_.reset();
  if (job.SourceFormat == kSrcGeodeticCsv && state_.Engine) {
    csvArea_ = state_.Engine->AreaOf(job.TargetProjection);
    auto* csvReader = dynamic_cast<GeodeticCsvReader*>(reader_.get());
    if (csvArea_ && csvReader)
      csvReader->CheckZone([this](double latitude, double longitude) { return OutsideCsvZone(latitude, longitude); });
  }
  // The grid's traverse: worked out only when its inverses are on.
  lines_.reset();
  traverse_.reset();
  anyStation_ = false;
  lastStation_.reset();
  if (job.ReportsOn && state_.BatchMode == BatchKind::kInteractive && state_.Engine && events_.InversesShown()) {
    std::string why;
    lines_ = JobLines::Make(*state_.Engine, job, why);
    if (lines_) traverse_.emplace(lines_->Reduction().System());
  }
  SetUpGisFiles();
  RunFiles(adjustmentSuffix);
  running_ = false;
}

void ConvertJob::SetUpGisFiles() {
  const JobSettings& job = state_.Job;
  if (!state_.Engine) return;
  if (auto* writer = dynamic_cast<GisWriter*>(writer_.get())) {
    std::string why;
    if (const std::optional<FileCrs> crs = state_.Engine->FileCrsOf(job.TargetProjectionText, why)) {
      writer->SetSystem({crs->Epsg, job.TargetFormat == kTgtGeoPackage ? crs->Wkt1 : crs->EsriWkt});
    } else {
      writer->SetSystemFault("its coordinate system cannot be written: " + why);
    }
    // The convergence and factors go in when the job shows them (SetUpFactors).
    const bool grid = job.ReportsOn && state_.BatchMode == BatchKind::kInteractive && state_.FactorColumns;
    writer->ShowFactors(grid || (state_.FactorsVerbose && state_.BatchMode != BatchKind::kInteractive));
  }
  if (auto* reader = dynamic_cast<GisReader*>(reader_.get()))
    reader->CheckSystem([this](const std::string& wkt, const std::string&) { return CheckGisSystem(wkt); });
}

std::optional<JobFault> ConvertJob::CheckGisSystem(const std::string& wkt) {
  const JobSettings& job = state_.Job;
  const std::string file = Quoted(job.SourceFile);
  // A file without a system is taken to be in the one chosen.
  if (wkt.empty()) {
    const std::string note = "The source file " + file + " does not say which coordinate system it is in: it is read as "
                             "source projection " + Trim(job.SourceProjectionText) + ".";
    if (state_.BatchMode == BatchKind::kInteractive) {
      events_.Notice(note, "Source File", NoticeKind::kInformation);
    } else {
      Diagnostic(note);
    }
    return std::nullopt;
  }
  std::string error;
  const std::optional<Engine::FileCrsMatch> match = state_.Engine->MatchFileCrs(wkt, job.SourceProjectionText, error);
  if (!match) return JobFault{"The source file " + file + " cannot be read: " + error + ".", "Source File"};
  if (match->Same) return std::nullopt;
  std::string text = "The file's coordinates are in " + (match->FileName.empty() ? "another system" : match->FileName);
  if (match->Match.empty()) {
    text += ", which is none of Trevo's coordinate systems: the file cannot be read.";
  } else {
    const bool meters = match->Match.back() == 'M';
    const std::string code = meters ? match->Match.substr(0, match->Match.size() - 1) : match->Match;
    text += "; choose source projection " + code + " (" + match->MatchName + ")";
    if (state_.BatchMode != BatchKind::kInteractive) {
      text += ": -SP" + std::to_string(std::stoi(code) + 1) + (meters ? " -SUM" : " -SUE") + ".";
    } else {
      text += ". It is chosen now: press Convert to read the file in it.";
      events_.SourceSystemFound(static_cast<int16_t>(std::stoi(code)), meters);
    }
  }
  return JobFault{text, "Source File"};
}

void ConvertJob::RunFiles(const std::string& adjustmentSuffix) {
  JobSettings& job = state_.Job;
  // The target file.
  if (job.TargetFormat != kTgtScreen) {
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
    StopWithFault("The target file " + Quoted(job.TargetFile) + " cannot be written: " + WriteFailure() + ".",
                  "Target File", false);
  }

  // The points.
  events_.Busy(true);
  if (!fault_ && !PointLoop()) stopped_ = true;
  // The further sheets of a geodetic CSV job.
  while (!fault_ && !stopped_ && NextGeodeticSheet()) {
    if (!PointLoop()) stopped_ = true;
  }
  if (job.SourceFormat == kSrcGeodeticCsv && state_.BatchMode == BatchKind::kInteractive && !fault_) {
    const std::string summary = reader_ ? reader_->EndNote() : std::string();
    if (!summary.empty()) events_.Notice(summary, "Geodetic CSV Source", NoticeKind::kInformation);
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
    StopWithFault("The target file " + Quoted(job.TargetFile) + " cannot be written: " + WriteFailure() + ".",
                  "Target File", false);
    return false;
  }
  return true;
}

void ConvertJob::RunDatabaseJob() {
  const JobSettings& job = state_.Job;
  const int src = job.SourceFormat;
  const DumpJob which = src == kSrcGeodeticsSpecial ? DumpJob::kGeodeticsSpecial
                        : src == kSrcRbtBatch       ? DumpJob::kRbt
                                                    : DumpJob::kDwl;
  events_.Busy(true);
  const DumpJobResult result =
      RunDumpJob(which, *state_.Engine, job.SourceFile, job.TargetFile, job.TargetUnitsLetter, job.Accuracy,
                 ThreadCount());
  events_.Busy(false);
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
  outcome_ = JobOutcome::kCompleted;
  if (state_.BatchMode != BatchKind::kInteractive) return;
  const std::string summary = DumpJobSummary(result);
  if (!summary.empty()) events_.Notice(summary, "Lines Not Converted", NoticeKind::kWarning);
  events_.Notice(DumpJobFinishedText(which), "Finished", NoticeKind::kInformation);
}

const PointTransform& ConvertJob::OnePointTransform() {
  const JobSettings& job = state_.Job;
  // Made for every typed point: between two of them the user may choose a
  // project anew (and switch the result window's factor columns).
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
    events_.NextNumber(job.NextPointNumber);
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
  notConverted_.Add({line, Trim(point.PointNumber), Trim(point.PointName), Trim(reason)});
  if (!askUser || boxesOff_) return;
  ++failures_;
  // The count beside the box is the points written before this one.
  events_.Progress(converted_, -1);
  std::string label = PointLabel(point, line);
  label[0] = 'L';
  const FailedPointChoice choice =
      events_.PointFailed(label + ":\r\n" + reason, "TrevoX Conversion Error", failures_ > 1);
  if (choice == FailedPointChoice::kConvertRest) boxesOff_ = true;
  if (choice == FailedPointChoice::kStop) stopped_ = true;
}

std::string ConvertJob::ReportNoteOf(const PointRecord& point, const std::string& writerNote, bool fromFile) const {
  std::string note = writerNote;
  if (fromFile && csvArea_ && OutsideCsvZone(point.SourceY, point.SourceX))
    note += (note.empty() ? "" : "; ") + std::string("outside its zone");
  return note;
}

void ConvertJob::TellLine(const PointRecord& point) {
  if (!lines_) return;
  std::string why;
  std::optional<LineStation> here = lines_->StationOf(point, why);
  const std::string name = StationName(point);
  if (anyStation_) {
    LineResult line;
    if (!lastStation_) {
      line.Error = "the point before lies outside the system";
    } else if (!here) {
      line.Error = why;
    } else {
      line = lines_->Reduction().Inverse(*lastStation_, *here);
    }
    if (line) {
      traverse_->Add(lastName_, name, *line.Line);
    } else {
      traverse_->Missed(lastName_, name);
    }
    events_.LineShown(line);
  }
  anyStation_ = true;
  lastStation_ = std::move(here);
  lastName_ = name;
}

void ConvertJob::PointWritten(const PointRecord& point, bool fromFile, std::string_view reportText,
                              const std::string* factorLines) {
  const JobSettings& job = state_.Job;
  TellFactors(point, factorLines);
  ++converted_;
  Out().Mark(converted_);  // the point's record is whole in the target
  if (fromFile) {
    ++state_.LastJob.Points;
    ++state_.LastJob.Converted;
  }
  if (!job.ReportsOn) return;
  TellLine(point);
  events_.PointShown(point);
  if (report_) {
    // Lines made ahead hold their note already: only a printout still needs it.
    const bool noteWanted = reportText.empty() || report_->Printing();
    const std::string note = noteWanted ? ReportNoteOf(point, point.WriterNote, fromFile) : std::string();
    const std::string failure = reportText.empty() ? report_->ReportPoint(point, job, note)
                                                   : report_->ReportPointText(point, job, note, reportText);
    if (!failure.empty() && state_.BatchMode == BatchKind::kInteractive)
      events_.Notice(failure, kReportFileErrorTitle, NoticeKind::kWarning);
  }
}

bool ConvertJob::OutsideCsvZone(double latitude, double longitude) const {
  if (!csvArea_) return false;
  const std::string form = ToUpper(Trim(state_.Job.AngleFormat));
  const std::optional<double> lat = engine::AngleFromForm(latitude, form.empty() ? 'S' : form[0]);
  const std::optional<double> lon = engine::AngleFromForm(longitude, form.empty() ? 'S' : form[0]);
  // An angle that is none is the engine's to refuse.
  if (!lat || !lon) return false;
  const double west = -std::fabs(*lon);
  return *lat < csvArea_->South || *lat > csvArea_->North || west < csvArea_->West || west > csvArea_->East;
}

void ConvertJob::EngineRefused(const PointRecord& point, int64_t line, int16_t status, double sourceY,
                               double sourceX) {
  const JobSettings& job = state_.Job;
  int16_t code = status;
  std::string why = state_.Engine->ErrorText(code);
  if (IsGeographic(job.SourceProjection)) {
    const char form = job.AngleFormat.empty() ? 'S' : static_cast<char>(std::toupper(job.AngleFormat[0]));
    // The engine's text alone does not say what is wrong with the number.
    if (ReadsAsMinutesOrSecondsOf60(sourceY, form) || ReadsAsMinutesOrSecondsOf60(sourceX, form))
      why = Trim(why) + " (minutes or seconds of 60 or more)";
    // Where the user chose the form, another may be the right one.
    const SourceFormatRow* source = SourceFormatAt(job.SourceFormat);
    if (source && source->LatLongForm == 0) {
      ++refusedCount_;
      if (refusedAngles_.size() < kFormTries) refusedAngles_.emplace_back(sourceY, sourceX);
    }
  }
  PointNotWritten(point, line, why, /*askUser=*/true);
}

std::string ConvertJob::NotConvertedText() const {
  const JobSummary& s = state_.LastJob;
  const int64_t lost = s.Points - s.Converted;
  if (lost <= 0) return {};
  std::string text = GroupedInteger(lost) + " of " + GroupedInteger(s.Points) +
                     (s.Points == 1 ? " point was" : " points were") + " not converted.";
  if (!latLonHint_.empty()) {
    std::string hint = latLonHint_;
    hint[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(hint[0])));
    text += " " + hint + ".";
  }
  return text;
}

std::string ConvertJob::LatLonHint() const {
  if (refusedAngles_.empty()) return {};
  const JobSettings& job = state_.Job;
  const char own = job.AngleFormat.empty() ? 'S' : static_cast<char>(std::toupper(job.AngleFormat[0]));
  struct Form {
    char Letter;
    const char* Name;  // as the main window's buttons name it
  };
  static constexpr Form kForms[] = {{'S', "Deg Min Sec"}, {'M', "Deg Min"}, {'D', "Decimal Deg"}};
  const Form* best = nullptr;
  std::size_t most = 0;
  for (const Form& form : kForms) {
    if (form.Letter == own) continue;
    std::string cannot;
    const TransformOptions options{std::string(1, form.Letter), /*Theta=*/false, /*Factors=*/false};
    const std::unique_ptr<PointTransform> transform =
        state_.Engine->CheckJob(job.SourceProjectionText, job.TargetProjectionText, options, cannot);
    if (!transform) continue;
    std::size_t converts = 0;
    for (const auto& [y, x] : refusedAngles_)
      if (transform->Convert(y, x, 0, 0).Status <= 0) ++converts;
    if (converts > most) {
      best = &form;
      most = converts;
    }
  }
  if (!best) return {};
  const std::size_t tried = refusedAngles_.size();
  std::string which;
  if (static_cast<int64_t>(tried) < refusedCount_) {
    which = GroupedInteger(static_cast<int64_t>(most)) + " of the first " +
            GroupedInteger(static_cast<int64_t>(tried)) + " refused convert";
  } else if (most == tried) {
    which = tried == 1 ? "it converts" : "they convert";
  } else {
    which = GroupedInteger(static_cast<int64_t>(most)) + " of them convert";
  }
  return "check the Lat/Lon form: " + which + " as " + best->Name;
}

void ConvertJob::EndJob() {
  JobSettings& job = state_.Job;
  const bool cancelled = stopped_;
  const bool failed = fault_.has_value();
  state_.LastJob.Stopped = cancelled;
  // The exchange formats' layouts put back.
  const SourceFormatRow* source = SourceFormatAt(job.SourceFormat);
  const TargetFormatRow* target = TargetFormatAt(job.TargetFormat);
  if ((source && source->OwnLayout) || (target && target->OwnLayout)) definitions_.ClearAfterExchangeJob(job);
  // The busy signs off.
  events_.Busy(false);
  events_.Progress(-1, -1);
  // The target: complete, it replaces the old one; a job that failed or
  // was stopped leaves the old target as it was and keeps its points beside
  // it. A fault that keeps what was written completes the file all the same.
  // A job that wrote no point leaves an existing target as it was.
  std::string targetNote;
  bool completed = !failed && !cancelled;
  bool nothingWritten = false;
  if (target_.IsOpen()) {
    const bool complete = !cancelled && (!failed || fault_->KeepWritten);
    // A writer's own failure to end the file (Finish reports the file's).
    bool closed = true;
    bool keep = true;
    if (complete && writer_ && !writer_->WriteClosing(Out())) closed = !Out().Ok() || writer_->Failure().empty();
    if (!complete && writer_ && converted_ > 0) keep = writer_->WriteUnfinished(Out());
    if (!closed) keep = false;
    bool ok = target_.Finish();
    if (!ok) CountOnlyWhatReachedTheTarget();
    ok = ok && closed;
    nothingWritten = converted_ == 0 && targetExisted_ && !target_.Temporary().empty();
    if (nothingWritten) {
      target_.Discard();
    } else if (complete && ok) {
      ok = target_.Commit();
    }
    if (complete && !ok) {
      completed = false;
      const std::string why = closed ? target_.Error() : writer_->Failure();
      StopWithFault("The target file " + Quoted(job.TargetFile) + " could not be completed" +
                        (why.empty() ? "" : ": " + why) + ".",
                    "Target File", false);
    }
    if (nothingWritten) {
      targetNote = kTargetNotChanged;
    } else if (!complete || !ok) {
      std::filesystem::path kept;
      if (converted_ > 0 && keep) kept = target_.KeepPartial();
      target_.Discard();
      targetNote = TargetNote(kept.string());
    }
  }
  targetLock_.Release();
  // Every point has been read: the engine is the job's alone again.
  latLonHint_ = LatLonHint();
  const std::string lost = NotConvertedText();
  // The report file closed, the printout ended and the result grid shown.
  if (job.ReportsOn && report_) {
    if (!notConverted_.Empty() && state_.BatchMode == BatchKind::kInteractive) {
      const std::string failure = report_->ReportNotConverted(notConverted_, job);
      if (!failure.empty()) events_.Notice(failure, kReportFileErrorTitle, NoticeKind::kWarning);
    }
    const std::string failure = report_->CloseReport();
    if (!failure.empty() && state_.BatchMode == BatchKind::kInteractive)
      events_.Notice(failure, kReportFileErrorTitle, NoticeKind::kWarning);
    if (state_.BatchMode == BatchKind::kInteractive) {
      if (printing_) report_->EndPrintout();
      const bool show = job.SourceFormat != kSrcKeyboard && completed && !events_.ClosingProgram();
      if (traverse_) events_.TraverseEnded(*traverse_, TraverseLines(*traverse_, lines_->Plane(), lines_->UnitName()));
      events_.JobResults(show, nothingWritten ? (lost.empty() ? targetNote : lost + " " + targetNote) : lost,
                         notConverted_);
    }
  }
  reportLock_.Release();
  // Finished, when no grid says it.
  if (!job.ReportsOn && state_.BatchMode == BatchKind::kInteractive && completed) {
    const std::string done = nothingWritten ? targetNote : "Output File Written";
    // Without the grid's list, the box names the first of them.
    std::string listed;
    constexpr std::size_t kBoxLines = 10;
    const std::vector<NotConvertedPoint>& points = notConverted_.Points();
    for (std::size_t i = 0; i < points.size() && i < kBoxLines; ++i) {
      PointRecord named;
      named.PointNumber = points[i].Number;
      named.PointName = points[i].Name;
      std::string label = PointLabel(named, points[i].Line);
      label[0] = 'L';
      listed += "\r\n" + label + ": " + points[i].Reason;
    }
    const int64_t more = static_cast<int64_t>(points.size()) + notConverted_.LeftOut() - static_cast<int64_t>(kBoxLines);
    if (more > 0) listed += "\r\n... and " + GroupedInteger(more) + " more";
    events_.Notice(lost.empty() ? done : done + "\r\n\r\n" + lost + listed, "Finished", NoticeKind::kInformation);
  }
  // What an unattended run tells at its end.
  if (state_.BatchMode != BatchKind::kInteractive && job.SourceFormat != kSrcKeyboard && (completed || cancelled || fault_)) {
    std::string summary = GroupedInteger(state_.LastJob.Converted) + " of " + GroupedInteger(state_.LastJob.Points) +
                          " points converted";
    if (!completed) summary += " before the job ended";
    if (!latLonHint_.empty()) summary += "; " + latLonHint_;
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
    outcome_ = JobOutcome::kCancelled;
    state_.ErrorMessage.clear();
    const std::string text = "The job was stopped before the end of the source." +
                             (targetNote.empty() ? std::string() : "\r\n" + targetNote);
    if (state_.BatchMode != BatchKind::kInteractive) {
      state_.ErrorMessage = text;
    } else if (!events_.ClosingProgram()) {
      events_.Notice(text, "Job Stopped", NoticeKind::kInformation);
    }
  } else {
    state_.ErrorMessage.clear();
    outcome_ = JobOutcome::kCompleted;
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

void ConvertJob::Diagnostic(const std::string& line) { events_.Diagnostic(line); }

std::string ConvertJob::WriteFailure() {
  const std::string own = writer_ ? writer_->Failure() : std::string();
  return Out().Error().empty() && !own.empty() ? own : Out().Error();
}

void ConvertJob::CloseAll() {
  source_.Close();
  target_.Discard();
  targetLock_.Release();
  reportLock_.Release();
  if (report_) report_.reset();
  reader_.reset();
  writer_.reset();
  events_.Busy(false);
  printing_ = false;
}

}  // namespace trevo
