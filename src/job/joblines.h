#pragma once
// The lines between a job's converted points: the system they are worked
// out on (the target's plane system, else the source's, else the target's
// latitudes and longitudes), each point's station on it, and the texts the
// result grid, the inverse window and the report show of a line.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/state.h"
#include "engine/engine.h"
#include "engine/inverse.h"
#include "output/resultgrid.h"

namespace trevo {

class JobLines {
 public:
  // nullptr, with the reason in why, when the engine does not know the
  // job's systems (the projection texts must have been resolved).
  static std::unique_ptr<JobLines> Make(Engine& engine, const JobSettings& job, std::string& why);

  const LineReduction& Reduction() const { return *reduction_; }
  bool Plane() const { return reduction_->Plane(); }
  // The system's length unit as shown: "ft" or "m".
  const std::string& UnitName() const { return unitName_; }
  // Whether the lines are on the target's system (else the source's).
  bool OnTarget() const { return onTarget_; }

  // The station of a point the job converted (its target coordinates and
  // heights in the target's units); nullopt, with why, outside the system.
  std::optional<LineStation> StationOf(const PointRecord& converted, std::string& why) const;

 private:
  std::unique_ptr<LineReduction> reduction_;
  bool onTarget_ = true;
  double heightScale_ = 1;  // a target height in the system's units
  std::string unitName_;
};

// The result grid's inverse columns for the job's systems, and the cells of
// a line (empty for one not worked out).
std::array<GridColumn, kInverseColumns> InverseColumnsFor(const JobSettings& job);
GridRowInverse InverseCells(const LineResult& line);

// A station's number, else its name: what a traverse's stations are told
// apart by.
std::string StationName(const PointRecord& point);

// "34 10 20.500 N" and "118 20 30.000 W" of decimal degrees.
std::string LatitudeText(double degrees);
std::string LongitudeText(double degrees);
// A length to 0.0001 of its unit: "1234.5678".
std::string LengthText(double length);

// Every figure of a line, one "name: value unit" a line.
std::vector<std::string> LineFigureLines(const LineFigures& line, const std::string& unit);
// The new point of a forward computation.
std::vector<std::string> ForwardPointLines(const LineStation& point, bool plane, const std::string& unit);
// A traverse's totals and, when it closes, its misclosure and precision.
std::vector<std::string> TraverseLines(const TraverseTotals& totals, bool plane, const std::string& unit);

}  // namespace trevo
