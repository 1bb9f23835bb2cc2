#pragma once
// Geodimeter raw files in the instrument's label format: every line is a
// numeric label, "=" and a value. The control file carries numbered, named
// points with coordinates and elevation; the alignment file stationed points
// with coordinates and radius. Neither is read.

#include <string>
#include <vector>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/format.h"

namespace trevo {

// ---- writer ----

// The control group: 5= number, 4= name (as it stands, blanks kept), 37= Y,
// 38= X, 39= elevation (a bare "39=" for an elevation of 0). Lengths by
// RoundToAccuracy (accuracy 0..5).
std::vector<std::string> GeodimeterControlLines(const PointRecord& point, int accuracy);

// What the alignment writer takes from the job.
struct AlignmentSettings {
  int Accuracy = 0;
  // The source and target length units differ: stations and radii are
  // converted (to feet when TargetInFeet).
  bool ConvertUnits = false;
  bool TargetInFeet = true;
};
AlignmentSettings AlignmentSettingsOf(const JobSettings& job);

// The alignment group: 80= station (when there is one), 37= Y, 38= X, 64=
// radius (when there is one). A station or radius of blanks is none.
std::vector<std::string> GeodimeterAlignmentLines(const PointRecord& point, const AlignmentSettings& settings);

bool WriteGeodimeterControl(TextWriter& target, const PointRecord& point, int accuracy);
bool WriteGeodimeterAlignment(TextWriter& target, const PointRecord& point, const AlignmentSettings& settings);

class GeodimeterControlWriter : public TargetWriter {
 public:
  explicit GeodimeterControlWriter(const FormatJob& job) : job_(job.Job) {}
  WriteResult WritePoint(TextWriter& target, Record& record) override;

 private:
  const JobSettings& job_;
};

class GeodimeterAlignmentWriter : public TargetWriter {
 public:
  explicit GeodimeterAlignmentWriter(const FormatJob& job) : job_(job.Job) {}
  WriteResult WritePoint(TextWriter& target, Record& record) override;

 private:
  const JobSettings& job_;
};

}  // namespace trevo
