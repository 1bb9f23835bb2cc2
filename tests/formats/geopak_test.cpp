// The Geopak print points reader (heading, underline columns, coordinate
// order, continuation lines, page breaks) and the input file writers.

#include <gtest/gtest.h>

#include <vector>

#include "formats/survey/geopak.h"
#include "support/testsupport.h"

namespace trevo {
namespace {

struct Read {
  std::optional<JobFault> fault;
  GeopakValues values;
  std::vector<ReadResult> results;
  std::vector<PointRecord> points;
};

Read ReadAll(const std::string& bytes) {
  TextReader source;
  source.OpenBytes(bytes);
  Read r;
  r.fault = ReadGeopakHeader(source, "/jobs/route 12.txt", r.values);
  if (r.fault) return r;
  bool end = false;
  while (!end && r.results.size() < 100) {
    PointRecord p;
    p.Reset();
    r.results.push_back(ReadGeopakPoint(source, p, r.values, end));
    r.points.push_back(p);
  }
  return r;
}

TEST(GeopakPrintPoints, XyFixtureWithPageBreak) {
  const Read r = ReadAll(test::ReadBytes(test::FixturePath("survey/geopak-xy.txt")));
  ASSERT_FALSE(r.fault) << r.fault->Text;
  EXPECT_TRUE(r.values.XyOrder);  // "X Coordinate" in the heading
  EXPECT_EQ(r.values.Col1, 12);
  EXPECT_EQ(r.values.Col2, 27);
  EXPECT_EQ(r.values.Col3, 42);
  EXPECT_EQ(r.values.Col4, 55);
  ASSERT_EQ(r.results.size(), 5u);
  const PointRecord& p = r.points[0];
  EXPECT_EQ(r.results[0].Line, 6);
  EXPECT_EQ(p.PointNumber, "1001");
  EXPECT_DOUBLE_EQ(p.SourceX, 2647094.452);  // thousands commas
  EXPECT_DOUBLE_EQ(p.SourceY, 592169.402);
  EXPECT_EQ(p.Station, "10+00.00");
  EXPECT_DOUBLE_EQ(p.Elevation, 912.35);
  EXPECT_EQ(p.FeField, "FENCE");
  EXPECT_EQ(p.PointName, "NW CORNER");
  // Trailing text after a number without commas is ignored; a point without
  // Feature and Description lines has both empty.
  EXPECT_DOUBLE_EQ(r.points[1].SourceX, 2647150.5);
  EXPECT_EQ(r.points[1].FeField, "");
  EXPECT_EQ(r.points[1].PointName, "");
  // After the page break: a point line without coordinates is passed over,
  // with its own Description line; the later of two Feature lines wins.
  EXPECT_EQ(r.results[2].What, ReadResult::Kind::kPassedOver);
  EXPECT_EQ(r.results[2].Reason, "no coordinates");
  EXPECT_EQ(r.results[2].Line, 15);
  EXPECT_EQ(r.points[3].PointNumber, "1003");
  EXPECT_DOUBLE_EQ(r.points[3].Elevation, 1015.2);
  EXPECT_EQ(r.points[3].FeField, "IRON ROD");
  EXPECT_EQ(r.points[3].PointName, "");
  // The last line of the file is a point and the last one.
  EXPECT_EQ(r.results[4].What, ReadResult::Kind::kPoint);
  EXPECT_EQ(r.points[4].PointNumber, "1005");
}

TEST(GeopakPrintPoints, NeOrderAndTheOnlyPointOnTheLastLine) {
  Read r = ReadAll(test::ReadBytes(test::FixturePath("survey/geopak-ne.txt")));
  ASSERT_FALSE(r.fault);
  EXPECT_FALSE(r.values.XyOrder);
  ASSERT_EQ(r.results.size(), 2u);
  EXPECT_DOUBLE_EQ(r.points[0].SourceY, 592169.402);
  EXPECT_DOUBLE_EQ(r.points[0].SourceX, 2647094.452);
  EXPECT_EQ(r.points[0].Station, "");

  r = ReadAll(
      "   Point      Northing     Easting      Station Elev\r\n"
      "----------- ------------ ------------ ------- ----\r\n"
      "\r\n"
      "17          500000.0     2600000.0    1+00    12");
  ASSERT_EQ(r.results.size(), 1u);
  EXPECT_EQ(r.results[0].What, ReadResult::Kind::kPoint);
  EXPECT_EQ(r.points[0].PointNumber, "17");
  EXPECT_DOUBLE_EQ(r.points[0].Elevation, 12);

  // A page break before the first point: its heading is no point line.
  r = ReadAll(
      "   Point      Northing     Easting      Station Elev\r\n"
      "----------- ------------ ------------ ------- ----\r\n"
      "*\r\n"
      "   Point      Northing     Easting      Station Elev\r\n"
      "----------- ------------ ------------ ------- ----\r\n"
      "18          500000.0     2600000.0    1+00    12\r\n");
  ASSERT_EQ(r.results.size(), 1u);
  EXPECT_EQ(r.results[0].What, ReadResult::Kind::kPoint);
  EXPECT_EQ(r.results[0].Line, 6);
}

TEST(GeopakPrintPoints, HeaderFaults) {
  const std::string noPoints = "No Geopak Points Found in\r\n/jobs/route 12.txt";
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"empty", "", noPoints},
      {"no heading", "Point Station\r\n1 2 3\r\n", noPoints},
      {"heading, no point line",
       " Point X Y Station Elev\r\n----------- --- --- --- ---\r\n\r\n-----------\r\n   \r\n", noPoints},
      {"underline with three columns",
       " Point X Y Station\r\n----------- --- --- ---\r\n1 2 3 4\r\n",
       "The underline of the Geopak heading on line 1 marks fewer than five columns (point, two coordinates, "
       "station, elevation), so no point can be read from\r\n/jobs/route 12.txt"},
  };
  for (const Case& c : cases) {
    const Read r = ReadAll(c.bytes);
    ASSERT_TRUE(r.fault) << c.what;
    EXPECT_EQ(r.fault->Text, c.message) << c.what;
    EXPECT_EQ(r.fault->Title, "Invalid Geopak File");
    EXPECT_FALSE(r.fault->KeepWritten);
  }
  // Columns far to the right are read as well as near ones.
  const std::string wide(300, ' ');
  const Read r = ReadAll(" Point X Y Station Elev\r\n-----------" + wide + "--" + wide + "--" + wide + "--" +
                         wide + "--\r\n" + "9" + std::string(310, ' ') + "100.5" + std::string(300, ' ') +
                         "200.5\r\n");
  ASSERT_FALSE(r.fault);
  EXPECT_GT(r.values.Col4, 255);
  EXPECT_DOUBLE_EQ(r.points[0].SourceX, 100.5);
  EXPECT_DOUBLE_EQ(r.points[0].SourceY, 200.5);
}

TEST(GeopakInput, StorePointLines) {
  PointRecord p;
  p.Reset();
  p.PointNumber = "1001";
  p.TargetY = 123456.789;
  p.TargetX = 2876543.21;
  p.PointName.clear();
  EXPECT_EQ(BuildGeopakLine(p, false, 0), "STO POI 1001  N 123456.789  E 2876543.210  EL 0.000");
  EXPECT_EQ(BuildGeopakLine(p, true, 0), "STO POI 1001  X 2876543.210  Y 123456.789  EL 0.000");
  p.FeField = "FENCE";
  p.PointName = "NW CORNER";
  p.Elevation = 912.35;
  EXPECT_EQ(BuildGeopakLine(p, true, 3), "STO POI 1001  X 2876543  Y 123457  EL 912  FEA FENCE  DES \"NW CORNER\"");
  // A source without names leaves the 30 blanks of the reset between the quotes.
  p.Reset();
  p.PointNumber = "7";
  p.Elevation = 0;
  EXPECT_EQ(BuildGeopakLine(p, false, 2), "STO POI 7  N 123456.8  E 2876543.2  EL 0.0  DES \"" + std::string(30, ' ') + "\"");
}

}  // namespace
}  // namespace trevo
