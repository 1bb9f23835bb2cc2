#include "output/resultgrid.h"

#include <algorithm>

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
  ++gridRow;
  const bool restart = gridRow % 1000 == 0;
  if (restart) {
    Clear();
    SetGridHeadings(job);
    gridRow = 1;
  }
  rows_.resize(static_cast<std::size_t>(gridRow));
  rows_.back() = GridRowFor(point, job);
  return restart;
}

void ResultGrid::Clear() {
  rows_.clear();
  columns_ = {};
}

std::string ResultGrid::Cell(int row, int column) const {
  if (column < 0 || column >= kGridColumns || row < 0 || row >= RowCount()) return {};
  if (row == 0) return columns_[static_cast<std::size_t>(column)].Heading;
  return Row(row)[static_cast<std::size_t>(column)];
}

std::string ResultGrid::CopyText(const GridSelection& selection) const {
  const int r1 = std::max(0, std::min(selection.Row1, selection.Row2));
  const int r2 = std::min(RowCount() - 1, std::max(selection.Row1, selection.Row2));
  const int c1 = std::max(0, std::min(selection.Col1, selection.Col2));
  const int c2 = std::min(kGridColumns - 1, std::max(selection.Col1, selection.Col2));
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
