#include "output/resultgrid.h"

#include <gtest/gtest.h>

#include "output/outputjobs.h"
#include "output/valuetexts.h"

namespace trevo::test {
namespace {

using A = CellAlignment;

TEST(ResultGrid, HeadingsFollowTheProjectionsAndUnits) {
  const auto plane = GridColumns(PlaneJob());
  const auto geo = GridColumns(GeographicJob());
  const int widths[] = {2700, 1400, 1400, 1400, 1400, 1230, 1100};
  const char* planeHeadings[] = {"Point Name",     "Northing/Y (ft)", "Easting/X (ft)", "Northing/Y (m)",
                                 "Easting/X (m)", "Theta Angle",     "Point Number"};
  const char* geoHeadings[] = {"Point Name", "Latitude", "Longitude", "Latitude",
                               "Longitude",  " ",        "Point Number"};
  for (int c = 0; c < kGridColumns; ++c) {
    EXPECT_EQ(plane[c].Width, widths[c]);
    EXPECT_EQ(plane[c].Heading, planeHeadings[c]);
    EXPECT_EQ(geo[c].Heading, geoHeadings[c]);
  }
  EXPECT_EQ(plane[5].HeadingAlignment, A::kRight);
  EXPECT_EQ(geo[5].HeadingAlignment, A::kCentre);
  EXPECT_EQ(plane[0].RowAlignment, A::kLeft);
  EXPECT_EQ(plane[3].HeadingAlignment, A::kRight);
  EXPECT_EQ(plane[3].RowAlignment, A::kDefault);
  EXPECT_EQ(plane[6].RowAlignment, A::kRight);
  EXPECT_EQ(SourceProjectionLabel(PlaneJob()), "Universal Transverse Mercator Zone 15 : NAD83");
  EXPECT_EQ(TargetProjectionLabel(PlaneJob()), "Kestava Central : NAD83(2011)");
}

TEST(ResultGrid, TheThetaColumnBelongsToProjectionsWithAConvergenceAngle) {
  struct Case { int code; bool theta; };
  const Case cases[] = {{0, false}, {1, false}, {2, true},   {4, true},   {102, true}, {103, false},
                        {104, false}, {105, true}, {107, true}, {108, false}, {263, false}, {268, true}};
  for (const Case& c : cases) {
    JobSettings job = PlaneJob();
    job.TargetProjection = static_cast<int16_t>(c.code);
    EXPECT_EQ(GridColumns(job)[5].Heading == "Theta Angle", c.theta) << c.code;
    PointRecord p = PlanePoints()[0];
    EXPECT_EQ(GridRowFor(p, job)[5].empty(), !c.theta) << c.code;
  }
}

TEST(ResultGrid, RowTextsForPlaneAndGeographicSides) {
  const GridRowTexts plane = GridRowFor(PlanePoints()[0], PlaneJob());
  const GridRowTexts expectedPlane = {"IRON PIN",   "1523456.25", "987654.5", "464360.123",
                                      "301020.988", "1 02 03.46", "1"};
  EXPECT_EQ(plane, expectedPlane);

  const GridRowTexts geo = GridRowFor(GeographicPoint(7), GeographicJob());
  const GridRowTexts expectedGeo = {"STATION 7",       "45 12 34.56700", "-93 05 30.12300", "45 12 34.00000",
                                    "-93 05 30.00000", "",               "P7"};
  EXPECT_EQ(geo, expectedGeo);

  // Target accuracy reaches both the rounded lengths and the target seconds.
  JobSettings coarse = PlaneJob();
  coarse.Accuracy = 3;
  EXPECT_EQ(GridRowFor(PlanePoints()[0], coarse)[3], "464360");
  JobSettings geoCoarse = GeographicJob();
  geoCoarse.Accuracy = 3;
  EXPECT_EQ(GridRowFor(GeographicPoint(1), geoCoarse)[3], "45 12 34.00");
}

TEST(ResultGrid, KeepsTheNewest999PointsAndSaysSo) {
  ResultGrid grid;
  const JobSettings job = PlaneJob();
  int32_t gridRow = -1;
  PointRecord p = PlanePoints()[0];
  int restarts = 0;
  for (int i = 1; i <= 2001; ++i) {
    p.PointNumber = std::to_string(i);
    if (grid.AddGridRow(gridRow, p, job)) ++restarts;
    if (i == 999) {
      EXPECT_EQ(grid.RowCount(), 1000);
      EXPECT_EQ(grid.Row(999)[6], "999");
      EXPECT_EQ(grid.ShowingText(), "");  // every point is there
    }
    if (i == 1000) {
      EXPECT_EQ(gridRow, 999);
      EXPECT_EQ(grid.Row(1)[6], "2");
      EXPECT_EQ(grid.Row(999)[6], "1000");
      EXPECT_EQ(grid.ShowingText(), "showing the last 999 of 1,000 points");
    }
  }
  EXPECT_EQ(restarts, 1);  // headings once, at the first point
  EXPECT_EQ(gridRow, 999);
  EXPECT_EQ(grid.RowCount(), 1000);
  EXPECT_EQ(grid.Row(1)[6], "1003");
  EXPECT_EQ(grid.Row(999)[6], "2001");
  EXPECT_EQ(grid.Cell(0, 1), "Northing/Y (ft)");
  EXPECT_EQ(grid.ShowingText(), "showing the last 999 of 2,001 points");
  for (int i = 2002; i <= 300000; ++i) grid.AddGridRow(gridRow, p, job);
  EXPECT_EQ(grid.ShowingText(), "showing the last 999 of 300,000 points");
  grid.Clear();
  EXPECT_EQ(grid.PointsAdded(), 0);
  gridRow = -1;
  EXPECT_TRUE(grid.AddGridRow(gridRow, p, job));  // the next job starts afresh
  EXPECT_EQ(gridRow, 1);
}

// The factor columns come after the seven, stay with their rows when the
// oldest rows go, and are copied like the others; hidden, they are no cells.
TEST(ResultGrid, FactorColumnsFollowTheSevenAndTheirRows) {
  ResultGrid grid;
  const JobSettings job = PlaneJob();
  grid.SetWarnings(true, 1e-4);
  int32_t gridRow = -1;
  for (int i = 1; i <= kGridCapacity + 3; ++i) {
    PointRecord p = PlanePoints()[0];
    p.PointNumber = std::to_string(i);
    if (i % 2 == 0) p.Factors = {true, 1 + i * 1e-6, 1, 1 + i * 1e-6, 1e-3};
    grid.AddGridRow(gridRow, p, job);
  }
  EXPECT_EQ(grid.ColumnCount(), kGridColumns);
  EXPECT_EQ(grid.Cell(1, kGridColumns), "");
  grid.ShowFactors(true);
  ASSERT_EQ(grid.ColumnCount(), kGridColumns + kFactorColumns);
  EXPECT_EQ(grid.Cell(0, 7), "Grid Scale Factor");
  EXPECT_EQ(grid.Cell(0, 8), "Elevation Factor");
  // Row 1 now holds point 4: the first three are gone, with their factors.
  EXPECT_EQ(grid.Cell(1, 6), "4");
  EXPECT_EQ(grid.Cell(1, 7), "1.000004000");
  EXPECT_EQ(grid.Cell(2, 7), "");  // point 5 has no plane system
  EXPECT_EQ(grid.CopyText({1, 6, 1, 9}), "4,1.000004000,1.000000000,1.000004000");
  EXPECT_EQ(grid.RowFactors(1).Warning, "");  // within the system's own range
  PointRecord far = PlanePoints()[0];
  far.Factors = {true, 1.0012, 1, 1.0012, 1e-3};
  grid.AddGridRow(gridRow, far, job);
  EXPECT_EQ(grid.RowFactors(grid.RowCount() - 1).Warning,
            "Distortion: k 1.001200000 exceeds 1/10000 and the zone's own range");
}

TEST(ResultGrid, CopyTextJoinsSelectedCellsWithCommas) {
  ResultGrid grid;
  const JobSettings job = PlaneJob();
  int32_t gridRow = -1;
  for (const PointRecord& p : PlanePoints()) grid.AddGridRow(gridRow, p, job);

  EXPECT_EQ(grid.CopyText({1, 0, 2, 1}), "IRON PIN,1523456.25\n" + std::string(30, ' ') + ",1523000");
  // Corners in either order, and the heading row when it is selected.
  EXPECT_EQ(grid.CopyText({3, 6, 0, 5}), "Theta Angle,Point Number\n1 02 03.46,1\n-0 05 07.10,CTRL-2026-00000002\n"
                                         "0 00 00.00,A-1234567890123456789");
  EXPECT_EQ(grid.CopyText({2, 4, 2, 4}), "-301020.500");

  // A tab inside a cell becomes a comma too.
  PointRecord tabbed = PlanePoints()[0];
  tabbed.PointName = "A\tB";
  grid.AddGridRow(gridRow, tabbed, job);
  EXPECT_EQ(grid.CopyText({4, 0, 4, 0}), "A,B");
}

// A source angle's last part has the decimals of the job's rounding at the
// least, so the values of a column line up on screen and on paper; a value
// written with more keeps them as far as the column's width.
TEST(ResultGrid, SourceAnglesOfAColumnHaveTheSameDecimals) {
  struct Case {
    const char* form;
    int accuracy;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"S", 0, 451000, "45 10 00.00000"},   {"S", 0, 453739.8, "45 37 39.80000"},
      {"S", 0, -931500, "-93 15 00.00000"}, {"S", 0, 453739.8123456, "45 37 39.81234"},
      {"S", 3, 453739.8, "45 37 39.80   "},  {"S", 5, 451000, "45 10 00      "},
      {"M", 0, 4537.5, "45 37.5000000 "},   {"D", 0, 45.5, "45.500000000  "},
      {"D", 3, -93.25, "-93.250000     "},
  };
  for (const Case& c : cases) {
    JobSettings job = GeographicJob();
    job.AngleFormat = c.form;
    job.Accuracy = static_cast<int16_t>(c.accuracy);
    EXPECT_EQ(SourceAngleText(c.value, job), c.text) << c.form << " " << c.accuracy << " " << c.value;
  }
}

}  // namespace
}  // namespace trevo::test
