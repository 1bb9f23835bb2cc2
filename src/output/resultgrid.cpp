#include "output/resultgrid.h"

#include <algorithm>
#include <utility>

#include "core/formatting.h"
#include "core/numbers.h"
#include "output/valuetexts.h"

namespace trevo {

std::string SourceProjectionLabel(const JobSettings& job) {
  return job.SourceProjectionName + " : " + job.SourceDatum;
}

std::string TargetProjectionLabel(const JobSettings& job) {
  return job.TargetProjectionName + " : " + job.TargetDatum;
}

std::array<GridColumn, kGridColumns> GridColumns(const JobSettings& job) {
  using A = CellAlignment;
  const bool theta = HasConvergenceAngle(job.TargetProjection);
  return {{
      {2700, "Point Name", A::kDefault, A::kLeft},
      {1400, NorthHeading(job.SourceProjection, job.SourceUnitsHeading), A::kDefault, A::kLeft},
      {1400, EastHeading(job.SourceProjection, job.SourceUnitsHeading), A::kDefault, A::kLeft},
      {1400, NorthHeading(job.TargetProjection, job.TargetUnitsHeading), A::kRight, A::kDefault},
      {1400, EastHeading(job.TargetProjection, job.TargetUnitsHeading), A::kRight, A::kDefault},
      {1230, theta ? "Theta Angle" : " ", theta ? A::kRight : A::kCentre, A::kDefault},
      {1100, "Point Number", A::kRight, A::kRight},
  }};
}

std::array<GridColumn, kFactorColumns> FactorColumns() {
  using A = CellAlignment;
  return {{
      {1300, "Grid Scale Factor", A::kRight, A::kRight},
      {1300, "Elevation Factor", A::kRight, A::kRight},
      {1300, "Combined Factor", A::kRight, A::kRight},
  }};
}

std::array<GridColumn, kInverseColumns> InverseColumns(const std::string& bearing, const std::string& first,
                                                       const std::string& second) {
  using A = CellAlignment;
  return {{
      {1700, bearing, A::kRight, A::kRight},
      {1300, first, A::kRight, A::kRight},
      {1300, second, A::kRight, A::kRight},
  }};
}

PointRecord GridPoint::Record() const {
  PointRecord p;
  p.SourceY = SourceY, p.SourceX = SourceX, p.TargetY = TargetY, p.TargetX = TargetX;
  p.Elevation = Elevation, p.GeoidHeight = GeoidHeight, p.EllipsoidHeight = EllipsoidHeight;
  p.PointNumber = PointNumber, p.PointName = PointName;
  return p;
}

GridRowFactors GridFactorsFor(const PointRecord& point, bool warnings, double limit) {
  GridRowFactors f;
  const PointFactors& k = point.Factors;
  if (!k.Plane) return f;
  f.Texts = {FactorText(k.GridScale), FactorText(k.ElevationFactor), FactorText(k.Combined)};
  if (warnings && k.Distorted(limit)) f.Warning = DistortionText(k, limit);
  return f;
}

GridColumn ResultGrid::ColumnAt(int column) const {
  if (column < kGridColumns) return columns_.at(static_cast<std::size_t>(column));
  column -= kGridColumns;
  if (factorsShown_) {
    if (column < kFactorColumns) return FactorColumns().at(static_cast<std::size_t>(column));
    column -= kFactorColumns;
  }
  return inverseColumns_.at(static_cast<std::size_t>(column));
}

GridRowTexts GridRowFor(const PointRecord& point, const JobSettings& job) {
  GridRowTexts row;
  row[0] = point.PointName;
  if (IsGeographic(job.SourceProjection)) {
    row[1] = SourceAngleText(point.SourceY, job);
    row[2] = SourceAngleText(point.SourceX, job);
  } else {
    row[1] = GeneralForm(point.SourceY);
    row[2] = GeneralForm(point.SourceX);
  }
  if (IsGeographic(job.TargetProjection)) {
    row[3] = TargetAngleText(point.TargetY, job);
    row[4] = TargetAngleText(point.TargetX, job);
  } else {
    row[3] = RoundToAccuracy(point.TargetY, job.Accuracy);
    row[4] = RoundToAccuracy(point.TargetX, job.Accuracy);
    if (HasConvergenceAngle(job.TargetProjection)) row[5] = ThetaText(point.ThetaAngle);
  }
  row[6] = point.PointNumber;
  return row;
}

void ResultGrid::SetGridHeadings(const JobSettings& job) { columns_ = GridColumns(job); }

bool ResultGrid::AddGridRow(int32_t& gridRow, const PointRecord& point, const JobSettings& job) {
  const bool restart = gridRow < 0 || held_.empty();
  if (restart) {
    Clear();
    SetGridHeadings(job);
    job_ = job;
    gridRow = 0;
  }
  ++pointsAdded_;
  // A long job keeps its newest points in sight rather than starting an
  // empty grid at its 1000th point.
  if (held_.size() == static_cast<std::size_t>(kGridCapacity)) held_.pop_front();
  HeldRow& row = held_.emplace_back();
  row.Point = {point.SourceY,   point.SourceX,     point.TargetY,         point.TargetX,  point.Elevation,
               point.GeoidHeight, point.EllipsoidHeight, point.PointNumber, point.PointName};
  row.Theta = point.ThetaAngle;
  row.Factors = point.Factors;
  row.Warnings = warnings_;
  row.Limit = limit_;
  row.Inverse = std::exchange(nextInverse_, {});
  gridRow = static_cast<int32_t>(held_.size());
  return restart;
}

const GridRowTexts& ResultGrid::Row(int r) const {
  const HeldRow& row = HeldAt(r);
  if (!row.Texts) {
    PointRecord point = row.Point.Record();
    point.ThetaAngle = row.Theta;
    row.Texts = GridRowFor(point, job_);
  }
  return *row.Texts;
}

const GridRowFactors& ResultGrid::RowFactors(int r) const {
  const HeldRow& row = HeldAt(r);
  if (!row.FactorTexts) {
    PointRecord point;
    point.Factors = row.Factors;
    row.FactorTexts = GridFactorsFor(point, row.Warnings, row.Limit);
  }
  return *row.FactorTexts;
}

void ResultGrid::Clear() {
  held_.clear();
  nextInverse_ = {};
  columns_ = {};
  pointsAdded_ = 0;
}

std::string ResultGrid::ShowingText() const {
  const long long held = RowCount() - 1;
  if (pointsAdded_ <= held) return {};
  // Thousands grouped with commas, as people read counts.
  auto grouped = [](long long n) {
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
  };
  return "showing the last " + grouped(held) + " of " + grouped(pointsAdded_) + " points";
}

std::string ResultGrid::Cell(int row, int column) const {
  if (column < 0 || column >= ColumnCount() || row < 0 || row >= RowCount()) return {};
  if (row == 0) return ColumnAt(column).Heading;
  if (column < kGridColumns) return Row(row)[static_cast<std::size_t>(column)];
  column -= kGridColumns;
  if (factorsShown_) {
    if (column < kFactorColumns) return RowFactors(row).Texts[static_cast<std::size_t>(column)];
    column -= kFactorColumns;
  }
  return RowInverse(row)[static_cast<std::size_t>(column)];
}

std::string ResultGrid::CopyText(const GridSelection& selection) const {
  const int r1 = std::max(0, std::min(selection.Row1, selection.Row2));
  const int r2 = std::min(RowCount() - 1, std::max(selection.Row1, selection.Row2));
  const int c1 = std::max(0, std::min(selection.Col1, selection.Col2));
  const int c2 = std::min(ColumnCount() - 1, std::max(selection.Col1, selection.Col2));
  std::string text;
  for (int r = r1; r <= r2; ++r) {
    if (r > r1) text += kCopyRowSeparator;
    for (int c = c1; c <= c2; ++c) {
      if (c > c1) text += '\t';
      text += Cell(r, c);
    }
  }
  // The grid's own clip text separates cells by tabs; the copy turns every
  // tab, those inside cells included, into a comma.
  std::replace(text.begin(), text.end(), '\t', ',');
  return text;
}

}  // namespace trevo
