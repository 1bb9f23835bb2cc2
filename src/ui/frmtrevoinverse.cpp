/*
 * Turns typed text into line figures for one job. Open must succeed first: it builds the point
 * transform and the line reducer that StationOf needs, and without both Compute only answers with
 * a message. Compute reads the public boxes, has StationOf parse and convert the points, checks
 * the azimuth and distance, then solves the inverse problem, the forward problem or both. Results
 * gather in a local list and reach Figures only when all of it succeeded, so FiguresText and
 * AddToReport get no half-finished result from it.
 */
#include "ui/frmtrevoinverse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/numbers.h"
#include "job/convert.h"

namespace trevo {
namespace {

// Removes the space character only; tabs stay. Blanks between degrees, minutes and seconds go too,
// so "45 31 27.5" becomes "453127.5", the packed form that parses as one number.
std::string WithoutBlanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

std::string NumberText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.12g", value);
  return text;
}

// which is the point, 1 or 2; box is 0 for north, 1 for east, 2 for heights. The indexes are not
// checked, so callers must keep to these ranges. BoxOf(2, 1) reads boxes[1][1], which is kEast2.
InverseBox BoxOf(int which, int box) {
  static const InverseBox boxes[2][3] = {{InverseBox::kNorth1, InverseBox::kEast1, InverseBox::kHeights1},
                                         {InverseBox::kNorth2, InverseBox::kEast2, InverseBox::kHeights2}};
  return boxes[which - 1][box];
}

}  // namespace

// The labels are set before the systems are checked, so they describe the new job even when the
// answer is false. The choices in Azimuth and Distance are not reset and carry over from the last
// use.
bool frmTrevoInverse::Open(Engine& engine, const JobSettings& job, std::string& why) {
  job_ = job;
  engine_ = &engine;
  Point1 = Point2 = {};
  txtAzimuth.clear();
  txtDistance.clear();
  Figures.clear();
  lblInProj = job.SourceProjectionName + " : " + job.SourceDatum;
  lblUnits = job.SourceUnitsHeading;
  if (IsGeographic(job.SourceProjection)) {
    lblNorthY = "Latitude";
    lblEastX = "Longitude";
    if (job.AngleFormat == "D") {
      lblInputHint = "Input Format : DD.ddddddddd";
    } else if (job.AngleFormat == "M") {
      lblInputHint = "Input Format : DDMM.mmmmmmm";
    } else {
      lblInputHint = "DD MM SS.sssss  or  DDMMSS.sssss  or  DD.MMSSsssss";
    }
  } else {
    lblNorthY = "North/Y";
    lblEastX = "East/X";
    lblInputHint = "Input Format : Plane Coordinates " + job.SourceUnitsHeading;
  }
  const TransformOptions options{job.AngleFormat, /*Theta=*/false, /*Factors=*/false};
  std::string cannot;
  transform_ = engine.CheckJob(job.SourceProjectionText, job.TargetProjectionText, options, cannot);
  if (!transform_) {
    // A window opened again may still hold the last job's lines; dropping them keeps Compute and
    // PlaneSystem from answering for that job.
    lines_.reset();
    lblSystem.clear();
    why = cannot.empty() ? "The job's systems cannot be converted." : cannot;
    return false;
  }
  // When this gives null, transform_ is still set, which is why Compute tests both pointers.
  lines_ = JobLines::Make(engine, job, why);
  if (!lines_) {
    lblSystem.clear();
    return false;
  }
  const std::string& name = lines_->OnTarget() ? job.TargetProjectionName : job.SourceProjectionName;
  const std::string& datum = lines_->OnTarget() ? job.TargetDatum : job.SourceDatum;
  lblSystem = name + " : " + datum + (lines_->Plane() ? "" : " (geodetic figures only)");
  return true;
}

