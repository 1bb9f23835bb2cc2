// The NGS Blue Book file: reader, writer and their columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/numbers.h"
#include "core/state.h"
#include "formats/job_and_record.h"
#include "formats/survey/bluebook.h"
#include "support/testsupport.h"

namespace trevo::test {
namespace {

std::string Line(std::initializer_list<std::pair<int, std::string>> fields) {
  std::string line;
  for (const auto& [column, text] : fields) PlaceAtColumn(line, column, text);
  return line;
}

struct Read {
  std::vector<ReadResult> results;
  std::vector<PointRecord> points;
  std::optional<JobFault> header;
  std::string recordType;  // the position records the header chose
};

Read ReadAll(const std::string& bytes, JobAndRecord& state) {
  TextReader source;
  source.OpenBytes(bytes);
  BlueBookReader reader(state.Formats());
  Read r;
  r.header = reader.ReadHeader(source, nullptr);
  r.recordType = reader.RecordType();
  if (r.header) return r;
  for (int guard = 0; guard < 1000; ++guard) {
    state.Rec.Point.Reset();
    ReadResult one = reader.ReadPoint(source, nullptr, state.Rec);
    r.results.push_back(one);
    r.points.push_back(state.Rec.Point);
    if (one.What != ReadResult::Kind::kPoint || one.Last) break;
  }
  return r;
}

TEST(BlueBookReader, PlaneRecordsWithTheirHeights) {
  JobAndRecord state;
  state.Job.SourceProjection = 3;
  const Read r = ReadAll(ReadBytes(FixturePath("survey/points81.blu")), state);
  ASSERT_FALSE(r.header);
  EXPECT_EQ(r.recordType, "*81*");
  ASSERT_EQ(r.points.size(), 3u);
  const PointRecord& a = r.points[0];
  EXPECT_EQ(r.results[0].Line, 2);
  EXPECT_EQ(a.PointNumber, "0001");
  EXPECT_EQ(a.PointName, PadRight("BRASS CAP", 30));
  EXPECT_DOUBLE_EQ(a.SourceY, 180494.702);
  EXPECT_DOUBLE_EQ(a.SourceX, 806838.123);
  EXPECT_DOUBLE_EQ(a.Elevation, 1234.567);  // the *86* height overrides 1234.56
  EXPECT_DOUBLE_EQ(a.GeoidHeight, -31.25);
  EXPECT_DOUBLE_EQ(a.EllipsoidHeight, 1203.317);
  EXPECT_EQ(a.BlueBookTag, "BQZ23");

  // No *86* record: the elevation of columns 70-75; blank SSN: numbered by the job.
  const PointRecord& b = r.points[1];
  EXPECT_EQ(r.results[1].Line, 5);
  EXPECT_EQ(b.PointNumber, "");
  EXPECT_DOUBLE_EQ(b.SourceY, 180500);
  EXPECT_DOUBLE_EQ(b.Elevation, 912.3);
  EXPECT_EQ(b.GeoidHeight, 0);
  EXPECT_EQ(b.BlueBookTag, "KQZ23");
  EXPECT_EQ(r.points[2].Elevation, 0);
  EXPECT_TRUE(state.Rec.Handed.NumberAlways);
  EXPECT_TRUE(r.results.back().Last);
}

TEST(BlueBookReader, ElevationPrecisionFromTheFields) {
  const struct {
    std::string elevation;  // columns 70-75
    double value;
    int precision;
  } tails[] = {{"123456", 1234.56, 1}, {"12345 ", 1234.5, 2}, {"1234  ", 1234, 3}};
  for (const auto& c : tails) {
    PointRecord p;
    Handover f;
    ReadBlueBookTail(Line({{70, c.elevation}}), p, f);
    EXPECT_DOUBLE_EQ(p.Elevation, c.value);
    EXPECT_EQ(f.ElevationPrecision, c.precision);
  }
  PointRecord p;
  Handover f;
  ASSERT_TRUE(ReadBlueBookHeights(Line({{7, "*86*"}, {17, "12345  "}}), p, f));
  EXPECT_DOUBLE_EQ(p.Elevation, 1234.5);
  EXPECT_EQ(f.ElevationPrecision, 2);
}

TEST(BlueBookReader, GeographicRecords) {
  JobAndRecord state;
  state.Job.SourceProjection = 0;
  const Read r = ReadAll(ReadBytes(FixturePath("survey/points80.blu")), state);
  ASSERT_EQ(r.points.size(), 2u);
  EXPECT_DOUBLE_EQ(r.points[0].SourceY, 453127.02);
  EXPECT_DOUBLE_EQ(r.points[0].SourceX, 932430);
  EXPECT_DOUBLE_EQ(r.points[0].Elevation, 1234.56);
  EXPECT_DOUBLE_EQ(r.points[1].SourceY, 460045);
  EXPECT_DOUBLE_EQ(r.points[1].SourceX, 940618);
}

TEST(BlueBookReader, HeaderAndRecordFaults) {
  // *80* records sought as *81* (a UTM source projection): none found.
  JobAndRecord utm;
  utm.Job.SourceProjection = 1;
  Read r = ReadAll(ReadBytes(FixturePath("survey/points80.blu")), utm);
  ASSERT_TRUE(r.header);
  EXPECT_EQ(r.header->Text, "This NGS file does not contain any valid records.  Please correct this.");
  EXPECT_EQ(r.header->Title, "Invalid NGS file");
  EXPECT_FALSE(r.header->KeepWritten);

  // An empty file (the input a stale fuzz build once stumbled on) likewise.
  JobAndRecord empty;
  empty.Job.SourceProjection = 3;
  r = ReadAll("", empty);
  ASSERT_TRUE(r.header);
  EXPECT_EQ(r.header->Text, "This NGS file does not contain any valid records.  Please correct this.");

  const std::string good = Line({{7, "*81*"}, {11, "0001"}, {45, " 180494702"}, {55, "  806838123"}});
  const struct {
    std::string bad, text;
  } cases[] = {
      {Line({{7, "*81*"}, {11, "0002"}, {45, " 18049X702"}, {55, "  806838123"}}), "Invalid *81* Record Found"},
      {Line({{7, "*81*"}, {11, "0002"}, {55, "  806838123"}}), "Invalid *81* Record Found"},  // blank northing
      {Line({{7, "*86*"}, {17, "12x4567"}}), "Invalid *86* Record Found"},
      {Line({{7, "*86*"}, {17, "1234567"}, {36, "abc"}}), "Invalid *86* Record Found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bad);
    JobAndRecord state;
    state.Job.SourceProjection = 3;
    r = ReadAll(good + "\r\n" + c.bad + "\r\n" + good + "\r\n", state);
    const bool heights = c.text.find("*86*") != std::string::npos;
    // A bad position record comes after one good point; a bad height record
    // belongs to the first point, which is then not given.
    ASSERT_EQ(r.results.size(), heights ? 1u : 2u);
    const ReadResult& fault = r.results.back();
    ASSERT_EQ(fault.What, ReadResult::Kind::kFault);
    EXPECT_EQ(fault.Fault.Text, c.text);
    EXPECT_EQ(fault.Fault.Title, "Blue Book File Error");
    EXPECT_TRUE(fault.Fault.KeepWritten);
  }
  // Blank geoid and ellipsoid heights are none given.
  PointRecord p;
  Handover f;
  EXPECT_TRUE(ReadBlueBookHeights(Line({{7, "*86*"}, {17, "1234567"}}), p, f));
  EXPECT_EQ(p.GeoidHeight, 0);
}

// ---------------------------------------------------------------------------
// Writer

JobAndRecord Target(int projection, int accuracy, double y, double x) {
  JobAndRecord state;
  state.Rec.Point.Reset();
  state.Rec.Point.PointNumber = "7";
  state.Rec.Point.PointName = "BRASS CAP";
  state.Rec.Point.TargetY = y;
  state.Rec.Point.TargetX = x;
  state.Job.TargetProjection = static_cast<int16_t>(projection);
  state.Job.Accuracy = static_cast<int16_t>(accuracy);
  return state;
}

std::string PositionRecord(JobAndRecord& state, int32_t& serial) {
  std::string line;
  const WriteResult r = BuildBlueBookLine(state.Rec, state.Job, serial, line);
  EXPECT_EQ(r.What, WriteResult::Kind::kWritten) << r.Note;
  return line;
}

std::string PositionRecord(JobAndRecord& state) {
  int32_t serial = 0;
  return PositionRecord(state, serial);
}

TEST(BlueBookWriter, GeographicRecord) {
  JobAndRecord state = Target(0, 0, 451234.567, -930530.123);
  std::string line = PositionRecord(state);
  EXPECT_EQ(line.substr(0, 14), "000010*80*0007");
  EXPECT_EQ(line.substr(14, 30), PadRight("BRASS CAP", 30));
  EXPECT_EQ(line.substr(44, 25), "45123456700N093053012300W");
  EXPECT_EQ(line.substr(69, 6), "      ");  // elevation 0
  EXPECT_EQ(line.substr(75), "BQZ23");
  EXPECT_EQ(state.Rec.Point.PointNumber, "0007");  // the record's form stays

  state = Target(0, 2, 451234.567, -930530.123);
  line = PositionRecord(state);
  EXPECT_EQ(line.substr(44, 11), "451234567  ");
  EXPECT_EQ(line.substr(55, 1), "N");
}

TEST(BlueBookWriter, PlaneRecordAndZoneCodes) {
  JobAndRecord state = Target(1, 0, 123456.789, 2876543.21);
  std::string line = PositionRecord(state);
  EXPECT_EQ(line.substr(6, 4), "*81*");
  EXPECT_EQ(line.substr(44, 1), " ");
  EXPECT_EQ(line.substr(45, 9), "123456789");
  EXPECT_EQ(line.substr(54, 1), " ");
  EXPECT_EQ(line.substr(55, 10), "2876543210");
  EXPECT_EQ(line.substr(65, 4), "0015");

  state = Target(3, 3, 123456.789, 2876543.21);
  EXPECT_EQ(PositionRecord(state).substr(44, 10), " 123457   ");  // whole units round

  const std::pair<int, std::string> zones[] = {{1, "0015"}, {2, "2201"}, {3, "2202"}, {4, "2203"},
                                               {104, "0015"}, {105, "2201"}, {106, "2202"}, {107, "2203"},
                                               {264, "0014"}, {267, "0016"}};
  for (const auto& [code, zone] : zones) EXPECT_EQ(BlueBookZoneCode(code), zone) << code;
}

TEST(BlueBookWriter, ElevationAndSerials) {
  const struct {
    double elevation;
    int precision;
    std::string columns70to75;
  } cases[] = {{1234.5, 2, "12345 "}, {1234.567, 0, "123457"}, {1234.56, 1, "123456"},
               {1234.4, 3, "1234  "}, {-12.34, 1, " -1234"}, {0, 0, "      "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elevation);
    JobAndRecord state = Target(3, 0, 123456.789, 2876543.21);
    state.Rec.Point.Elevation = c.elevation;
    state.Rec.Handed.ElevationPrecision = static_cast<int16_t>(c.precision);
    EXPECT_EQ(PositionRecord(state).substr(69, 6), c.columns70to75);
  }

  JobAndRecord state = Target(3, 0, 123456.789, 2876543.21);
  int32_t serial = 0;
  EXPECT_EQ(PositionRecord(state, serial).substr(0, 6), "000010");
  EXPECT_EQ(PositionRecord(state, serial).substr(0, 6), "000020");
  serial = 999990;
  EXPECT_EQ(PositionRecord(state, serial).substr(0, 6), "000000");  // six digits, never more
}

TEST(BlueBookWriter, WhatDoesNotFitIsRefusedOrCutWithANote) {
  JobAndRecord state = Target(3, 0, 12345678.9, 2876543.21);
  std::string line;
  int32_t serial = 0;
  EXPECT_EQ(BuildBlueBookLine(state.Rec, state.Job, serial, line).What, WriteResult::Kind::kRefused);
  EXPECT_EQ(serial, 0);  // no serial spent

  state = Target(3, 0, 123456.789, 2876543.21);
  state.Rec.Point.Elevation = 10000;
  EXPECT_EQ(BuildBlueBookLine(state.Rec, state.Job, serial, line).What, WriteResult::Kind::kRefused);

  state = Target(3, 0, 123456.789, 2876543.21);
  state.Rec.Point.PointNumber = "100234";
  const WriteResult r = BuildBlueBookLine(state.Rec, state.Job, serial, line);
  EXPECT_EQ(r.What, WriteResult::Kind::kWritten);
  EXPECT_EQ(r.Note, "point number 100234 written as 0234");
  EXPECT_EQ(line.substr(10, 4), "0234");
}

// A UTF-8 name longer than its 30 columns is cut before the character that
// would be split, and the note says what was kept; the line keeps its 80.
TEST(BlueBookWriter, ALongNameIsCutAtACharacter) {
  JobAndRecord state = Target(3, 0, 123456.789, 2876543.21);
  state.Rec.Point.PointName = "P\xC3\x84RNU J\xC3\x95GI SILD KM 12.345 P\xC3\x95HI";
  std::string line;
  int32_t serial = 0;
  const WriteResult r = BuildBlueBookLine(state.Rec, state.Job, serial, line);
  EXPECT_EQ(r.Note, "name cut to 30 columns as \"P\xC3\x84RNU J\xC3\x95GI SILD KM 12.345 P\"");
  EXPECT_EQ(line.substr(14, 30), "P\xC3\x84RNU J\xC3\x95GI SILD KM 12.345 P ");
  EXPECT_EQ(line.size(), 80u);
}

}  // namespace
}  // namespace trevo::test
