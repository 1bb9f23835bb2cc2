#include "core/state.h"

#include "core/datetime.h"

namespace trevo {

bool PointFactors::Distorted(double limit) const {
  // Without a plane system GridScale keeps its 0, which would give d = 1 and pass for a huge
  // distortion.
  if (!Plane) return false;
  const double d = GridScale > 1 ? GridScale - 1 : 1 - GridScale;
  // Both bounds are strict: with k = 0.9996, d is about 0.0004, which exceeds a limit of 0.0001
  // but is not reported where SystemLargest is 0.0005.
  return d > limit && d > SystemLargest;
}

void PointRecord::Reset() {
  Factors = PointFactors{};
  WriterNote.clear();
  Elevation = 0;
  GeoidHeight = 0;
  EllipsoidHeight = 0;
  PointName.assign(30, ' ');
  PhField = "   ";
  OwField = "    ";
  OdField = "    ";
  FeField.clear();
  FgField.clear();
  Station.clear();
  Offset.clear();
  Radius.clear();
  Comment.clear();
  CodeField = "  ";
  TailField = "  MONARDL23CXXXX";
  BlueBookTag = "BQZ23";
}

void PointRecord::KeepFrom(const PointRecord& before) {
  SourceY = before.SourceY;
  SourceX = before.SourceX;
  TargetY = before.TargetY;
  TargetX = before.TargetX;
  ThetaAngle = before.ThetaAngle;
  PointNumber = before.PointNumber;
  AnythingElse = before.AnythingElse;
  Attributes = before.Attributes;
}

// Every field of PointRecord, in its order.
void swap(PointRecord& a, PointRecord& b) noexcept {
  using std::swap;
  swap(a.SourceY, b.SourceY);
  swap(a.SourceX, b.SourceX);
  swap(a.Elevation, b.Elevation);
  swap(a.GeoidHeight, b.GeoidHeight);
  swap(a.EllipsoidHeight, b.EllipsoidHeight);
  swap(a.TargetY, b.TargetY);
  swap(a.TargetX, b.TargetX);
  a.ThetaAngle.swap(b.ThetaAngle);
  swap(a.Factors, b.Factors);
  a.WriterNote.swap(b.WriterNote);
  a.PointNumber.swap(b.PointNumber);
  a.PointName.swap(b.PointName);
  a.AnythingElse.swap(b.AnythingElse);
  a.PhField.swap(b.PhField);
  a.OwField.swap(b.OwField);
  a.OdField.swap(b.OdField);
  a.FeField.swap(b.FeField);
  a.FgField.swap(b.FgField);
  a.Station.swap(b.Station);
  a.Offset.swap(b.Offset);
  a.Radius.swap(b.Radius);
  a.Comment.swap(b.Comment);
  // Swapped text by text, so the strings trade buffers and nothing is allocated, as noexcept
  // requires.
  for (std::size_t i = 0; i < a.Attributes.size(); ++i) a.Attributes[i].swap(b.Attributes[i]);
  a.CodeField.swap(b.CodeField);
  a.TailField.swap(b.TailField);
  a.BlueBookTag.swap(b.BlueBookTag);
}

void SetDefaults(AppState& state, const std::string& mapSheetList) {
  JobSettings& job = state.Job;
  // No batch mode, no formats, projections or files yet.
  state.BatchMode = BatchKind::kInteractive;
  job.BatchJobMode = false;
  job.SourceProjection = job.SourceFormat = job.TargetProjection = job.TargetFormat = -1;
  job.SourceUnitsLabel.clear();
  job.TargetUnitsLabel.clear();
  job.SourceFile.clear();
  job.TargetFile.clear();
  job.ReportFile.clear();
  state.DialogFolder.clear();
  job.LatLongFormEnabled = false;
  // The finest rounding (the window's units buttons and rounding list are
  // the main window model's).
  job.Accuracy = 0;
  // The mapping targets' symbols.
  job.DeLormeSymbol = "Blue Circle";
  job.DeLormeSymbolIndex = 22;
  job.MaptechColor = "ff";
  job.MaptechColorIndex = 0;
  job.MaptechSymbol = "3";
  job.MaptechSymbolIndex = 3;
  // The date and time the program started, for the report and the layouts.
  LocalTime now = LocalTime::Now();
  state.StartDate = FormatMmDdYyyy(now);
  state.StartTime = FormatHhMm00(now);
  // Point numbers from 1, one apart (the window's boxes show them).
  job.NextPointNumber = 1;
  job.PointIncrement = 1;
  // No NAD83 adjustment named; waypoints named by point number.
  job.AdjustmentYear.Clear();
  job.WaypointNameSource = "PN";
  // The map sheets of the geodetic database files.
  state.MapSheetList = mapSheetList;
}

}  // namespace trevo
