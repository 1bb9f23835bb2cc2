#pragma once
// The result grid of frmTrevoOutput as data: headings, column widths and
// alignments, and the rows of the converted points. The Qt view mirrors it.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/state.h"

namespace trevo {

enum class CellAlignment { kDefault, kLeft, kCentre, kRight };

struct GridColumn {
  int Width = 0;  // twips; the view scales them, keeping their proportions
  std::string Heading;
  CellAlignment HeadingAlignment = CellAlignment::kDefault;
  CellAlignment RowAlignment = CellAlignment::kDefault;
};

// The result window's fixed texts.
inline constexpr char kResultWindowCaption[] = " Trevo Coordinate Conversion Output";
inline constexpr char kResultGridToolTip[] = "Highlight one or more cells and right-click to copy.";
inline constexpr char kCopyMenuText[] = "Copy to Clipboard";
inline constexpr char kReturnButtonText[] = "Return";
inline constexpr char kReturnButtonToolTip[] = "Return to main window";

// lblInProj and lblOutProj: "name : datum" of each side.
std::string SourceProjectionLabel(const JobSettings& job);
std::string TargetProjectionLabel(const JobSettings& job);

constexpr int kGridColumns = 7;
// The most points the grid holds: the newest ones.
constexpr int kGridCapacity = 999;
using GridRowTexts = std::array<std::string, kGridColumns>;

// The seven columns for the job's projections and units (SetGridHeadings).
std::array<GridColumn, kGridColumns> GridColumns(const JobSettings& job);

// The cell texts of one converted point: name, source Y and X, target Y and
// X, theta (plane targets with a convergence angle only), point number.
GridRowTexts GridRowFor(const PointRecord& point, const JobSettings& job);

// The optional factor columns after the seven: grid scale, elevation and
// combined factor, off unless the user turns them on.
constexpr int kFactorColumns = 3;
std::array<GridColumn, kFactorColumns> FactorColumns();
struct GridRowFactors {
  std::array<std::string, kFactorColumns> Texts;  // 9 decimals; empty without a plane system
  std::string Warning;                            // the distortion warning; empty for none
};
// The factor cells of one point; the warning only when warnings is set.
GridRowFactors GridFactorsFor(const PointRecord& point, bool warnings, double limit);

// The optional columns of the lines between rows ("Show Inverses"), after
// the factor columns: the azimuth as a bearing, and two distances, from the
// row before in the file's order (empty on the first row). The job names
// them for its system.
constexpr int kInverseColumns = 3;
using GridRowInverse = std::array<std::string, kInverseColumns>;
std::array<GridColumn, kInverseColumns> InverseColumns(const std::string& bearing = "Grid Bearing",
                                                       const std::string& first = "Grid Distance",
                                                       const std::string& second = "Ground Distance");

// What a row keeps of its point besides its texts, so that the lines
// between two rows can be worked out afresh.
struct GridPoint {
  double SourceY = 0, SourceX = 0, TargetY = 0, TargetX = 0;
  double Elevation = 0, GeoidHeight = 0, EllipsoidHeight = 0;  // the target's units
  std::string PointNumber, PointName;
  PointRecord Record() const;
};

// A rectangle of selected cells, rows and columns counted as the grid does:
// row 0 is the heading row, data rows from 1. The corners may come in either
// order.
struct GridSelection {
  int Row1 = 1, Col1 = 0, Row2 = 1, Col2 = 0;
};

// Rows of the copied text are separated by this; cells by commas.
inline constexpr char kCopyRowSeparator[] = "\n";

class ResultGrid {
 public:
  // Column widths and headings afresh (SetGridHeadings); rows are kept.
  void SetGridHeadings(const JobSettings& job);

  // Adds the row of one converted point. gridRow is the job's GridRow (-1
  // before the first point), the last filled row. The first point sets the
  // headings and row 1. The grid holds the last kGridCapacity points: once
  // full, the oldest row goes and the newest is the last row. Returns true
  // when the grid started afresh (the first point), so a shown window can be
  // closed first.
  bool AddGridRow(int32_t& gridRow, const PointRecord& point, const JobSettings& job);

  // Empties the grid, as unloading the window does at the end of a job.
  void Clear();

  // Whether the factor columns are shown (kept across jobs and Clear), and
  // whether rows added from now on carry their distortion warning.
  void ShowFactors(bool shown) { factorsShown_ = shown; }
  bool FactorsShown() const { return factorsShown_; }
  void SetWarnings(bool on, double limit) {
    warnings_ = on;
    limit_ = limit;
  }
  // The inverse columns on or off (kept across jobs and Clear), their
  // headings, and the cells of the row added next (AddGridRow takes them).
  void ShowInverses(bool shown) { inversesShown_ = shown; }
  bool InversesShown() const { return inversesShown_; }
  void SetInverseColumns(const std::array<GridColumn, kInverseColumns>& columns) { inverseColumns_ = columns; }
  void SetNextInverse(const GridRowInverse& cells) { nextInverse_ = cells; }
  const GridRowInverse& RowInverse(int r) const { return HeldAt(r).Inverse; }
  const GridPoint& RowPoint(int r) const { return HeldAt(r).Point; }
  // The columns on show: the seven, and the factor and inverse columns when
  // shown.
  int ColumnCount() const {
    return kGridColumns + (factorsShown_ ? kFactorColumns : 0) + (inversesShown_ ? kInverseColumns : 0);
  }
  // Heading of any column on show.
  GridColumn ColumnAt(int column) const;
  // The factors of data row r (1-based).
  const GridRowFactors& RowFactors(int r) const;

  // Points added since the grid started, those no longer held included.
  long long PointsAdded() const { return pointsAdded_; }
  // "showing the last 999 of 300,000 points" when the grid no longer holds
  // every point added; "" while it does.
  std::string ShowingText() const;

  const std::array<GridColumn, kGridColumns>& Columns() const { return columns_; }
  // Number of grid rows, the heading row included.
  int RowCount() const { return static_cast<int>(held_.size()) + 1; }
  // Data row r (1-based).
  const GridRowTexts& Row(int r) const;
  // The text of any cell, the heading row being row 0; "" outside the grid.
  std::string Cell(int row, int column) const;

  // "Copy to Clipboard": the selected cells, cells joined by commas (the
  // grid's tabs turned into commas) and rows by kCopyRowSeparator.
  std::string CopyText(const GridSelection& selection) const;

 private:
  // What a row shows of its point, kept as it came: the texts are made
  // when the row is first looked at, so that a long job spends nothing on
  // the rows the grid lets go.
  struct HeldRow {
    GridPoint Point;
    std::string Theta;
    PointFactors Factors;
    GridRowInverse Inverse;  // the line from the row before, as the job gave it
    bool Warnings = false;  // as SetWarnings was when the point came
    double Limit = 0;
    mutable std::optional<GridRowTexts> Texts;
    mutable std::optional<GridRowFactors> FactorTexts;
  };
  const HeldRow& HeldAt(int r) const { return held_.at(static_cast<std::size_t>(r - 1)); }
  std::array<GridColumn, kGridColumns> columns_{};
  JobSettings job_;  // the job of the rows held
  std::deque<HeldRow> held_;
  GridRowInverse nextInverse_{};
  std::array<GridColumn, kInverseColumns> inverseColumns_ = InverseColumns();
  bool inversesShown_ = false;
  long long pointsAdded_ = 0;
  bool factorsShown_ = false;
  bool warnings_ = false;
  double limit_ = 1e-4;
};

}  // namespace trevo
