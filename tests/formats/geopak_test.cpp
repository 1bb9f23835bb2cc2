// The Geopak print points reader (heading, underline columns, coordinate
// order, continuation lines, page breaks) and the input file writers.

#include <gtest/gtest.h>

#include <vector>

#include "formats/survey/geopak.h"
#include "formats/job_and_record.h"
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

// What one record of a report gives: a point (reason empty) or the reason it
// gave none.
struct Given {
  int64_t line;
  std::string number;
  std::string reason;
  double first = 0, second = 0, elevation = 0;  // in the file's order
  std::string feature = {}, name = {};
};

void ExpectRecords(const Read& r, const std::vector<Given>& expected) {
  ASSERT_FALSE(r.fault) << r.fault->Text;
  ASSERT_EQ(r.results.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Given& e = expected[i];
    const ReadResult& result = r.results[i];
    const PointRecord& p = r.points[i];
    SCOPED_TRACE("record " + std::to_string(i + 1) + ", line " + std::to_string(e.line));
    EXPECT_EQ(result.Line, e.line);
    EXPECT_EQ(p.PointNumber, e.number);
    EXPECT_EQ(p.FeField, e.feature);
    EXPECT_EQ(p.PointName, e.name);
    if (!e.reason.empty()) {
      EXPECT_EQ(result.What, ReadResult::Kind::kPassedOver);
      EXPECT_EQ(result.Reason, e.reason);
      continue;
    }
    ASSERT_EQ(result.What, ReadResult::Kind::kPoint) << result.Reason;
    EXPECT_DOUBLE_EQ(r.values.XyOrder ? p.SourceX : p.SourceY, e.first);
    EXPECT_DOUBLE_EQ(r.values.XyOrder ? p.SourceY : p.SourceX, e.second);
    EXPECT_DOUBLE_EQ(p.Elevation, e.elevation);
  }
}

// Each line is taken by what it holds: a label before ":" continues the point
// above, a point column that is not blank with two coordinates is a point,
// headings are known by their words. Numbers where the coordinates go are
// never passed by without a word.
TEST(GeopakPrintPoints, LinesAreTakenByWhatTheyHold) {
  const std::string notPoint = "passed over: not a point line";
  struct Case {
    const char* fixture;
    std::vector<Given> records;
  };
  const Case cases[] = {
      // Right-aligned numbers in a 16-wide point column; a line without a
      // point number; a description that names a feature.
      {"geopak-right-aligned.txt",
       {{3, "7", "", 2647094.452, 592169.402, 912.35, "FENCE"},
        {5, "88", "", 2647150.5, 592200.25, 905.5, "", "OLD FEATURE REMOVED"},
        {7, "", notPoint},
        {8, "1003", "", 2647200, 592300, 1015.2}}},
      // A footer and a "*" that break no page, a number that begins with "*",
      // a page heading without its underline.
      {"geopak-stray-star.txt",
       {{3, "1001", "", 2647094.452, 592169.402, 912.35},
        {5, "1002", "", 2647150.5, 592200.25, 905.5},
        {6, "*1003", "", 2647200, 592300, 1015.2, "IRON ROD"},
        {10, "1004", "", 2647250, 592350, 1020}}},
      // A form feed before the page break and ^Z at the end are white space.
      {"geopak-form-feed.txt",
       {{3, "1001", "", 592169.402, 2647094.452, 912.35}, {8, "1002", "", 592200.25, 2647150.5, 905.5}}},
      // An elevation is a number (thousands commas and all) or none; one that
      // is there but no number gives no point.
      {"geopak-elevations.txt",
       {{3, "1001", "elevation \"1,234.5 ft\" is not a number"},
        {4, "1002", "elevation \"2,5\" is not a number"},
        {5, "1003", "", 2647200, 592300, 1015.2},
        {6, "1004", "", 2647250, 592350, 0},
        {7, "1005", "", 2647300, 592400, 912.35}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ExpectRecords(ReadAll(test::ReadBytes(test::FixturePath(std::string("survey/") + c.fixture))), c.records);
  }

  // Continuation lines by their labels: one that is no Feature or Description
  // says nothing, and one under a line that gives no point stays with it. A
  // page number is a heading in any case, wherever it stands.
  const std::string heading =
      "   Point      Northing       Easting        Station      Elevation\r\n"
      "----------- -------------- -------------- ------------ ------------\r\n";
  ExpectRecords(ReadAll(heading +
                        "1              500000.000    2600000.000  1+00        12\r\n"
                        "           Remark: Description of the mark\r\n"
                        "           Feature Code : PK NAIL\r\n"
                        "    PAGE     12\r\n"
                        "2                     N/A    2600000.000  1+50        13\r\n"
                        "           Description: FEATURE NOT FOUND\r\n"),
                {{3, "1", "", 500000, 2600000, 12, "PK NAIL"}, {7, "2", "no coordinates", 0, 0, 0, "", "FEATURE NOT FOUND"}});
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
      {"a page heading after the underline, no point line",
       " Point X Y Station Elev\r\n----------- --- --- --- ---\r\n\f*  Print Points Report\r\n"
       " Point X Y Station Elev\r\n Job: 12\r\n\x1a",
       noPoints},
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

// The description goes between double quotes: a quote of its own would end
// it early, so it is written as a blank, the point takes the name as written
// and the write's note says so.
TEST(GeopakInput, QuotesInTheDescriptionAreWrittenAsBlanks) {
  test::JobAndRecord j;
  j.Job.Accuracy = 2;
  struct Case {
    std::string name;
    std::string written;  // the line's end from "EL" on
    std::string note;
  };
  const std::string note = "double quotes in the description written as blanks";
  const Case cases[] = {
      {"NW CORNER", "EL 912.5  DES \"NW CORNER\"", ""},
      {"6\" IRON PIN", "EL 912.5  DES \"6  IRON PIN\"", note},
      {"\"NW CORNER\"", "EL 912.5  DES \" NW CORNER \"", note},
  };
  for (const bool xy : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::string out;
      TextWriter target;
      target.OpenText(&out);
      j.Rec.Point.Reset();
      j.Rec.Point.PointNumber = "1001";
      j.Rec.Point.Elevation = 912.5;
      j.Rec.Point.PointName = c.name;
      GeopakWriter writer(j.Formats(), xy);
      const WriteResult written = writer.WritePoint(target, j.Rec);
      target.Close();
      EXPECT_EQ(written.What, WriteResult::Kind::kWritten);
      EXPECT_EQ(written.Note, c.note);
      EXPECT_EQ(out.substr(out.find("EL ")), c.written + "\r\n");
      EXPECT_EQ(j.Rec.Point.PointName, c.written.substr(c.written.find('"') + 1, c.written.size() - c.written.find('"') - 2));
    }
  }
}

}  // namespace
}  // namespace trevo
