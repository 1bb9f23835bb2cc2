#pragma once
// The rules a job must pass before anything is opened, as plain functions of
// its settings: each gives the refusal the user is shown, or none. Convert
// (app/convertcommand.h) applies them in order, with the questions only a
// user at the keyboard is asked between them.

#include <optional>
#include <string>

#include "core/filesystem.h"
#include "core/state.h"
#include "formats/registry.h"

namespace trevo {

// A job refused: what the user is told, under which title, in which box.
struct JobRefusal {
  std::string Text;
  std::string Title;
  RefusalBox Box = RefusalBox::kExclamation;
};

// What the window says of the job beyond its settings: which units are
// chosen on each side, and the projection boxes' texts as typed.
struct JobSides {
  bool SourceMetric = false;
  bool TargetMetric = false;
  std::string SourceProjectionBox;
  std::string TargetProjectionBox;
};

// Both formats chosen, projections an ordinary job can convert, and a
// source format that holds the source projection.
std::optional<JobRefusal> RefuseFormatsAndProjections(const JobSettings& job, const JobSides& sides);
// A target format that holds the target projection, and the exchange
// formats' NAD83 latitudes and longitudes on either side.
std::optional<JobRefusal> RefuseTargetProjection(const JobSettings& job, const JobSides& sides);
// The refusals that protect the files: the target (named targetFile) is not
// the source, and the report is neither.
std::optional<JobRefusal> RefuseFileConflicts(const JobSettings& job, const FileSystem& fs,
                                              const std::string& targetFile);
// A geographic target its format cannot hold (asked no question).
std::optional<JobRefusal> RefuseLatLongTarget(const JobSettings& job);
// A format this version has no reader or writer for.
std::optional<JobRefusal> RefuseUnsupportedFormats(const JobSettings& job);
// The warning of a job between NAD27 and NAD83; empty for any other.
std::string DatumChangeWarning(const JobSettings& job);

}  // namespace trevo
