// The rules a job is checked against before anything is opened, as plain
// functions of its settings: the first that applies is the refusal shown.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "job/checks.h"
#include "support/testsupport.h"

namespace trevo {
namespace {

// One row of the table: set alters a fresh copy of the plain job and its sides, and the remaining
// members are what the refusal must then show. With a null text the title and box are not
// compared, so such rows fill them with placeholders.
struct Case {
  const char* name;
  std::function<void(JobSettings&, JobSides&)> set;
  const char* text;  // the refusal's text begins so; null: no refusal
  const char* title;
  RefusalBox box;
};

// The baseline has to pass each rule, so that a refusal in a row comes from that row's change
// alone. The bare file names are moved into a temporary folder by the loop.
JobSettings Plain() {
  JobSettings job;
  job.SourceFormat = kSrcDelimited;
  job.TargetFormat = kTgtDelimited;
  job.SourceProjection = 0;
  job.TargetProjection = 3;
  job.SourceFile = "in.csv";
  job.TargetFile = "out.csv";
  return job;
}

// Order matters: a job that breaks several rules gets the refusal of the earliest check, and the
// later ones are not asked. An empty result means that none of the five applied.
std::optional<JobRefusal> FirstRefusal(const JobSettings& job, const JobSides& sides, const FileSystem& fs) {
  if (auto no = RefuseFormatsAndProjections(job, sides)) return no;
  if (auto no = RefuseTargetProjection(job, sides)) return no;
  if (auto no = RefuseFileConflicts(job, fs, job.TargetFile)) return no;
  if (auto no = RefuseLatLongTarget(job)) return no;
  return RefuseUnsupportedFormats(job);
}

TEST(JobChecks, TheFirstRuleThatAppliesIsTheRefusal) {
  const RefusalBox kExcl = RefusalBox::kExclamation;
  const Case cases[] = {
      {"a plain job", [](JobSettings&, JobSides&) {}, nullptr, nullptr, kExcl},
      {"no source format", [](JobSettings& j, JobSides&) { j.SourceFormat = -1; },
       "No source format is selected: choose one under \"Input From\".", "Invalid source combination", kExcl},
      {"no target format", [](JobSettings& j, JobSides&) { j.TargetFormat = -1; },
       "No target format is selected: choose one under \"Output To\".", "Invalid target combination", kExcl},
      {"two user-defined projects",
       [](JobSettings& j, JobSides&) { j.SourceProjection = j.TargetProjection = kUserDefinedProjection; },
       "Both Source and Target Map Projections cannot be 'User Defined Project'", "Invalid conversion combination",
       RefusalBox::kOkOnly},
      {"a database projection", [](JobSettings& j, JobSides&) { j.TargetProjection = 269; },
       "For DWL or RBT batch calculations only", "Invalid map projection", RefusalBox::kOkOnly},
      {"Blue Book state plane in feet",
       [](JobSettings& j, JobSides&) { j.TargetFormat = kTgtBlueBook; },
       "Units must be meters in NGS Blue Book files", "Invalid target combination", RefusalBox::kOkOnly},
      {"Blue Book state plane in metres",
       [](JobSettings& j, JobSides& s) {
         j.TargetFormat = kTgtBlueBook;
         // The projection stays 3 as in the row above, so the metric flag alone decides between
         // refusal and acceptance.
         s.TargetMetric = true;
       },
       nullptr, nullptr, kExcl},
      {"Maptech target off NAD83 latitudes",
       [](JobSettings& j, JobSides& s) {
         j.TargetFormat = kTgtMaptech;
         s.TargetProjectionBox = "3";
       },
       "The target format \"Maptech Export File (*.MXF)\" holds NAD83 latitudes and longitudes",
       "Invalid target combination", kExcl},
      {"Maptech target on geographic NAD83",
       [](JobSettings& j, JobSides& s) {
         j.TargetFormat = kTgtMaptech;
         j.TargetProjection = 0;
         // The projection is held twice, as a code in the job and as text in the sides; both
         // change here so that they agree.
         s.TargetProjectionBox = "0";
       },
       nullptr, nullptr, kExcl},
      {"the target is the source", [](JobSettings& j, JobSides&) { j.TargetFile = j.SourceFile; },
       "Source file has same name as target file.", "Conflicting file names", kExcl},
      {"a Shapefile target not named .shp",
       [](JobSettings& j, JobSides&) {
         j.TargetFormat = kTgtShapefile;
         j.TargetFile = "out.csv";
       },
       "A Shapefile target's name ends in .shp", "Conflicting file names", kExcl},
      {"a Shapefile target over its source's .dbf",
       [](JobSettings& j, JobSides&) {
         j.TargetFormat = kTgtShapefile;
         // A Shapefile keeps its attributes in a .dbf beside the .shp, so writing pts.shp would
         // also write pts.dbf, the source. The two names differ, yet they conflict.
         j.SourceFile = "pts.dbf";
         j.TargetFile = "pts.shp";
       },
       "Source file has same name as target file.", "Conflicting file names", kExcl},
      {"a Shapefile target", [](JobSettings& j, JobSides&) {
         j.TargetFormat = kTgtShapefile;
         // The ending is accepted in capitals too.
         j.TargetFile = "pts.SHP";
       },
       nullptr, nullptr, kExcl},
      {"the report is the target",
       [](JobSettings& j, JobSides&) {
         // The last row sets the same report name but leaves this flag alone, and is not refused:
         // the name counts only while reports are on.
         j.ReportsOn = true;
         j.ReportFile = j.TargetFile;
       },
       "The report file is the target file", "Conflicting file names", kExcl},
      {"a report file without reports",
       [](JobSettings& j, JobSides&) { j.ReportFile = j.TargetFile; }, nullptr, nullptr, kExcl},
  };
  test::TempDir dir;
  const FileSystem fs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobSettings job = Plain();
    JobSides sides;
    sides.SourceProjectionBox = "0";
    sides.TargetProjectionBox = "3";
    // The folder is added before set runs, so a row that copies a path copies the full one. Added
    // afterwards, the report row would compare a bare "out.csv" with a full target path and miss
    // the conflict.
    job.SourceFile = (dir / job.SourceFile).string();
    job.TargetFile = (dir / job.TargetFile).string();
    c.set(job, sides);
    const std::optional<JobRefusal> no = FirstRefusal(job, sides, fs);
    if (!c.text) {
      EXPECT_FALSE(no) << no->Text;
      continue;
    }
    // An assertion that ends the test, since the lines below read the refusal's members.
    ASSERT_TRUE(no);
    // Searching backwards from position 0 can match only at the start, so 0 means the text begins
    // with the expected words and npos that it does not.
    EXPECT_EQ(no->Text.rfind(c.text, 0), 0u) << no->Text;
    EXPECT_EQ(no->Title, c.title);
    EXPECT_EQ(no->Box, c.box);
  }
}

TEST(JobChecks, OnlyAJobBetweenTheDatumsIsWarned) {
  JobSettings job = Plain();
  EXPECT_EQ(DatumChangeWarning(job), "");
  // The source is still 0, so the pair 0 to 103 crosses the datums, while 0 to 3 above did not.
  job.TargetProjection = 103;
  EXPECT_EQ(DatumChangeWarning(job).rfind("You are converting between the 1927 and 1983 North American Datums,", 0),
            0u);
  // With 104 to 103 both sides are on the same datum again and the warning goes: it depends on the
  // pair, not on the target alone.
  job.SourceProjection = 104;
  EXPECT_EQ(DatumChangeWarning(job), "");
}

}  // namespace
}  // namespace trevo
