// The 80-column coordinate file: reader, writer and their columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/numbers.h"
#include "core/state.h"
#include "formats/job_and_record.h"
#include "formats/survey/stations.h"
#include "formats/survey/ucc80.h"
#include "support/testsupport.h"

namespace trevo::test {
namespace {

// A line with the given texts placed at their columns.
std::string Line(std::initializer_list<std::pair<int, std::string>> fields) {
  std::string line;
  for (const auto& [column, text] : fields) PlaceAtColumn(line, column, text);
  return line;
}

struct Read {
  std::vector<ReadResult> results;
  std::vector<PointRecord> points;
  std::optional<JobFault> header;
};

// Reads a whole file as the run loop does: header, then points until the
// end, a fault, or the last point.
Read ReadAll(const std::string& bytes, JobAndRecord& state) {
  TextReader source;
  source.OpenBytes(bytes);
  UccReader reader;
  Read r;
  r.header = reader.ReadHeader(source, nullptr);
  if (r.header) return r;
  for (int guard = 0; guard < 1000; ++guard) {
    state.Rec.Point.Reset();
    ReadResult one = reader.ReadPoint(source, nullptr, state.Rec);
    r.results.push_back(one);
    r.points.push_back(state.Rec.Point);
    if (one.What == ReadResult::Kind::kEnd || one.What == ReadResult::Kind::kFault || one.Last) break;
  }
  return r;
}

// The data lines of a file (not blank, not beginning with "$").
std::vector<std::string> DataLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!Trim(line).empty() && Trim(line)[0] != '$') lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

struct Rewritten {
  std::vector<std::string> lines;
  std::vector<WriteResult> results;
};

// Reads fixture survey/<name> and writes every point back as a job from one
// length unit to another would ('E' feet, 'M' meters): the coordinates as
// they were, the elevations converted.
Rewritten RewriteBytes(const std::string& bytes, char from = 'E', char to = 'E', int accuracy = 0) {
  TextReader source;
  source.OpenBytes(bytes);
  UccReader reader;
  JobAndRecord state;
  state.Job.SourceUnitsLabel = from == 'M' ? "(m)" : "(f)";
  state.Job.TargetUnitsLabel = to == 'M' ? "(m)" : "(f)";
  state.Job.Accuracy = static_cast<int16_t>(accuracy);
  Rewritten out;
  EXPECT_FALSE(reader.ReadHeader(source, nullptr));
  for (int guard = 0; guard < 1000; ++guard) {
    state.Rec.Point.Reset();
    const ReadResult r = reader.ReadPoint(source, nullptr, state.Rec);
    if (r.What == ReadResult::Kind::kPoint) {
      PointRecord& p = state.Rec.Point;
      p.TargetX = p.SourceX;
      p.TargetY = p.SourceY;
      if (from != to) p.Elevation = ConvertLength(p.Elevation, to == 'E');
      std::string line;
      out.results.push_back(BuildUccLine(state.Rec, state.Job, line));
      out.lines.push_back(line);
    }
    if (r.What == ReadResult::Kind::kEnd || r.What == ReadResult::Kind::kFault || r.Last) break;
  }
  return out;
}

Rewritten Rewrite(const std::string& name, char from = 'E', char to = 'E', int accuracy = 0) {
  return RewriteBytes(ReadBytes(FixturePath("survey/" + name)), from, to, accuracy);
}

TEST(UccReader, FileWithoutRecordsIsAHeaderFault) {
  for (const std::string& bytes :
       {std::string(), std::string("$Trevo#3$ NAD83 x (Feet)\r\n   \r\n  $ comment\n\r\n")}) {
    JobAndRecord state;
    const Read r = ReadAll(bytes, state);
    ASSERT_TRUE(r.header);
    EXPECT_EQ(r.header->Text, "This UCC file does not contain any valid records.  Please correct this.");
    EXPECT_EQ(r.header->Title, "Invalid UCC file");
    EXPECT_FALSE(r.header->KeepWritten);
  }
}

TEST(UccReader, PlainRecordsIntoThePoint) {
  JobAndRecord state;
  const std::string first = Line({{1, "0012"}, {5, "BRASS CAP"}, {35, "2876543.210"}, {46, "123456.700"},
                                  {56, "AB"}, {58, "1234.5  "}, {65, "  MONARDL23CXYZ1"}});
  // Blank number, wide northing, short line (no tail, no elevation).
  const std::string second = Line({{5, "WIDE"}, {35, "2876543.210"}, {46, "1234567.891"}, {57, "C"}});
  const Read r = ReadAll("$ header\r\n" + first + "\r\n\r\n$ between\n" + second + "\r\n", state);
  ASSERT_FALSE(r.header);
  ASSERT_EQ(r.points.size(), 2u);
  const PointRecord& a = r.points[0];
  EXPECT_EQ(r.results[0].What, ReadResult::Kind::kPoint);
  EXPECT_EQ(r.results[0].Line, 2);
  EXPECT_EQ(a.PointNumber, "0012");
  EXPECT_EQ(a.PointName, PadRight("BRASS CAP", 30));
  EXPECT_DOUBLE_EQ(a.SourceX, 2876543.21);
  EXPECT_DOUBLE_EQ(a.SourceY, 123456.7);
  EXPECT_EQ(a.CodeField, "AB");
  EXPECT_DOUBLE_EQ(a.Elevation, 1234.5);
  EXPECT_EQ(a.TailField, "  MONARDL23CXYZ1");
  EXPECT_EQ(a.PhField, "MON");
  EXPECT_EQ(a.OwField, "ARDL");
  EXPECT_EQ(a.OdField, "XYZ1");
  EXPECT_EQ(a.BlueBookTag, "BQZ23");

  const PointRecord& b = r.points[1];
  EXPECT_EQ(r.results[1].Line, 5);
  EXPECT_EQ(b.PointNumber, "0012");  // blank columns 1-4: the number before
  EXPECT_DOUBLE_EQ(b.SourceY, 1234567.891);
  EXPECT_EQ(b.CodeField, "C");
  EXPECT_EQ(b.Elevation, 0);
  EXPECT_EQ(b.TailField, std::string(16, ' '));
  EXPECT_TRUE(r.results.back().Last);  // the last point comes with the end
  EXPECT_EQ(state.Rec.Handed.ElevationPrecision, 2);  // kept from the first record
  EXPECT_FALSE(state.Rec.Handed.UccAlignment);

  // A capital letter in column 65 is the Blue Book tag letter.
  JobAndRecord tagged;
  const Read t = ReadAll(Line({{35, "2876543.210"}, {46, "123456.700"}, {65, "T"}}), tagged);
  ASSERT_EQ(t.points.size(), 1u);
  EXPECT_EQ(t.points[0].BlueBookTag, "TQZ23");
}

TEST(UccReader, RecordWithoutCoordinatesIsPassedOver) {
  JobAndRecord state;
  const std::string good = Line({{1, "1"}, {35, "2876543.210"}, {46, "123456.700"}});
  const Read r = ReadAll(Line({{1, "7"}, {5, "NO COORDINATES"}}) + "\r\n" + Line({{1, "8"}, {35, "abc"}, {46, "1.0"}}) +
                             "\r\n" + good + "\r\n",
                         state);
  ASSERT_EQ(r.results.size(), 3u);
  EXPECT_EQ(r.results[0].What, ReadResult::Kind::kPassedOver);
  EXPECT_EQ(r.results[0].Reason, "no coordinates");
  EXPECT_EQ(r.results[0].Line, 1);
  EXPECT_EQ(r.results[1].What, ReadResult::Kind::kPassedOver);
  EXPECT_EQ(r.results[1].Line, 2);
  EXPECT_EQ(r.results[2].What, ReadResult::Kind::kPoint);
}

// A form feed between pages and the DOS end-of-file byte (^Z) at the end
// are blanks, not records without coordinates.
TEST(UccReader, FormFeedAndEndOfFileByteAreBlanks) {
  JobAndRecord state;
  const std::string good = Line({{1, "1"}, {35, "2876543.210"}, {46, "123456.700"}});
  const Read r = ReadAll(good + "\r\n\f\r\n" + good + "\r\n\x1A", state);
  // Two points, the second the last: nothing follows it but blanks.
  ASSERT_EQ(r.results.size(), 2u);
  EXPECT_EQ(r.results[0].What, ReadResult::Kind::kPoint);
  EXPECT_EQ(r.results[1].What, ReadResult::Kind::kPoint);
  EXPECT_EQ(r.results[1].Line, 3);
  EXPECT_TRUE(r.results[1].Last);
}

TEST(UccReader, TabEndsTheJobAfterThePointsBeforeIt) {
  const std::string good = Line({{1, "1"}, {35, "2876543.210"}, {46, "123456.700"}});
  for (const std::string& tabLine : {std::string("2\tBAD"), std::string("$\tcomment")}) {
    JobAndRecord state;
    const Read r = ReadAll(good + "\r\n" + good + "\r\n" + tabLine + "\r\n" + good + "\r\n", state);
    ASSERT_EQ(r.results.size(), 3u);
    EXPECT_EQ(r.results[0].What, ReadResult::Kind::kPoint);
    EXPECT_EQ(r.results[1].What, ReadResult::Kind::kPoint);
    ASSERT_EQ(r.results[2].What, ReadResult::Kind::kFault);
    EXPECT_EQ(r.results[2].Fault.Text,
              "This UCC file contains at least one TAB.  Please correct this.\r\n"
              "The output file will be complete to the first line with a TAB.");
    EXPECT_EQ(r.results[2].Fault.Title, "Invalid UCC file");
    EXPECT_TRUE(r.results[2].Fault.KeepWritten);
  }
  // In the first data line too: its columns would be shifted.
  JobAndRecord state;
  const Read r = ReadAll("$ header\r\n1\t2876543.21\r\n" + good + "\r\n", state);
  ASSERT_FALSE(r.header);
  ASSERT_EQ(r.results.size(), 1u);
  EXPECT_EQ(r.results[0].What, ReadResult::Kind::kFault);
  EXPECT_TRUE(r.results[0].Fault.KeepWritten);
}

// An alignment record: station at 10-22, radius at 23-34, code at 56.
std::string AlignmentLine(const std::string& station, const std::string& radius, const std::string& code,
                          const std::string& after = "ABCDEF") {
  return Line({{1, "0101"}, {5, "CL"}, {10, station}, {23, radius}, {35, "2876543.210"}, {46, "123456.789"},
               {56, code}, {56 + static_cast<int>(code.size()), after}, {73, "OWN1"}, {77, "TO01"}});
}

TEST(UccReader, AlignmentLayoutAndCodeShift) {
  const struct {
    std::string code;
    int shift;
  } cases[] = {{"PISC", 0}, {"PC  ", 0}, {"POT", 1}, {"PC", 2}, {"ZZZZ", 0},
                // Only whole codes count: not the blanks after PC, nor the end of one code and the start of the next.
                {"    ", 0}, {"C  X", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    JobAndRecord state;
    const std::string line = AlignmentLine("    12+34.56 ", "  1145.916 R", c.code);
    const Read r = ReadAll(line + "\r\n", state);
    ASSERT_EQ(r.points.size(), 1u);
    EXPECT_TRUE(state.Rec.Handed.UccAlignment);
    EXPECT_EQ(state.Rec.Handed.UccCodeShift, c.shift);
    EXPECT_EQ(state.Rec.Handed.UccSourceLine, line);
    const PointRecord& p = r.points[0];
    EXPECT_EQ(p.PointNumber, "0101");
    EXPECT_EQ(p.Station, "    12+34.56 ");
    EXPECT_EQ(p.Radius, "  1145.916 R");
    EXPECT_DOUBLE_EQ(p.SourceX, 2876543.21);
    EXPECT_DOUBLE_EQ(p.SourceY, 123456.789);
    EXPECT_EQ(p.OwField, "OWN1");
    EXPECT_EQ(p.OdField, "TO01");
  }
  // "+" in column 14 and "." in 18 (a station in meters) is alignment too.
  EXPECT_TRUE(IsUccAlignmentLine(AlignmentLine("   1+234.567 ", "", "PC  ")));
  EXPECT_FALSE(IsUccAlignmentLine(Line({{1, "1"}, {35, "2876543.210"}, {46, "123456.700"}})));
}

TEST(UccReader, FilesWrittenBackUnchanged) {
  // The first record's code is blank: the others must not shift for it.
  for (const std::string name : {"alignment.ucc", "alignment-blank-code.ucc"}) {
    SCOPED_TRACE(name);
    const Rewritten out = Rewrite(name);
    EXPECT_EQ(out.lines, DataLines(ReadBytes(FixturePath("survey/" + name))));
  }
}

// ---------------------------------------------------------------------------
// Writer

JobAndRecord PlainPoint(double x, double y, int accuracy) {
  JobAndRecord state;
  state.Rec.Point.Reset();
  state.Rec.Point.PointNumber = "12";
  state.Rec.Point.PointName = "BRASS CAP";
  state.Rec.Point.TargetX = x;
  state.Rec.Point.TargetY = y;
  state.Job.Accuracy = static_cast<int16_t>(accuracy);
  return state;
}

std::string UccLine(const JobAndRecord& state) {
  std::string line;
  const WriteResult r = BuildUccLine(state.Rec, state.Job, line);
  EXPECT_EQ(r.What, WriteResult::Kind::kWritten) << r.Note;
  return line;
}

TEST(UccWriter, CoordinatesByAccuracyIndex) {
  const struct {
    int index;
    std::string x, y;  // columns 35-45, 46-55
  } cases[] = {
      {0, "2876543.210", "123456.700"},
      {1, "2876543.21 ", "123456.70 "},
      {2, "2876543.2  ", "123456.7  "},
      {3, "2876543.   ", "123457.   "},  // whole units round
      {5, "2876543.   ", "123457.   "},  // never to tens or hundreds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const std::string line = UccLine(PlainPoint(2876543.21, 123456.7, c.index));
    EXPECT_EQ(line.substr(0, 34), "0012" + PadRight("BRASS CAP", 30));
    EXPECT_EQ(line.substr(34, 11), c.x);
    EXPECT_EQ(line.substr(45, 10), c.y);
    EXPECT_EQ(line.substr(55, 2), "  ");
    EXPECT_EQ(line.substr(57, 7), std::string(7, ' '));  // elevation 0
    EXPECT_EQ(line.substr(64), "  MONARDL23CXXXX");      // tail from column 65
    EXPECT_EQ(line.size(), 80u);
  }
}

TEST(UccWriter, WideNorthingTakesColumn56AndCutsTheCode) {
  const struct {
    double y;
    int index;
    std::string columns46to57;
    double readBack;
    std::string code;
  } cases[] = {
      {1234567.891, 0, "1234567.891X", 1234567.891, "X"},
      {999999.6, 3, "1000000.   X", 1000000, "X"},  // wide once rounded
      {999999.9996, 0, "1000000.000X", 1000000, "X"},
      {999999.4, 3, "999999.   XY", 999999, "XY"},  // stays narrow, the code whole
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    JobAndRecord state = PlainPoint(2876543.21, c.y, c.index);
    state.Rec.Point.CodeField = "XY";
    const std::string line = UccLine(state);
    EXPECT_EQ(line.substr(45, c.columns46to57.size()), c.columns46to57);
    // Read back: the same northing, the code from column 57 when wide.
    JobAndRecord back;
    const Read read = ReadAll(line + "\r\n", back);
    ASSERT_EQ(read.points.size(), 1u);
    EXPECT_DOUBLE_EQ(read.points[0].SourceY, c.readBack);
    EXPECT_EQ(read.points[0].CodeField, c.code);
  }
}

TEST(UccWriter, ElevationByPrecision) {
  const struct {
    double elevation;
    int precision;
    std::string columns58to80;
  } cases[] = {
      {1234.567, 0, "1234.567 MONARDL23CXXXX"},   // third decimal: tail less its first character from 66
      {1234.56, 0, "1234.56  MONARDL23CXXXX"},
      {1024.1, 0, "1024.10  MONARDL23CXXXX"},     // 102409.99999999999 hundredths: still two decimals
      {1234.5, 2, "1234.5   MONARDL23CXXXX"},
      {1234.6, 3, "1235.    MONARDL23CXXXX"},
      {12.3456, 1, "  12.35  MONARDL23CXXXX"},
      {-12.5, 2, " -12.5   MONARDL23CXXXX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elevation);
    JobAndRecord state = PlainPoint(2876543.21, 123456.7, 0);
    state.Rec.Point.Elevation = c.elevation;
    state.Rec.Handed.ElevationPrecision = static_cast<int16_t>(c.precision);
    EXPECT_EQ(UccLine(state).substr(57), c.columns58to80);
  }
}

TEST(UccWriter, ConvertedElevationOwnsColumn65) {
  // Three-decimal elevations in feet: column 65 held their last digit. The
  // tag letter T in column 65 of the last record stays, so its elevation
  // keeps to two decimals.
  const Rewritten out = Rewrite("elevations-3dec.ucc", 'E', 'M');
  const std::vector<std::string> want = {
      "   1.20  MONARDL23C0002", " 304.80  MONARDL23C0001", " 376.297 MONARDL23C0003",
      "   3.60  MONARDL23C0004", " 278.07T MONARDL23C0005",
  };
  ASSERT_EQ(out.lines.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(out.lines[i].substr(57), want[i]) << i;
}

TEST(UccWriter, WhatDoesNotFitIsRefusedOrCutWithANote) {
  JobAndRecord state = PlainPoint(12345678.9, 123456.7, 0);
  std::string line;
  WriteResult r = BuildUccLine(state.Rec, state.Job, line);
  EXPECT_EQ(r.What, WriteResult::Kind::kRefused);
  EXPECT_EQ(r.Note, "the X does not fit columns 35-45");

  state = PlainPoint(2876543.21, 12345678.9, 0);
  EXPECT_EQ(BuildUccLine(state.Rec, state.Job, line).What, WriteResult::Kind::kRefused);

  state = PlainPoint(2876543.21, 123456.7, 0);
  state.Rec.Point.Elevation = 10000.25;
  r = BuildUccLine(state.Rec, state.Job, line);
  EXPECT_EQ(r.What, WriteResult::Kind::kRefused);
  EXPECT_EQ(r.Note, "the elevation does not fit columns 58-65");

  state = PlainPoint(2876543.21, 123456.7, 0);
  state.Rec.Point.PointNumber = "12345";
  state.Rec.Point.PointName = "A NAME OF MORE THAN THIRTY CHARACTERS";
  r = BuildUccLine(state.Rec, state.Job, line);
  EXPECT_EQ(r.What, WriteResult::Kind::kWritten);
  EXPECT_EQ(r.Note, "point number 12345 written as 2345; name cut to 30 columns as \"A NAME OF MORE THAN THIRTY CHA\"");
  EXPECT_EQ(line.substr(0, 34), "2345A NAME OF MORE THAN THIRTY CHA");
  EXPECT_EQ(line.size(), 80u);

  // 30 characters of 33 bytes: cut before the character that would be split,
  // and the line still reads back.
  state = PlainPoint(2876543.21, 123456.7, 0);
  state.Rec.Point.PointName = "P\xC3\x84RNU J\xC3\x95GI SILD KM 12.345 P\xC3\x95HI";
  r = BuildUccLine(state.Rec, state.Job, line);
  EXPECT_EQ(r.Note, "name cut to 30 columns as \"P\xC3\x84RNU J\xC3\x95GI SILD KM 12.345 P\"");
  EXPECT_EQ(line.substr(4, 30), "P\xC3\x84RNU J\xC3\x95GI SILD KM 12.345 P ");
  EXPECT_EQ(line.size(), 80u);
  JobAndRecord back;
  const Read read = ReadAll(line + "\r\n", back);
  ASSERT_EQ(read.points.size(), 1u);
  EXPECT_DOUBLE_EQ(read.points[0].SourceX, 2876543.21);
}

TEST(UccWriter, TabsAndControlCharactersBecomeBlanks) {
  const struct {
    std::string number, name, code, tail;
    std::string note, columns1to34, columns56to57, columns65to80;
  } cases[] = {
      {"12", "BRASS\tCAP", "  ", "  MONARDL23CXXXX", "TAB in the name written as blanks",
       "0012" + PadRight("BRASS CAP", 30), "  ", "  MONARDL23CXXXX"},
      {"1\t2", "LINE\r\nBREAK", "A\t", " \tMONARDL23CXXXX",
       "TAB in the point number written as blanks; control characters in the name written as blanks; "
       "TAB in the code written as blanks; TAB in the tail (columns 65-80) written as blanks",
       "01 2" + PadRight("LINE  BREAK", 30), "A ", "  MONARDL23CXXXX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    JobAndRecord state = PlainPoint(2876543.21, 123456.7, 0);
    state.Rec.Point.PointNumber = c.number;
    state.Rec.Point.PointName = c.name;
    state.Rec.Point.CodeField = c.code;
    state.Rec.Point.TailField = c.tail;
    std::string line;
    const WriteResult r = BuildUccLine(state.Rec, state.Job, line);
    EXPECT_EQ(r.What, WriteResult::Kind::kWritten);
    EXPECT_EQ(r.Note, c.note);
    EXPECT_EQ(line.substr(0, 34), c.columns1to34);
    EXPECT_EQ(line.substr(55, 2), c.columns56to57);
    EXPECT_EQ(line.substr(64), c.columns65to80);
    // The record reads back as one point, not as the TAB fault.
    JobAndRecord back;
    const Read read = ReadAll(line + "\r\n", back);
    ASSERT_EQ(read.results.size(), 1u);
    EXPECT_EQ(read.results[0].What, ReadResult::Kind::kPoint);
  }
}

// Alignment records converted between feet and meters.
JobAndRecord AlignmentPoint(const std::string& line, char sourceUnit, char targetUnit) {
  JobAndRecord state;
  state.Rec.Point.Reset();
  ReadUccAlignmentRecord(line, state.Rec.Point, state.Rec.Handed);
  state.Rec.Handed.UccAlignment = true;
  state.Rec.Handed.UccCodeShift = UccCodeShiftOf(line);
  state.Job.SourceUnitsLabel = sourceUnit == 'M' ? "(m)" : "(f)";
  state.Job.TargetUnitsLabel = targetUnit == 'M' ? "(m)" : "(f)";
  state.Rec.Point.TargetX = 876543.2104;
  state.Rec.Point.TargetY = 23456.7891;
  state.Job.Accuracy = 3;  // alignment records keep three decimals whatever the index
  return state;
}

TEST(UccWriter, AlignmentStationAndRadiusBetweenUnits) {
  const struct {
    std::string note, station, radius, code;
    char from, to;
    std::string wantStation, wantRadius;
  } cases[] = {
      {"feet to meters", "    12+34.56 ", "  1145.916 R", "PC  ", 'E', 'M', "   0+376.295 ", "   349.276 R"},
      {"degree of curve to meters", "    12+34.56 ", "005 00 00.00", "PC  ", 'E', 'M', "   0+376.295 ",
       "   349.276  "},
      {"degree of curve of a PISC stays", "    12+34.56 ", "005 00 00.00", "PISC", 'E', 'M', "   0+376.295 ",
       "005 00 00.00"},
      {"meters to feet", "   0+396.120 ", "   349.276 L", "PT  ", 'M', 'E', "    12+99.60 ", "  1145.916 L"},
      {"rest rounded before the split (feet)", "   0+396.240 ", "", "PT  ", 'M', 'E', "    13+00.00 ", ""},
      {"rest rounded before the split (meters)", "    32+80.832", "", "PT  ", 'E', 'M', "   1+000.000 ", ""},
      {"equal units copy both", "    12+34.56 ", "  1145.916 R", "PC  ", 'E', 'E', "    12+34.56 ",
       "  1145.916 R"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    const std::string source = AlignmentLine(c.station, c.radius, c.code) + "   REST";
    const std::string line = UccLine(AlignmentPoint(source, c.from, c.to));
    EXPECT_EQ(line.substr(0, 9), source.substr(0, 9));
    EXPECT_EQ(line.substr(9, 13), c.wantStation);
    EXPECT_EQ(TrimRight(line.substr(22, 12)), TrimRight(c.wantRadius));
    EXPECT_EQ(line.substr(34, 11), " 876543.210");
    EXPECT_EQ(line.substr(45, 10), " 23456.789");
    EXPECT_EQ(line.substr(55), source.substr(55));  // code, the six after it, the rest
  }
}

TEST(UccWriter, LengthsLeftUnconvertedAreNoted) {
  const Rewritten out = Rewrite("alignment-unconverted.ucc", 'E', 'M');
  const std::vector<std::string> source = DataLines(ReadBytes(FixturePath("survey/alignment-unconverted.ucc")));
  ASSERT_EQ(out.lines.size(), 3u);
  const struct {
    std::string note, columns10to34;
  } want[] = {
      {"", "   0+376.295    349.276 R"},
      {"station 1234.56 left in the source unit (it has no \"+\")", "     1234.56    349.276 R"},
      {"radius 1145.9160 R left in the source unit (its point is not in column 29)", "   0+538.107  1145.9160 R"},
  };
  for (std::size_t i = 0; i < out.lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out.results[i].What, WriteResult::Kind::kWritten);
    EXPECT_EQ(out.results[i].Note, want[i].note);
    EXPECT_EQ(out.lines[i].substr(9, 25), want[i].columns10to34);
  }
  // The same file in one unit needs no note.
  for (const WriteResult& r : Rewrite("alignment-unconverted.ucc").results) EXPECT_EQ(r.Note, "");
}

TEST(UccWriter, NegativeStationsKeepTheirSign) {
  const Rewritten meters = Rewrite("alignment-negative.ucc", 'E', 'M');
  const std::vector<std::string> want = {"  -0+015.240 ", "  -0+376.295 ", "  -1+000.002 ", "   0+015.240 "};
  ASSERT_EQ(meters.lines.size(), want.size());
  std::string bytes;
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(meters.results[i].What, WriteResult::Kind::kWritten) << i << ": " << meters.results[i].Note;
    EXPECT_EQ(meters.lines[i].substr(9, 13), want[i]) << i;
    bytes += meters.lines[i] + "\r\n";
  }
  // And back to feet: the stations the file had.
  const Rewritten feet = RewriteBytes(bytes, 'M', 'E');
  const std::vector<std::string> source = DataLines(ReadBytes(FixturePath("survey/alignment-negative.ucc")));
  ASSERT_EQ(feet.lines.size(), source.size());
  for (std::size_t i = 0; i < source.size(); ++i) EXPECT_EQ(feet.lines[i].substr(9, 13), source[i].substr(9, 13)) << i;
}

TEST(UccWriter, ThreeCharacterCodeIsWidened) {
  // POT followed directly by data in column 59.
  const std::string source = AlignmentLine("    12+34.56 ", "", "POT", "123456") + "xyzREST";
  JobAndRecord state = AlignmentPoint(source, 'E', 'E');
  ASSERT_EQ(state.Rec.Handed.UccCodeShift, 1);
  const std::string line = UccLine(state);
  EXPECT_EQ(line.substr(55, 4), "POT ");
  EXPECT_EQ(line.substr(59, 6), "123456");
  EXPECT_EQ(line.substr(65), source.substr(65));
}

}  // namespace
}  // namespace trevo::test
