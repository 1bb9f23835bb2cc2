// The format rows against what the program shows and refuses: each row sits
// at its index, its caption is the window's list item, and every projection
// a row says its format cannot hold is the one the job refuses, with the
// row's text and box.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <span>

#include "formats/registry.h"
#include "job/job_fixture.h"

namespace trevo::test {
namespace {

BoxStyle StyleOf(RefusalBox box) { return box == RefusalBox::kOkOnly ? BoxStyle::kOkOnly : BoxStyle::kExclamation; }

class FormatRows : public JobTest {
 protected:
  // A job from src to tgt with one projection code (and units) on each side;
  // the boxes it shows.
  const std::vector<FakeUi::Box>& Validate(int src, int tgt, int sp, char su, int tp, char tu) {
    SetUp();
    const std::string in = File("in.txt", "45,93\r\n");
    Setup(src, tgt, in, Path("out.txt"), sp, tp, su, tu);
    ui.Boxes.clear();
    Convert();
    return ui.Boxes;
  }
};

TEST_F(FormatRows, IndexIsThePositionAndCaptionTheWindowsItem) {
  // Saved command lines name a format by its place: -SF14 is the CSV source.
  const char* const sources[] = {
      "Keyboard", "Comma Delimited File", "Ardel 80 Column File", "NGS Blue Book File", "SDMS File",
      "Trimble Coords.log File  (Trimble PN)", "Trimble Coords.log File  (PN in PD)", "Geopak Print Points File",
      "Geodetics Special", "RBT Batch Input File", "DWL Batch Input File", "Maptech Export File (*.MXF)",
      "WayPoints+ Format (from Garmin)", "Ardel Geodetic Database CSV File", "GeoPackage (*.gpkg)",
      "Esri Shapefile (*.shp)", "DXF Drawing (*.dxf)", "KML File (*.kml)", "GeoJSON File (*.geojson)",
      "GPX Waypoints (*.gpx)", "Spreadsheet (*.xlsx, *.ods)"};
  const char* const targets[] = {
      "Screen only", "Comma Delimited File", "Ardel 80 Column File", "NGS Blue Book File", "SDMS File",
      "Trimble Waypoints File", "DeLorme Import File", "Geodimeter Raw Control File",
      "Geodimeter Raw Alignment File", "Geodetics Special", "RBT Batch Output File", "DWL Batch Output File",
      "Maptech Export File (*.MXF)", "WayPoints+ Format (to Garmin)", "Geopak XY Input File",
      "Geopak NE Input File", "GeoPackage (*.gpkg)", "Esri Shapefile (*.shp)", "DXF Drawing (*.dxf)",
      "KML File (*.kml)", "GeoJSON File (*.geojson)", "GPX Waypoints (*.gpx)", "Spreadsheet (*.xlsx, *.ods)"};
  ASSERT_EQ(SourceFormats().size(), std::size(sources));
  ASSERT_EQ(TargetFormats().size(), std::size(targets));
  ASSERT_EQ(window->lstSourceFormat.Items.size(), std::size(sources));
  ASSERT_EQ(window->lstTargetFormat.Items.size(), std::size(targets));
  for (std::size_t i = 0; i < std::size(sources); ++i) {
    EXPECT_EQ(SourceFormats()[i].Index, static_cast<int>(i));
    EXPECT_EQ(SourceFormatAt(static_cast<int>(i)), &SourceFormats()[i]);
    EXPECT_STREQ(SourceFormats()[i].Caption, sources[i]);
    EXPECT_EQ(window->lstSourceFormat.Items[i], sources[i]);
    // A database job is a whole-file job with no reader of points.
    EXPECT_EQ(SourceFormats()[i].DatabaseJob, i >= kSrcGeodeticsSpecial && i <= kSrcDwlBatch) << i;
    if (SourceFormats()[i].DatabaseJob) {
      EXPECT_FALSE(SourceFormats()[i].Make) << i;
    }
  }
  for (std::size_t i = 0; i < std::size(targets); ++i) {
    EXPECT_EQ(TargetFormats()[i].Index, static_cast<int>(i));
    EXPECT_EQ(TargetFormatAt(static_cast<int>(i)), &TargetFormats()[i]);
    EXPECT_STREQ(TargetFormats()[i].Caption, targets[i]);
    EXPECT_EQ(window->lstTargetFormat.Items[i], targets[i]);
    EXPECT_EQ(TargetFormats()[i].DatabaseJob, i >= kTgtGeodeticsSpecial && i <= kTgtDwlBatch) << i;
    if (TargetFormats()[i].DatabaseJob) {
      EXPECT_FALSE(TargetFormats()[i].Make) << i;
    }
  }
  EXPECT_EQ(SourceFormatAt(-1), nullptr);
  EXPECT_EQ(SourceFormatAt(static_cast<int>(std::size(sources))), nullptr);
  EXPECT_EQ(TargetFormatAt(static_cast<int>(std::size(targets))), nullptr);
}

// One projection of each kind a row can refuse, and the rule that covers it.
struct Kind {
  const char* note;
  int code;
  char units;
  const ProjectionRefusal ProjectionRules::*rule;
};
const Kind kKinds[] = {
    {"lat/long", 0, 'E', &ProjectionRules::LatLong},
    {"UTM", 1, 'M', &ProjectionRules::Utm},
    {"state plane in feet", 3, 'E', &ProjectionRules::StatePlaneInFeet},
    {"county", 25, 'M', &ProjectionRules::County},
};

bool IsRefusalOf(const std::vector<FakeUi::Box>& boxes, const char* title) {
  for (const FakeUi::Box& b : boxes)
    if (b.Title == title) return true;
  return false;
}

TEST_F(FormatRows, SourceRefusalsAreTheRows) {
  for (const SourceFormatRow& row : SourceFormats()) {
    // The database jobs and the CSV source check their own frames first.
    if (row.DatabaseJob || row.Index == kSrcGeodeticCsv || row.Index == kSrcKeyboard) continue;
    for (const Kind& kind : kKinds) {
      SCOPED_TRACE(std::string(row.Caption) + ", " + kind.note);
      const auto& boxes = Validate(row.Index, kTgtDelimited, kind.code, kind.units, 3, 'M');
      const ProjectionRefusal& no = row.Refuses.*kind.rule;
      if (no) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, no.Text);
        EXPECT_EQ(boxes[0].Title, "Invalid source combination");
        EXPECT_EQ(boxes[0].Style, StyleOf(no.Box));
      } else if (row.Nad83LatLongOnly && kind.code != 0) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].Text.find("holds NAD83 latitudes and longitudes"), std::string::npos);
      } else {
        EXPECT_FALSE(IsRefusalOf(boxes, "Invalid source combination"));
      }
    }
  }
}

