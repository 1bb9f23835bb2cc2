// The Trimble Coords.log reader (header checks, point blocks, the two point
// number variants) and the waypoints writer.

#include <gtest/gtest.h>

#include <vector>

#include "formats/survey/trimble.h"
#include "support/testsupport.h"

namespace trevo {
namespace {

// A line of a point block: label in the first 46 columns, value from 47.
std::string Line(const std::string& label, const std::string& value) {
  // resize fills up with blanks to 46 characters, or cuts a longer label, so the value starts in
  // column 47 either way.
  std::string l = "          " + label;
  l.resize(46, ' ');
  return l + value;
}

std::string Header(const std::string& system, const std::string& zone, const std::string& datum = "NAD-83") {
  // Ends with the dashes under the POINT line, which the reader needs: a file that stops at POINT
  // is a fault. "Datum : " takes eight columns, so the datum starts in column 9, where the reader
  // expects it.
  return "Coordinate Log\r\nDatum : " + datum + "\r\nCoordinate System : " + system + "\r\nZone : " + zone +
         "\r\n\r\nPOINT DESCRIPTION\r\n-----------------\r\n";
}

// results and points have one entry for each record call, passed-over blocks and the end included,
// so an index means the same call in both. With a fault set, both stay empty.
struct Read {
  std::optional<JobFault> fault;
  std::vector<ReadResult> results;
  std::vector<PointRecord> points;
};

Read ReadAll(const std::string& bytes, int sp, bool pnInPd = false) {
  TextReader source;
  source.OpenBytes(bytes);
  Read r;
  r.fault = ReadCoordsLogHeader(source, sp);
  if (r.fault) return r;
  CoordsLogCutter cutter;
  do {
    PointRecord p;
    p.Reset();
    r.results.push_back(ReadCoordsLogRecord(source, cutter, p, sp, pnInPd));
    r.points.push_back(p);
  } while (r.results.back().What != ReadResult::Kind::kEnd && r.results.size() <= 100);
  return r;
}

TEST(CoordsLogHeader, FaultsAndTheirMessages) {
  const std::string none = "This Trimble Coords.log file does not contain valid coordinates.  Please correct this.";
  const std::string latLong =
      "This Trimble Coords.log file does not contain latitudes and longitudes.  Please correct this.";
  struct Case {
    const char* what;
    std::string bytes;
    int sp;
    std::string message;  // empty: the header passes
  };
  const std::string sp = "1983 State Plane Lambert";
  const std::string nad27 =
      "This Trimble Coords.log file is for the North American Datum of 1983, but the source projection is on the "
      "North American Datum of 1927.  Please correct this.";
  const Case cases[] = {
      {"empty file", "", 0, none},
      {"no POINT line", "Datum : NAD-83\r\n", 0, none},
      {"ends right after POINT", "POINT", 0, none},
      {"datum, whatever the projection", Header("Geographic", "Global", "NAD-27"), 0,
       "This Trimble Coords.log file is not for the North American Datum of 1983.  Please correct this."},
      {"datum cols 9-14 only", "Datum :  NAD-83\r\nPOINT\r\n--\r\n", 3,
       "This Trimble Coords.log file is not for the North American Datum of 1983.  Please correct this."},
      {"geographic source, state plane log", Header(sp, "Kestava Central"), 0, latLong},
      {"geographic source, zone not Global", Header("Geographic", "Kestava North"), 103, latLong},
      {"state plane source, geographic log", Header("Geographic", "Global"), 3,
       "This Trimble Coords.log file does not contain state plane coordinates.  Please correct this."},
      {"Central source, North log", Header(sp, "Kestava North"), 3,
       "This Trimble Coords.log file does not contain Kestava Central state plane coordinates.  Please correct "
       "this."},
      {"North source, South log", Header(sp, "Kestava South"), 2,
       "This Trimble Coords.log file does not contain Kestava North state plane coordinates.  Please correct "
       "this."},
      {"South source, Central log", Header(sp, "Kestava Central"), 4,
       "This Trimble Coords.log file does not contain Kestava South state plane coordinates.  Please correct "
       "this."},
      // Our own checks: a log of a system we know, read as another kind.
      {"state plane log read as UTM", Header(sp, "Kestava Central"), 1,
       "This Trimble Coords.log file contains NAD83 state plane coordinates, but the source projection is not "
       "a NAD83 state plane zone.  Please correct this."},
      {"state plane log read as NAD27 state plane", Header(sp, "Kestava Central"), 106,
       "This Trimble Coords.log file contains NAD83 state plane coordinates, but the source projection is not "
       "a NAD83 state plane zone.  Please correct this."},
      {"geographic log read as a county", Header("Geographic", "Global"), 12,
       "This Trimble Coords.log file contains latitudes and longitudes, but the source projection is not "
       "geographic.  Please correct this."},
      // A log on NAD83 read as NAD27 would be shifted by the datum change.
      {"NAD83 log read as NAD27 geographic", Header("Geographic", "Global"), 103, nad27},
      {"NAD83 log read as NAD27 UTM", Header("UTM", "15 North"), 104, nad27},
      {"NAD83 log read as a NAD27 county", Header("Kestava County", "Rand"), 150, nad27},
      {"a log that names no datum", "Coordinate System : Geographic\r\nPOINT\r\n---\r\n", 103, ""},
      {"passes", Header(sp, "Kestava South"), 4, ""},
      {"geographic passes", Header("Geographic", "Global"), 0, ""},
      {"UTM log read as UTM", Header("UTM", "15 North"), 1, ""},
      {"no Datum, System or Zone lines", "Points of the day\r\nPOINT\r\n-----\r\n", 3, ""},
      {"the POINT line itself is not tested", "POINT Datum 1927\r\n---\r\n", 0, ""},
  };
  for (const Case& c : cases) {
    TextReader source;
    source.OpenBytes(c.bytes);
    const std::optional<JobFault> fault = ReadCoordsLogHeader(source, c.sp);
    if (c.message.empty()) {
      EXPECT_FALSE(fault) << c.what << ": " << fault->Text;
      continue;
    }
    ASSERT_TRUE(fault) << c.what;
    EXPECT_EQ(fault->Text, c.message) << c.what;
    EXPECT_EQ(fault->Title, "Invalid Trimble Coords.log file");
    EXPECT_FALSE(fault->KeepWritten);
  }
}

TEST(CoordsLogRecord, GeographicFixture) {
  const Read r = ReadAll(test::ReadBytes(test::FixturePath("survey/trimble-geographic.log")), 0);
  ASSERT_FALSE(r.fault);
  ASSERT_EQ(r.results.size(), 5u);  // four blocks and the end
  EXPECT_EQ(r.results[0].What, ReadResult::Kind::kPoint);
  EXPECT_EQ(r.results[0].Line, 10);
  const PointRecord& p = r.points[0];
  EXPECT_EQ(p.PointNumber, "1001");
  EXPECT_EQ(p.PointName, "FENCE CORNER");
  EXPECT_DOUBLE_EQ(p.SourceY, 451234.56789);  // 45 12 34.56789 run together
  EXPECT_DOUBLE_EQ(p.SourceX, 932510.12345);
  EXPECT_DOUBLE_EQ(p.EllipsoidHeight, 880.123);
  EXPECT_DOUBLE_EQ(p.Elevation, 912.35);
  // The three heights agree: the ellipsoid height 880.123 less the elevation 912.35 is -32.227.
  EXPECT_DOUBLE_EQ(p.GeoidHeight, -32.227);
  EXPECT_EQ(r.points[1].PointNumber, "12");
  EXPECT_EQ(r.points[1].Elevation, 0);
  // A block without coordinate lines is no point at (0, 0).
  EXPECT_EQ(r.results[2].What, ReadResult::Kind::kPassedOver);
  EXPECT_EQ(r.results[2].Reason, "no coordinates");
  EXPECT_EQ(r.results[2].Line, 22);
  // The last block has no blank line after it and still gives its point;
  // the call after it finds the end.
  EXPECT_EQ(r.results[3].What, ReadResult::Kind::kPoint);
  EXPECT_EQ(r.points[3].PointNumber, "5");
  // pnInPd is false in this run, so the 1003 stays part of the name and the block's own 5 is the
  // point number.
  EXPECT_EQ(r.points[3].PointName, "1003 IRON PIN");
  EXPECT_DOUBLE_EQ(r.points[3].Elevation, 1010.5);
  EXPECT_EQ(r.results[4].What, ReadResult::Kind::kEnd);
}

TEST(CoordsLogRecord, PointNumberVariants) {
  struct Case {
    std::string first;
    bool pnInPd;
    std::string number, name;
  };
  // With pnInPd true, a number that opens the description becomes the point number and leaves the
  // name: "5 1001 FENCE CORNER" gives 1001 and FENCE CORNER. If the description opens with a word
  // or with 0, the block's own number stays. A line with a single word gives a number and an empty
  // name.
  const Case cases[] = {
      {"   5 1001 FENCE CORNER", true, "1001", "FENCE CORNER"},
      {"   5 1001 FENCE CORNER", false, "5", "1001 FENCE CORNER"},
      {"  12 WITNESS POST", true, "12", "WITNESS POST"},
      {"  12 WITNESS POST", false, "12", "WITNESS POST"},
      {"   7 0 ZERO IS NO NUMBER", true, "7", "0 ZERO IS NO NUMBER"},
      {"ABCD", true, "ABCD", ""},
  };
  for (const Case& c : cases) {
    // Both coordinate lines are needed, or the block would be passed over and the number and name
    // could not be tested on a point.
    const std::string bytes = "POINT\r\n---\r\n" + c.first + "\r\n" + Line("LAT=", "45  12  34.5") + "\r\n" +
                              Line("LON=", "93  12  34.5") + "\r\n";
    const Read r = ReadAll(bytes, 0, c.pnInPd);
    ASSERT_EQ(r.results[0].What, ReadResult::Kind::kPoint) << c.first;
    EXPECT_EQ(r.points[0].PointNumber, c.number) << c.first;
    EXPECT_EQ(r.points[0].PointName, c.name) << c.first;
  }
}

TEST(CoordsLogRecord, PlaneBlocks) {
  const Read r = ReadAll(test::ReadBytes(test::FixturePath("survey/trimble-stateplane.log")), 3);
  ASSERT_FALSE(r.fault);
  ASSERT_EQ(r.results.size(), 4u);
  EXPECT_DOUBLE_EQ(r.points[0].SourceY, 180500.123);
  EXPECT_DOUBLE_EQ(r.points[0].SourceX, 805250.456);
  EXPECT_DOUBLE_EQ(r.points[0].Elevation, 278.13);
  // Y= holds no number: passed over, never read as 0.
  EXPECT_EQ(r.results[1].What, ReadResult::Kind::kPassedOver);
  // A reason of its own, apart from "no coordinates": the line is there, but its value cannot be
  // used.
  EXPECT_EQ(r.results[1].Reason, "Y or X is not a number");
  EXPECT_EQ(r.results[2].What, ReadResult::Kind::kPoint);
  // The block after the passed-over one is read in full, so one bad block does not throw the
  // reader out of step.
  EXPECT_EQ(r.points[2].PointNumber, "2003");
  EXPECT_EQ(r.results[3].What, ReadResult::Kind::kEnd);

  // Lines count for the first key they hold, in the order LAT=, Y=, LON=, X=:
  // a plane block with only latitude lines has no Y= and X=.
  const Read latOnly = ReadAll("POINT\r\n---\r\n1 A\r\n" + Line("LAT=", "45  12  34.5") + "\r\n" +
                                   Line("LON=", "93  12  34.5") + "\r\n",
                               3);
  EXPECT_EQ(latOnly.results[0].What, ReadResult::Kind::kPassedOver);
  EXPECT_EQ(latOnly.results[0].Reason, "no coordinates");
  // A Y line without its X line is half a point.
  const Read yOnly = ReadAll("POINT\r\n---\r\n1 A\r\n" + Line("Y=", "  180500.000") + "\r\n", 3);
  EXPECT_EQ(yOnly.results[0].What, ReadResult::Kind::kPassedOver);
}

// Degrees (columns 47-48), minutes (51-52) and seconds (55-63) are three
// numbers; Y and X (47-61) one each. A value that is none, or whose digits
// run on past its columns, gives no point rather than a value cut short.
TEST(CoordsLogRecord, CoordinateValues) {
  struct Case {
    const char* what;
    std::string label, value;
    double y;            // 0: passed over
    const char* reason;  // when passed over
    std::size_t column = 47;  // where the value starts
  };
  const std::string lat = "LAT=", y = "Y=";
  const char* const none = "no coordinates";
  const char* const nan = "Y or X is not a number";
  const Case cases[] = {
      {"seconds padded with blanks", lat, "45  12   4.5", 451204.5, ""},
      {"one-digit degrees, minutes and seconds", lat, " 5   2   4", 50204, ""},
      {"seconds to the last column", lat, "45  12  34.567891", 451234.567891, ""},
      {"nothing after LAT=", lat, "", 0, none},
      {"no seconds", lat, "45  12", 0, none},
      {"seconds not a number", lat, "45  12  ab", 0, none},
      {"minutes not a number", lat, "45  1x  34.5", 0, none},
      {"a sign in the seconds", lat, "45  12  -4.5", 0, none},
      {"60 minutes", lat, "45  60  00.0", 0, none},
      {"60 seconds", lat, "45  12  60.0", 0, none},
      {"seconds run past column 63", lat, "45  12  34.5678912", 0, none},
      {"degrees run into column 49", lat, "451 12  34.5", 0, none},
      {"degrees from column 46", lat, "145  12  34.5", 0, none, 46},
      {"Y to column 61", y, "   1180500.1234", 1180500.1234, ""},
      {"Y past column 61", y, "   1180500.12345", 0, nan},
      {"Y from column 46", y, "1180500.123", 0, nan, 46},
  };
  for (const Case& c : cases) {
    std::string line = Line(c.label, "");
    line.resize(c.column - 1, ' ');
    line += c.value;
    const bool geographic = c.label == lat;
    const std::string other = geographic ? Line("LON=", "93  12  34.5") : Line("X=", "805250.456");
    const Read r = ReadAll("POINT\r\n---\r\n   1\r\n" + line + "\r\n" + other + "\r\n", geographic ? 0 : 3);
    ASSERT_EQ(r.results.size(), 2u) << c.what;
    if (c.y != 0) {
      EXPECT_EQ(r.results[0].What, ReadResult::Kind::kPoint) << c.what;
      EXPECT_DOUBLE_EQ(r.points[0].SourceY, c.y) << c.what;
    } else {
      EXPECT_EQ(r.results[0].What, ReadResult::Kind::kPassedOver) << c.what;
      EXPECT_EQ(r.results[0].Reason, c.reason) << c.what;
    }
  }
}

// Where one block ends and the next begins: at a line of white space, or,
// without one, where a second LAT= (or Y=) line begins the next point's
// coordinates; then the line before it, when it holds no value, is that
// point's first line.
TEST(CoordsLogRecord, BlockEnds) {
  const std::string lat = Line("LAT=", "45  12  34.5"), lon = Line("LON=", "93  12  34.5");
  const std::string lat2 = Line("LAT=", "46  00  00.0"), lon2 = Line("LON=", "94  00  00.0");
  const std::string ortho = Line("ORTHO HT=", "912.35");
  struct Want {
    int64_t line;
    std::string number, name;
    double y, elevation;
  };
  struct Case {
    const char* what;
    int sp;
    std::vector<std::string> lines;  // after the heading's underline (line 2)
    std::vector<Want> points;
  };
  const Case cases[] = {
      {"a TAB line between blocks",
       0,
       {"   A 17", lat, lon, ortho, "\t", "   B 18", lat2, lon2},
       {{3, "A", "17", 451234.5, 912.35}, {8, "B", "18", 460000, 0}}},
      {"blanks and TABs",
       0,
       {"   A", lat, lon, " \t \t", "   B", lat2, lon2},
       {{3, "A", "", 451234.5, 0}, {7, "B", "", 460000, 0}}},
      {"no line between blocks: the heights stay with their points",
       0,
       {"   A 17", lat, lon, ortho, "   B 18", lat2, lon2, "   C 19", lat, lon, ortho},
       {{3, "A", "17", 451234.5, 912.35}, {7, "B", "18", 460000, 0}, {10, "C", "19", 451234.5, 912.35}}},
      {"lines without a value stay with the block before, but the last",
       0,
       {"   A", lat, lon, "NOTE: CHECKED", "   B", lat2, lon2},
       {{3, "A", "", 451234.5, 0}, {7, "B", "", 460000, 0}}},
      {"coordinates again right after coordinates: a point without a number",
       0,
       {"   A", lat, lon, lat2, lon2},
       {{3, "A", "", 451234.5, 0}, {6, "", "", 460000, 0}}},
      {"a second LON= line alone begins nothing", 0, {"   A", lat, lon, lon2}, {{3, "A", "", 451234.5, 0}}},
      {"plane blocks without a line between them",
       3,
       {"   A", Line("Y=", "180500.123"), Line("X=", "805250.456"), ortho, "   B", Line("Y=", "181000"),
        Line("X=", "806000")},
       {{3, "A", "", 180500.123, 912.35}, {7, "B", "", 181000, 0}}},
      // A DOS end-of-file byte is white space, on a line of its own or at
      // the end of the last.
      {"^Z after the last block", 0, {"   A", lat, lon, "", "\x1a"}, {{3, "A", "", 451234.5, 0}}},
      {"^Z on the last line", 3, {"   A", Line("Y=", "180500.123"), Line("X=", "805250.456\x1a")},
       {{3, "A", "", 180500.123, 0}}},
  };
  for (const Case& c : cases) {
    std::string bytes = "POINT\r\n---\r\n";
    for (const std::string& l : c.lines) bytes += l + "\r\n";
    const Read r = ReadAll(bytes, c.sp);
    ASSERT_EQ(r.results.size(), c.points.size() + 1) << c.what;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      const Want& w = c.points[i];
      EXPECT_EQ(r.results[i].What, ReadResult::Kind::kPoint) << c.what << " " << i;
      EXPECT_EQ(r.results[i].Line, w.line) << c.what << " " << i;
      EXPECT_EQ(r.points[i].PointNumber, w.number) << c.what << " " << i;
      EXPECT_EQ(r.points[i].PointName, w.name) << c.what << " " << i;
      EXPECT_DOUBLE_EQ(r.points[i].SourceY, w.y) << c.what << " " << i;
      EXPECT_DOUBLE_EQ(r.points[i].Elevation, w.elevation) << c.what << " " << i;
    }
    EXPECT_EQ(r.results.back().What, ReadResult::Kind::kEnd) << c.what;
  }
}

TEST(TrimbleWaypoint, Lines) {
  PointRecord p;
  p.Reset();
  // Four decimals, so that rounding to three shows: 805250.4564 becomes 805250.456 and 180500.1236
  // becomes 180500.124.
  p.TargetX = 805250.4564;
  p.TargetY = 180500.1236;
  p.PointNumber = "1001";
  WaypointSettings metric;
  // Used while the point has no elevation, and written as given, without added decimals.
  metric.DefaultElevation = "300";
  // Plane target at accuracy 0, metric, no elevation: X first.
  EXPECT_EQ(BuildTrimbleWaypointLine(p, metric), "805250.456,180500.124,300,\"1001\"");
  p.Elevation = 278.1;
  WaypointSettings feet;
  // Accuracy 3 drops the decimals, so the elevation 278.1, now set on the point, is written as
  // 278.
  feet.Accuracy = 3;
  EXPECT_EQ(BuildTrimbleWaypointLine(p, feet), "805250,180500,278,\"1001\"");
  // Geographic target: signed decimal degrees from the engine's packed form.
  WaypointSettings geo;
  geo.GeographicTarget = true;
  // Packed with minutes and seconds behind the point: 93.2510123 is 93 degrees 25 minutes 10.123
  // seconds. (25 * 60 + 10.123) / 3600 is 0.4194786, which gives -93.4194786, the sign counting
  // for the whole angle. In the same way the latitude, 45 12 34.567, gives 45.2096019. The
  // elevation is still 278.1 and shows three decimals at the default accuracy.
  p.TargetX = -93.2510123;
  p.TargetY = 45.1234567;
  EXPECT_EQ(BuildTrimbleWaypointLine(p, geo), "-93.4194786,45.2096019,278.100,\"1001\"");
}

TEST(TrimbleWaypoint, NameSourcesAndTheirFallbacks) {
  struct Case {
    const char* source;
    std::string number, name, station, expected;
  };
  const std::string blanks(30, ' ');
  // The source names the first choice, and the other fields are tried when it is empty or blank.
  // ST falls back to the number and then to the name; PN and PD come down to the station when
  // number and name are both missing.
  const Case cases[] = {
      {"PN", "1001", "FENCE", "10+00", "1001"},
      {"PD", "1001", "FENCE", "10+00", "FENCE"},
      {"ST", "1001", "FENCE", "10+00", "10+00"},
      {"ST", "1001", "FENCE", "", "1001"},    // no station: the number
      {"ST", "", "FENCE", "", "FENCE"},       // no number either: the name
      {"PD", "", blanks, "10+00", "10+00"},   // a name of blanks is none
      {"PN", "", "", "10+00", "10+00"},
      {"PN", "", "", "", ""},
      {"PD", "1", "\"QUOTED\"", "", "QUOTED"},       // one pair of quotes, not two
      {"PD", "1", "\"\"TWICE\"\"", "", "\"TWICE\""},  // only one of each is removed
      {"PD", "1", "NORTHWEST CORNER MONUMENT", "", "NORTHWEST CORNER MONUMENT"},
  };
  for (const Case& c : cases) {
    PointRecord p;
    p.PointNumber = c.number;
    p.PointName = c.name;
    p.Station = c.station;
    EXPECT_EQ(WaypointName(p, c.source), c.expected) << c.source << " " << c.number << "/" << c.name;
  }
  PointRecord p;
  p.Reset();
  // The quotes go before the cut, or the opening one would take one of the 11 places; the line
  // then adds its own pair. WaypointName returns long names whole, as the last case above shows,
  // so the cut belongs to building the line.
  p.PointName = "\"NORTHWEST CORNER MONUMENT\"";
  WaypointSettings s;
  s.NameSource = "PD";
  const std::string line = BuildTrimbleWaypointLine(p, s);
  // The name is the last field and holds no comma here, so the text after the last comma is the
  // quoted name.
  EXPECT_EQ(line.substr(line.rfind(',') + 1), "\"NORTHWEST C\"");  // 11 characters
}

}  // namespace
}  // namespace trevo
