#pragma once
// What a running job tells whoever started it, and the little it asks. The
// job knows no window: the desktop's Convert answers these with boxes, the
// result grid and the keyboard entry window, an unattended run with lines on
// standard error.

#include <cstdint>
#include <string>
#include <vector>

#include "core/state.h"
#include "output/notconverted.h"

namespace trevo {

class Printer;  // output/printer.h
struct LineResult;  // engine/inverse.h
class TraverseTotals;

// How a job ended, for the callers that want to know.
enum class JobOutcome { kNotRun, kRefused, kEndedQuietly, kFailed, kCancelled, kCompleted };

// The kinds of notice a job gives, shown as the matching box.
enum class NoticeKind {
  kWarning,      // something went wrong; the job goes on or has ended
  kInformation,  // how the job went
};

// What the user chose for a point the job could not convert.
enum class FailedPointChoice {
  kGoOn,         // the job goes on; the next failure asks again
  kConvertRest,  // the job goes on without asking again
  kStop,         // the job stops
};

class JobEvents {
 public:
  virtual ~JobEvents() = default;

  // A notice with its title.
  virtual void Notice(const std::string& text, const std::string& title, NoticeKind kind) = 0;
  // A fault that ends the job before or after its points, with its title.
  virtual void Fault(const std::string& text, const std::string& title) = 0;
  // One line for standard error (runs without anybody at the keyboard).
  virtual void Diagnostic(const std::string& line) = 0;

  // The job is busy (or no longer).
  virtual void Busy(bool busy) = 0;
  // So many points written so far (-1 when the job has ended), and the
  // share of the source read, in percent (-1: unknown, or as it was).
  virtual void Progress(int pointsConverted, int percentRead) = 0;
  // Whether the user asked the job to stop.
  virtual bool StopWanted() = 0;
  // Whether the program is closing (nothing more is shown).
  virtual bool ClosingProgram() = 0;

  // Whether the job's points show their factors, and beyond which distortion
  // they are warned of.
  virtual void FactorsShown(bool on, double distortionLimit) = 0;
  // The next point number after the one a point was given.
  virtual void NextNumber(int32_t next) = 0;
  // Whether the result grid shows the lines between its points: the job
  // then works out each line and its traverse's totals.
  virtual bool InversesShown() { return false; }
  // The line to the point shown next from the one shown before it (told
  // just before that point; a line not worked out has its reason).
  virtual void LineShown(const LineResult& /*line*/) {}
  // The traverse's totals, and their lines of text, just before JobResults.
  virtual void TraverseEnded(const TraverseTotals& /*totals*/, const std::vector<std::string>& /*text*/) {}
  // A point written (and shown, when the job reports).
  virtual void PointShown(const PointRecord& point) = 0;
  // A point of a file the job could not convert: text says which and why;
  // more is true after the first. The answer says whether to go on.
  virtual FailedPointChoice PointFailed(const std::string& text, const std::string& title, bool more) = 0;

  // The keyboard job: the next typed point into point, false when the user
  // is done; a converted point shown; a point that did not convert.
  virtual bool NextTypedPoint(PointRecord& point) = 0;
  virtual void TypedPointConverted() = 0;
  virtual void TypedPointFailed(const std::string& why) = 0;

  // The printer for the report's printout; nullptr when there is none.
  virtual Printer* ReportPrinter() = 0;
  // The points of a file job, shown once it has ended (note: what became of
  // them), with those it did not convert; then the shown points are let go.
  // show false: only let go.
  virtual void JobResults(bool show, const std::string& note, const NotConvertedList& notConverted) = 0;
  // A GIS source is in the program's system code (in metres when meters),
  // not the one chosen: the window offers it for the next Convert.
  virtual void SourceSystemFound(int16_t /*code*/, bool /*meters*/) {}
};

}  // namespace trevo
