#pragma once
// The lines between the points of a source file, run unattended: the
// inverse of a traverse (each point from the one before) or of pairs of
// points, and the forward computation of a new point from each source line.
// The source is read by its format's reader and its points converted as a
// conversion job converts them; the lines are worked out on the job's system
// (the target's plane system, else the source's; a geographic job gives the
// geodetic figures only) and written as a comma-delimited file through a
// temporary file renamed at the end, under the target's lock.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/state.h"
#include "engine/engine.h"
#include "engine/inverse.h"
#include "formats/delimited/definitions.h"
#include "job/joblines.h"

namespace trevo {

// The system the lines job works its lines out on, and the points it
// converted as stations of it (the source's heights taken to the system's
// units through the job's conversion). Used on one thread.
class LineJobSystem {
 public:
  // nullptr, with the message in why, when a system is not in the
  // catalogue or PROJ refuses it.
  static std::unique_ptr<LineJobSystem> Make(Engine& engine, const std::string& sourceProjectionText,
                                        const std::string& targetProjectionText, std::string& why);

  const LineReduction& Reduction() const { return *reduction_; }
  const LineSystem& System() const { return system_; }
  // The lines are on the target's system (else the source's plane one).
  bool OnTarget() const { return onTarget_; }
  // "ft" or "m": the system's length unit.
  std::string Units() const { return system_.Unit == 1 ? "m" : "ft"; }

  // A point as the job's conversion left it (ConvertPoint through
  // transform): its station, at the height its factors take (FactorHeight);
  // nullopt, with the message in why, when it lies outside the system.
  std::optional<LineStation> StationOf(const PointRecord& converted, const PointTransform& transform,
                                       std::string& why) const;
  // A length in the source's units in the system's.
  double SystemLength(double sourceLength, const PointTransform& transform) const {
    return onTarget_ ? transform.Length(sourceLength) : sourceLength;
  }

 private:
  LineSystem system_;
  bool onTarget_ = true;
  std::unique_ptr<LineReduction> reduction_;
};

struct LinesJob {
  enum class Kind { kInverse, kForward };
  Kind What = Kind::kInverse;
  bool Pairs = false;  // inverse: points 1-2, 3-4, ... instead of a traverse
  AzimuthKind Azimuth = AzimuthKind::kGrid;        // forward: what the azimuth field is
  DistanceKind Distance = DistanceKind::kGround;   // forward: what the distance field is
  // Source format, file names, projection texts ("3M"), the lat/long form
  // of a geographic source ("D", "M" or "S"; also the form of an azimuth
  // typed as one number).
  JobSettings Job;
};

// How a lines job ended.
enum class LinesOutcome {
  kDone,         // every line was worked out and written
  kLinesMissed,  // the target was written, but some lines (or all) were not worked out
  kRefused,      // the job could not run, or its target could not be written
};

// Runs the job; every line or point not worked out, and what refused the
// job, goes to diagnostic one line a call.
LinesOutcome RunLinesJob(const LinesJob& job, Engine& engine, DelimitedDefinitions& definitions,
                         const std::function<void(const std::string&)>& diagnostic);

// The columns of the lines file of a system in units ("ft" or "m"), as its
// header line names them: the inverse's and the forward's.
std::string InverseHeader(bool plane, const std::string& units);
std::string ForwardHeader(bool plane, const std::string& units, AzimuthKind azimuth, DistanceKind distance);

}  // namespace trevo
