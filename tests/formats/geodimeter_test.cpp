// The Geodimeter raw writers, with stations and radii converted between feet
// and meters.

#include <gtest/gtest.h>

#include <vector>

#include "formats/survey/geodimeter.h"
#include "formats/survey/sdms.h"
#include "formats/survey/stations.h"

namespace trevo {
namespace {

using Lines = std::vector<std::string>;

TEST(GeodimeterControl, Groups) {
  PointRecord p;
  p.Reset();
  p.PointNumber = "1001";
  p.TargetY = 180500.1234;
  p.TargetX = 805255.5;
  // No name: the 30 blanks of the reset; elevation 0: a bare "39=".
  EXPECT_EQ(GeodimeterControlLines(p, 0),
            (Lines{"5=1001", "4=" + std::string(30, ' '), "37=180500.123", "38=805255.500", "39="}));
  p.PointName = "MON A";
  p.Elevation = 278.13;
  EXPECT_EQ(GeodimeterControlLines(p, 3), (Lines{"5=1001", "4=MON A", "37=180500", "38=805256", "39=278"}));
  EXPECT_EQ(GeodimeterControlLines(p, 4), (Lines{"5=1001", "4=MON A", "37=180500", "38=805260", "39=280"}));
}

TEST(GeodimeterAlignment, Groups) {
  PointRecord p;
  p.Reset();
  p.TargetY = 180500.1234;
  p.TargetX = 805255.5;
  AlignmentSettings same;
  EXPECT_EQ(GeodimeterAlignmentLines(p, same), (Lines{"37=180500.123", "38=805255.500"}));
  p.Station = "  12+34.56   ";  // a station of blanks would be none
  p.Radius = "  1000.000 R";
  EXPECT_EQ(GeodimeterAlignmentLines(p, same),
            (Lines{"80=  12+34.56   ", "37=180500.123", "38=805255.500", "64=  1000.000 R"}));
  AlignmentSettings toMeters;
  toMeters.ConvertUnits = true;
  toMeters.TargetInFeet = false;
  EXPECT_EQ(GeodimeterAlignmentLines(p, toMeters),
            (Lines{"80=0+376.295", "37=180500.123", "38=805255.500", "64=304.800610 R"}));
  p.Station = "-0+50.00";
  p.Radius.clear();
  EXPECT_EQ(GeodimeterAlignmentLines(p, toMeters), (Lines{"80=-0+015.240", "37=180500.123", "38=805255.500"}));
  p.Station = "    ";
  EXPECT_EQ(GeodimeterAlignmentLines(p, toMeters), (Lines{"37=180500.123", "38=805255.500"}));
}

TEST(GeodimeterAlignment, StationsAndRadiiInTheOtherUnit) {
  struct Case {
    std::string text;
    bool toFeet;
    std::string expected;
  };
  const Case cases[] = {
      // 1234.56 ft = 376.29464 m; 376.292 m = 1234.55134 ft; 1234.567 m = 4050.40857 ft.
      {"12+34.56", false, "0+376.295"},
      {"0+376.292", true, "12+34.55"},
      {"1+234.567", true, "40+50.41"},
      // The rest is rounded before the split: 99.996 ft is 1+00.00, not 0+100.00.
      {"0+30.479", true, "1+00.00"},
      // Negative stations split from zero with the sign before the parts.
      {"-1+00", false, "-0+030.480"},
      {"-0+50.00", false, "-0+015.240"},
      {"-1+234.567", true, "-40+50.41"},
      {"-0+00.001", false, "0+000.000"},  // rounded to zero: no sign
      {"1234.56", false, "1234.56"},  // no "+": left as it is
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertStationText(c.text, c.toFeet), c.expected) << c.text;
  // At most 13 characters; a negative station that is cut keeps its sign.
  EXPECT_EQ(ConvertStationText("123456789+00", true), "5041148+57.75");
  EXPECT_EQ(ConvertStationText("-123456789+00", true), "-041148+57.75");

  EXPECT_EQ(ConvertRadiusText("  1000.000 R", "", false), "304.800610 R");
  EXPECT_EQ(ConvertRadiusText("304.80061", "", true), "1000.000001");
  EXPECT_EQ(ConvertRadiusText("   ", "", true), "   ");
  EXPECT_EQ(ConvertRadiusText("TANGENT", "", true), "TANGENT");
  // A degree of curve of 5 30' in the 80-column form: R = 5729.578 / 5.5 ft.
  EXPECT_EQ(ConvertRadiusText("  5 30 00.00", "", false), "317.523428");
  EXPECT_EQ(ConvertRadiusText("  5 30 00.00", "PISC", false), "  5 30 00.00");
  EXPECT_EQ(ConvertRadiusText("  5 30 00.00", "", true), "  5 30 00.00");
}

}  // namespace
}  // namespace trevo