void frmTrevoInverse::SetPoints(const PointRecord& first, const PointRecord& second) {
  // The grid's heights are in the target's units; the boxes take the source's.
  const double toTarget = transform_ ? transform_->Length(1.0) : 1.0;
  auto fill = [toTarget](PointBoxes& boxes, const PointRecord& p) {
    // A height of 0 becomes an empty box, which StationOf skips. If one source unit is 0.3048
    // target units, a height of 3.048 is shown as 10.
    auto height = [toTarget](double h) { return h == 0 ? std::string() : NumberText(h / toTarget); };
    boxes = {NumberText(p.SourceY), NumberText(p.SourceX), height(p.Elevation), height(p.GeoidHeight),
             height(p.EllipsoidHeight)};
  };
  fill(Point1, first);
  fill(Point2, second);
  Figures.clear();
}

// Needs transform_, lines_ and engine_ set; Compute tests the first two before calling. nullopt
// means success, and station is written only then.
std::optional<InverseMessage> frmTrevoInverse::StationOf(const PointBoxes& boxes, int which, LineStation& station) {
  const std::string n = std::to_string(which);
  const std::string y = WithoutBlanks(boxes.NorthY);
  const std::string x = WithoutBlanks(boxes.EastX);
  if (!StrictNumber(y))
    return InverseMessage{"The " + lblNorthY + " of point " + n + " is not a number.", "Data entry error",
                          BoxOf(which, 0)};
  if (!StrictNumber(x))
    return InverseMessage{"The " + lblEastX + " of point " + n + " is not a number.", "Data entry error",
                          BoxOf(which, 1)};
  PointRecord p;
  p.SourceY = *StrictNumber(y);
  p.SourceX = *StrictNumber(x);
  double* heights[] = {&p.Elevation, &p.GeoidHeight, &p.EllipsoidHeight};
  const std::string* texts[] = {&boxes.Elevation, &boxes.GeoidHeight, &boxes.EllipsoidHeight};
  // The two arrays run in parallel, so their order must match. An empty box leaves the record's
  // initial height as it is.
  for (int i = 0; i < 3; ++i) {
    const std::string t = WithoutBlanks(*texts[i]);
    if (t.empty()) continue;
    if (!StrictNumber(t))
      return InverseMessage{"A height of point " + n + " is not a number.", "Data entry error", BoxOf(which, 2)};
    *heights[i] = *StrictNumber(t);
  }
  // Only a positive status refuses the point; zero and negative values go on to the line reducer.
  int16_t status = ConvertPoint(*transform_, p);
  if (status > 0) {
    return InverseMessage{"Point " + n + " does not convert: " + Trim(engine_->ErrorText(status)),
                          "TrevoX Conversion Error", BoxOf(which, 0)};
  }
  std::string why;
  const std::optional<LineStation> at = lines_->StationOf(p, why);
  if (!at) return InverseMessage{"Point " + n + ": " + why, "Inverse / Forward", BoxOf(which, 0)};
  station = *at;
  return std::nullopt;
}

