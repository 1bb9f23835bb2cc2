#pragma once
// The "Inverse / Forward" window's model: two points typed in the job's
// source system and lat/long form (or taken from two rows of the result
// grid) give every figure of the line between them on the job's system; a
// distance and an azimuth from the first point give a new point. The view
// mirrors the boxes and calls Compute(); Copy takes FiguresText().

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/state.h"
#include "engine/engine.h"
#include "job/joblines.h"
#include "ui/ui.h"

namespace trevo {

// The boxes a message can send the user back to.
enum class InverseBox { kNorth1, kEast1, kHeights1, kNorth2, kEast2, kHeights2, kAzimuth, kDistance };

struct InverseMessage {
  std::string Text;
  std::string Title = "Inverse / Forward";
  InverseBox Focus = InverseBox::kNorth1;
};

class frmTrevoInverse : public WindowModel {
 public:
  std::string Caption = " Trevo Inverse / Forward";

  // The window for job's systems, on engine (which must outlive the window's
  // use), its boxes emptied. False, with the reason in why, when the job's
  // systems give no lines (nothing to compute then).
  bool Open(Engine& engine, const JobSettings& job, std::string& why);

  // One point's boxes, as the keyboard entry window takes them.
  struct PointBoxes {
    std::string NorthY, EastX;                        // the job's source system and lat/long form
    std::string Elevation, GeoidHeight, EllipsoidHeight;  // source units; empty: 0
  };
  PointBoxes Point1, Point2;
  // Fills the boxes with two points the job converted (a result grid's rows).
  void SetPoints(const PointRecord& first, const PointRecord& second);

  // The forward problem from point 1.
  std::string txtAzimuth, txtDistance;
  enum class AzimuthIs { kGrid, kGeodetic } Azimuth = AzimuthIs::kGrid;
  enum class DistanceIs { kGround, kGrid, kGeodesic } Distance = DistanceIs::kGround;

  // Labels and hints for the job.
  std::string lblNorthY, lblEastX;  // "North/Y" or "Latitude", ...
  std::string lblInputHint;         // the source's input form
  std::string lblUnits;             // "(ft)" or "(m)" of the heights
  std::string lblInProj;            // the source: "name : datum"
  std::string lblSystem;            // where the lines are worked out
  bool PlaneSystem() const { return lines_ && lines_->Plane(); }

  // Works out the line between the points and, when an azimuth or a
  // distance is typed, the new point. nullopt: Figures holds the result;
  // else the message, and Figures is empty.
  std::optional<InverseMessage> Compute();
  std::vector<std::string> Figures;
  // The figures as text, a line each, for the clipboard.
  std::string FiguresText() const;

  // Adds the figures to the job's report file and printout; set by the
  // layer above. Returns "" or the failure.
  std::function<std::string(const std::vector<std::string>&)> Report;
  // The report can be added to: the job reports, and there are figures.
  bool CanReport() const { return Report && job_.ReportsOn && !Figures.empty(); }
  std::string AddToReport();

 private:
  std::optional<InverseMessage> StationOf(const PointBoxes& boxes, int which, LineStation& station);

  JobSettings job_;
  Engine* engine_ = nullptr;
  std::unique_ptr<PointTransform> transform_;
  std::unique_ptr<JobLines> lines_;
};

}  // namespace trevo