TEST_F(FormatRows, TargetRefusalsAreTheRows) {
  for (const TargetFormatRow& row : TargetFormats()) {
    if (row.DatabaseJob || row.Index == kTgtScreen) continue;
    for (const Kind& kind : kKinds) {
      SCOPED_TRACE(std::string(row.Caption) + ", " + kind.note);
      const auto& boxes = Validate(kSrcDelimited, row.Index, 3, 'M', kind.code, kind.units);
      const ProjectionRefusal& no = row.Refuses.*kind.rule;
      const bool latLong = kind.code == 0;
      if (no) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, no.Text);
        EXPECT_EQ(boxes[0].Title, "Invalid target combination");
        EXPECT_EQ(boxes[0].Style, StyleOf(no.Box));
      } else if (row.Nad83LatLongOnly && !latLong) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].Text.find("holds NAD83 latitudes and longitudes"), std::string::npos);
      } else if (latLong && row.LatLongQuestion) {
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].Text, row.LatLongQuestion);
        EXPECT_EQ(boxes[0].Style, BoxStyle::kYesNo);
      } else if (latLong && row.LatLongLate) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, row.LatLongLate.Text);
        EXPECT_EQ(boxes[0].Title, "Invalid target combination");
        EXPECT_EQ(boxes[0].Style, StyleOf(row.LatLongLate.Box));
      } else {
        EXPECT_FALSE(IsRefusalOf(boxes, "Invalid target combination"));
      }
    }
  }
}

TEST_F(FormatRows, LatLongOfALateRefusalYieldsToAFileConflict) {
  // The file names are checked first: the same name for source and target
  // is what the user hears about.
  for (const TargetFormatRow& row : TargetFormats()) {
    if (!row.LatLongLate) continue;
    SCOPED_TRACE(row.Caption);
    SetUp();
    const std::string in = File("in.txt", "45,93\r\n");
    Setup(kSrcDelimited, row.Index, in, in, 3, 0, 'M', 'E');
    ui.Boxes.clear();
    Convert();
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_EQ(ui.Boxes[0].Text, "Source file has same name as target file.");
  }
}

}  // namespace
}  // namespace trevo::test