std::optional<InverseMessage> frmTrevoInverse::Compute() {
  Figures.clear();
  if (!lines_ || !transform_) return InverseMessage{"The job's systems give no lines between points."};
  // Either coordinate makes point 2 count as entered, so a half-filled point goes through
  // StationOf's checks instead of being silently ignored. Heights alone do not count.
  const bool point2 = !WithoutBlanks(Point2.NorthY).empty() || !WithoutBlanks(Point2.EastX).empty();
  const bool forward = !Trim(txtAzimuth).empty() || !Trim(txtDistance).empty();
  if (WithoutBlanks(Point1.NorthY).empty())
    return InverseMessage{"Please enter the " + lblNorthY + " of point 1.", "Data entry error", InverseBox::kNorth1};
  if (!point2 && !forward)
    return InverseMessage{"Please enter point 2, or an azimuth and a distance from point 1.", "Data entry error",
                          InverseBox::kNorth2};
  LineStation from, to;
  if (auto no = StationOf(Point1, 1, from)) return no;
  if (point2)
    if (auto no = StationOf(Point2, 2, to)) return no;

  // The forward leg is checked before anything is shown.
  ForwardLeg leg;
  if (forward) {
    // An empty AngleFormat is read as 'S', in line with Open, where anything but "D" and "M" gets
    // the degrees, minutes and seconds hint.
    const char form = job_.AngleFormat.empty() ? 'S' : job_.AngleFormat[0];
    const std::optional<double> azimuth = ParseAzimuth(Trim(txtAzimuth), form);
    if (!azimuth)
      return InverseMessage{"The azimuth is not an azimuth (0 to 360) or a bearing such as N 45 30 15 E.",
                            "Data entry error", InverseBox::kAzimuth};
    const std::optional<double> distance = StrictNumber(WithoutBlanks(txtDistance));
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // lengths.
    if (!distance || !(*distance > 0))
      return InverseMessage{"The distance is not a length greater than 0.", "Data entry error",
                            InverseBox::kDistance};
    leg.Azimuth = *azimuth;
    leg.AzimuthIs = Azimuth == AzimuthIs::kGrid ? AzimuthKind::kGrid : AzimuthKind::kGeodetic;
    leg.Distance = *distance;
    leg.DistanceIs = Distance == DistanceIs::kGround ? DistanceKind::kGround
                     : Distance == DistanceIs::kGrid ? DistanceKind::kGrid
                                                     : DistanceKind::kGeodesic;
    // The initial choices, grid azimuth and ground distance, are both refused here, so on a
    // geographic system the user has to change the two of them.
    if (!lines_->Plane() && (leg.AzimuthIs == AzimuthKind::kGrid || leg.DistanceIs != DistanceKind::kGeodesic))
      return InverseMessage{"A geographic system has no grid: give a geodetic azimuth and a geodesic distance.",
                            "Data entry error", InverseBox::kAzimuth};
  }

  // Kept local until the end: if the inverse works but the forward problem fails, Figures stays
  // empty beside the message.
  std::vector<std::string> figures;
  const std::string& unit = lines_->UnitName();
  if (point2) {
    const LineResult line = lines_->Reduction().Inverse(from, to);
    if (!line) return InverseMessage{"No line from point 1 to point 2: " + line.Error, "Inverse / Forward",
                                     InverseBox::kNorth2};
    figures.push_back("Inverse from point 1 to point 2 on " + lblSystem);
    const std::vector<std::string> lines = LineFigureLines(*line.Line, unit);
    figures.insert(figures.end(), lines.begin(), lines.end());
  }
  if (forward) {
    const LineResult line = lines_->Reduction().Forward(from, leg);
    if (!line) return InverseMessage{"No new point: " + line.Error, "Inverse / Forward", InverseBox::kDistance};
    if (!figures.empty()) figures.push_back("");
    // Indexed by the enumerators' values, so both tables must follow the order of AzimuthIs and
    // DistanceIs; kGround is 0 and picks "ground".
    static const char* azimuths[] = {"grid", "geodetic"};
    static const char* distances[] = {"ground", "grid", "geodesic"};
    figures.push_back(std::string("Forward from point 1: ") + azimuths[static_cast<int>(Azimuth)] + " azimuth " +
                      DmsText(leg.Azimuth) + ", " + distances[static_cast<int>(Distance)] + " distance " +
                      LengthText(leg.Distance) + " " + unit);
    const std::vector<std::string> point = ForwardPointLines(line.Line->To, line.Line->Plane, unit);
    figures.insert(figures.end(), point.begin(), point.end());
    std::vector<std::string> lines = LineFigureLines(*line.Line, unit);
    // The first two figure lines are left out after a forward solution, so LineFigureLines must
    // return at least two.
    figures.insert(figures.end(), lines.begin() + 2, lines.end());
  }
  Figures = std::move(figures);
  return std::nullopt;
}

std::string frmTrevoInverse::FiguresText() const {
  std::string text;
  for (const std::string& line : Figures) text += line + "\n";
  return text;
}

// An empty answer also comes back when CanReport() is false, so it does not prove that anything
// was reported. The test also keeps an unset Report from being called, which would throw.
std::string frmTrevoInverse::AddToReport() {
  if (!CanReport()) return {};
  return Report(Figures);
}

}  // namespace trevo
