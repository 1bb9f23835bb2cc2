// The geodetic database CSV reader: its header lines and fields, and the
// stations it takes of the chosen data set and zone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/geodbcsv_fixture.h"
#include "formats/job_and_record.h"
#include "formats/survey/geodbcsv.h"

namespace trevo::test {
namespace {

// Feeds CSV text held in memory to GeodeticCsvReader and checks both the points it returns and the
// tally it keeps of lines that gave none. The free functions that recognise headers and cut fields
// are tried first, without a reader. Each reader test then fills a JobAndRecord, opens a
// TextReader on bytes and calls ReadPoint with the same state.Rec, so a point must be checked
// before the next read. The tally grows as lines are consumed and is compared after the reads that
// cover them.
TEST(GeodeticCsv, HeaderLinesAndFields) {
  // A known column name must fill a whole field, blanks and case aside: " name " counts, while
  // "NAMELESS HILL" and "MY NAME" do not, or stations so named would be lost as headers.
  const struct {
    const char* line;
    bool header;
  } cases[] = {
      {"NAME,GSID", true},          {" name ,x", true},         {"x, Name", true},
      {"NAMELESS HILL,45", false},  {"STATION NAME,45", false}, {"", false},
      {"45,93,MY NAME", false},     {"STATION,GSID,X", true},   {"a,nad83(11)lat", true},
      {"NAVD88 BM,45", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsGeodeticHeader(c.line), c.header) << c.line;

  // Each call takes the text up to the next comma and trims only that field; the remainder keeps
  // its blanks until its own turn.
  std::string line = " a , b,,c ";
  EXPECT_EQ(NextCsvField(line), "a");
  EXPECT_EQ(line, " b,,c ");
  EXPECT_EQ(NextCsvField(line), "b");
  EXPECT_EQ(NextCsvField(line), "");
  EXPECT_EQ(NextCsvField(line), "c");
  EXPECT_EQ(line, "");
  // An exhausted line also gives "", the same as the empty field between "b" and "c", so the
  // result alone cannot tell the end of a line.
  EXPECT_EQ(NextCsvField(line), "");

  const struct {
    const char* line;
    bool unknownHeader;
  } firstLines[] = {
      {"STATION,LATITUDE,LONGITUDE", true}, {"STATION,GSID,LATITUDE", false},  // a known name: a header
      {"FALCON,48.1,90.3", false},          {"FALCON,,,,,KV2203", false},      // a station line
      {"FALCON,48 01 22,90", false},        {"STATION", false},
  };
  for (const auto& c : firstLines) EXPECT_EQ(IsUnknownHeader(c.line), c.unknownHeader) << c.line;
}

TEST(GeodeticCsvReader, TakesStationsOfTheChosenSetAndZoneAndCountsTheRest) {
  JobAndRecord state;
  GeodeticCsvSettings& csv = state.GeodeticCsv;
  // kHeader's order.
  csv.Columns = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 16, 17};
  csv.FieldCount = 17;
  // Sets are chosen by number, not by field: 3 is the 2007 pair, in fields 3 and 4 here but in
  // fields 2 and 3 of the default positions.
  csv.HorizontalSet = 3;
  // Likewise 13 means NAVD88 in both layouts, though the default positions have it in field 12.
  csv.VerticalSet = 13;
  // Matched without regard to case: station 7 has the zone in capitals and is still taken.
  csv.ZoneFilter = "Corwen - North";
  state.Job.ZoneFilterOn = true;
  TextReader source;
  source.OpenBytes(std::string(kHeader) + "\n" + Station("7", "NAMELESS HILL", "46.5", "94.7", "1210.5", "CORWEN - NORTH") +
                   "\r\n\r\n" + kHeader + "\r" + Station("8", "SOUTH ONE", "46.5", "94.7", "", "Corwen - South") + "\r\n" +
                   Station("9", "NO 2007", "", "94.7", "", "Corwen - North") + "\r\n" +
                   Station("10", "BAD", "46.x", "94.7", "", "Corwen - North") + "\r\n" + "11,SHORT,46.5\r\n" +
                   Station("12", "LAST", "46.55", "94.75", "", "Corwen - North"));
  PointRecord& p = state.Rec.Point;
  // Leftovers in the record must be cleared by the read, or they would pass into this job's
  // points.
  p.AnythingElse = "left by an earlier job";
  p.Attributes[0] = "A1";
  GeodeticCsvReader reader(state.Formats());
  ReadResult r = reader.ReadPoint(source, nullptr, state.Rec);
  ASSERT_EQ(r.What, ReadResult::Kind::kPoint);
  EXPECT_EQ(r.Line, 2);
  EXPECT_EQ(p.PointName, "NAMELESS HILL");
  EXPECT_EQ(p.PointNumber, "7");
  EXPECT_EQ(p.SourceY, 46.5);
  EXPECT_EQ(p.SourceX, 94.7);
  EXPECT_EQ(p.Elevation, 1210.5);
  EXPECT_EQ(p.AnythingElse, "");
  EXPECT_EQ(p.Attributes[0], "");
  EXPECT_FALSE(r.Last);

  r = reader.ReadPoint(source, nullptr, state.Rec);
  ASSERT_EQ(r.What, ReadResult::Kind::kPoint);
  EXPECT_EQ(p.PointName, "LAST");
  EXPECT_EQ(p.Elevation, 0);  // no height given
  EXPECT_TRUE(r.Last);
  EXPECT_EQ(reader.ReadPoint(source, nullptr, state.Rec).What, ReadResult::Kind::kEnd);

  // An empty coordinate field passes a station over quietly, whereas a field the line is too short
  // to have is reported as unreadable.
  EXPECT_EQ(reader.Tally().PassedOver, 2);      // another zone, no 2007 pair
  EXPECT_EQ(reader.Tally().HeadersSkipped, 1);  // the one inside the sheet
  EXPECT_EQ(reader.Tally().Unreadable,
            (std::vector<std::string>{"(memory) line 7: a coordinate is no number",
                                      "(memory) line 8: the chosen set's longitude (field 4) is missing: the line has 3 fields"}));
  EXPECT_EQ(reader.EndNote(),
            "2 station(s) passed over: without the chosen horizontal data set, or of another county zone.\r\n"
            "1 header line(s) inside the sheets skipped.\r\n"
            "2 line(s) could not be read and were not converted:\r\n"
            "(memory) line 7: a coordinate is no number\r\n"
            "(memory) line 8: the chosen set's longitude (field 4) is missing: the line has 3 fields");
}

// A line whose last, empty fields were left off says which of the chosen
// set's coordinates it lacks.
TEST(GeodeticCsvReader, ALineWithoutTheChosenSetSaysWhatIsMissing) {
  JobAndRecord state;
  SetDefaultGeodeticColumns(state.GeodeticCsv);
  state.GeodeticCsv.HorizontalSet = 1;  // the 2011 pair, fields 16 and 17
  state.GeodeticCsv.VerticalSet = 13;
  TextReader source;
  source.OpenBytes("EGRET HILL,,,,,,,,,,,1588.04,,FENWICK - NORTH,KV2204\r\n");
  GeodeticCsvReader reader(state.Formats());
  // An unreadable line does not stop the read; the reader goes on, here straight to the end of the
  // source.
  EXPECT_EQ(reader.ReadPoint(source, nullptr, state.Rec).What, ReadResult::Kind::kEnd);
  EXPECT_EQ(reader.Tally().Unreadable,
            std::vector<std::string>{
                "(memory) line 1: the chosen set's latitude and longitude (fields 16 and 17) are missing: the line has "
                "15 fields"});
}

// One station line in the default positions, read with the 2011 pair and
// NAVD88: what the reader makes of the numbers in it.
TEST(GeodeticCsvReader, CoordinatesAndHeightsAreNumbersOrTheLineIsUnreadable) {
  const struct {
    const char* lat;
    const char* lon;
    const char* navd88;
    const char* unreadable;  // "": a station
    // Blanks inside a number are dropped and nothing is converted: "48 01 22.12345" becomes
    // 480122.12345. Rows that expect a message leave these three at zero, and they are not
    // compared.
    double y, x, elevation;
  } cases[] = {
      {"48 01 22.12345", "90 35 44.5", "1588.04", "", 480122.12345, 903544.5, 1588.04},
      {"48.0122", "90.3544", " 15 88.04 ", "", 48.0122, 90.3544, 1588.04},
      {"48.0122", "90.3544", "", "", 48.0122, 90.3544, 0},
      {"48.0122", "90.3544", "-12.5", "", 48.0122, 90.3544, -12.5},
      {"48 01 22.1x", "90.3544", "1588.04", "a coordinate is no number"},
      {"48.0122", "90 35 44.5 W", "1588.04", "a coordinate is no number"},
      {"48.01.22", "90.3544", "1588.04", "a coordinate is no number"},
      {"48.0122", "90.3544", "16OO", "the height is no number"},
      {"48.0122", "90.3544", "1588.04 ft", "the height is no number"},
      {"48.0122", "90.3544", "1.5E", "the height is no number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lat) + " | " + c.lon + " | " + c.navd88);
    JobAndRecord state;
    SetDefaultGeodeticColumns(state.GeodeticCsv);
    state.GeodeticCsv.HorizontalSet = 1;
    state.GeodeticCsv.VerticalSet = 13;
    TextReader source;
    // Eleven commas after the name put the height in field 12; the zone follows in 14, the id in
    // 15 and the 2011 pair in 16 and 17.
    source.OpenBytes(std::string("FALCON,,,,,,,,,,,") + c.navd88 + ",,FENWICK - NORTH,KV2203," + c.lat + "," + c.lon +
                     "\r\n");
    GeodeticCsvReader reader(state.Formats());
    const ReadResult r = reader.ReadPoint(source, nullptr, state.Rec);
    if (*c.unreadable) {
      EXPECT_EQ(r.What, ReadResult::Kind::kEnd);
      EXPECT_EQ(reader.Tally().Unreadable, std::vector<std::string>{std::string("(memory) line 1: ") + c.unreadable});
      continue;
    }
    // A failed ASSERT leaves the whole test, so the remaining cases would not run.
    ASSERT_EQ(r.What, ReadResult::Kind::kPoint);
    EXPECT_TRUE(reader.Tally().Unreadable.empty());
    EXPECT_EQ(state.Rec.Point.PointName, "FALCON");
    EXPECT_EQ(state.Rec.Point.PointNumber, "KV2203");
    EXPECT_DOUBLE_EQ(state.Rec.Point.SourceY, c.y);
    EXPECT_DOUBLE_EQ(state.Rec.Point.SourceX, c.x);
    EXPECT_DOUBLE_EQ(state.Rec.Point.Elevation, c.elevation);
  }
}

TEST(GeodeticCsvReader, NamesTheStationsItsCheckFindsOutsideTheZone) {
  JobAndRecord state;
  SetDefaultGeodeticColumns(state.GeodeticCsv);
  state.GeodeticCsv.HorizontalSet = 3;
  TextReader source;
  // Three fields are enough for set 3. The twelve commas on the second line bring KV7 to field 15,
  // the id; the third line has neither name nor id.
  source.OpenBytes("IN,46.5,94.4\nOUT,47.5,94.4,,,,,,,,,,,,KV7\n,47.6,94.4\n");
  GeodeticCsvReader reader(state.Formats());
  // The check answers true for a station outside the zone. It is set before the first read, since
  // stations are tested as they are read.
  reader.CheckZone([](double latitude, double) { return latitude > 47; });
  for (const char* name : {"IN", "OUT", ""}) {
    // Stations outside the zone still come back as points; the check only adds them to the tally.
    ASSERT_EQ(reader.ReadPoint(source, nullptr, state.Rec).What, ReadResult::Kind::kPoint);
    EXPECT_EQ(state.Rec.Point.PointName, name);
  }
  // Id and name are left out of the entry when the station has neither. The words "outside its
  // zone" are added by EndNote and are not part of the tally.
  EXPECT_EQ(reader.Tally().OutsideZone,
            (std::vector<std::string>{"(memory) line 2, station KV7 \"OUT\"", "(memory) line 3"}));
  EXPECT_EQ(reader.EndNote(),
            "2 station(s) lie outside the zone of the chosen coordinate system and were converted all the same:\r\n"
            "(memory) line 2, station KV7 \"OUT\": outside its zone\r\n"
            "(memory) line 3: outside its zone");
}

}  // namespace
}  // namespace trevo::test
