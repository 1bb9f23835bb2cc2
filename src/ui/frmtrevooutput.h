#pragma once
// The result window's model: the grid of the job's converted points and the
// two projection labels. The view mirrors the grid and offers "Copy to
// Clipboard" on the selected cells; Return hides the window.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/state.h"
#include "output/notconverted.h"
#include "output/resultgrid.h"
#include "ui/ui.h"

namespace trevo {

class frmTrevoOutput : public WindowModel {
 public:
  std::string Caption = kResultWindowCaption;
  std::string lblInProj;
  std::string lblOutProj;
  ResultGrid Grid;
  // A line above the grid: how many points of the job were not converted
  // (empty when all were).
  std::string Note;
  // The points the job did not convert, listed beside the grid (never among
  // its rows, so that a copy of the grid is of converted points only).
  NotConvertedList NotConverted;
  // The traverse's totals under the grid, with the inverse columns; empty
  // when the job did not work them out.
  std::vector<std::string> Traverse;
  // The "Show Inverses" box: the grid shows or hides its inverse columns.
  // InverseColumnsChanged keeps the choice for the next run.
  std::function<void(bool)> InverseColumnsChanged;
  void SetInverseColumns(bool on) {
    Grid.ShowInverses(on);
    if (InverseColumnsChanged) InverseColumnsChanged(on);
  }
  // "Inverse of the Selected Rows": the inverse window for data rows r1
  // and r2 (1-based). Unset: not offered.
  std::function<void(int, int)> InverseOfRows;
  // True while the window is on screen.
  bool Visible = false;

  // The labels for the job (on every showing).
  void Open(const JobSettings& job) {
    lblInProj = SourceProjectionLabel(job);
    lblOutProj = TargetProjectionLabel(job);
    // A job that converted nothing still shows what its columns would be.
    if (Grid.PointsAdded() == 0) Grid.SetGridHeadings(job);
  }
  // The "Show Scale Factors" box: the grid shows or hides its factor
  // columns, and FactorColumnsChanged keeps the choice for the next run.
  std::function<void(bool)> FactorColumnsChanged;
  void SetFactorColumns(bool on) {
    Grid.ShowFactors(on);
    if (FactorColumnsChanged) FactorColumnsChanged(on);
  }

  // Unloading the window empties its grid.
  void Unload() {
    Grid.Clear();
    Note.clear();
    NotConverted.Clear();
    Traverse.clear();
    Visible = false;
  }
};

// The result window's settings file in the data folder ("Trevo.view"): a
// line "FactorColumns=1" or "=0", and one "InverseColumns=". A missing or
// unreadable file, or a missing line, means off.
inline constexpr char kViewSettingsFileName[] = "Trevo.view";
bool LoadFactorColumns(const std::filesystem::path& file);
// Replaces the file whole; false, with the reason in error, when it could not.
bool SaveFactorColumns(const std::filesystem::path& file, bool on, std::string* error = nullptr);
bool LoadInverseColumns(const std::filesystem::path& file);
bool SaveInverseColumns(const std::filesystem::path& file, bool on, std::string* error = nullptr);

}  // namespace trevo
