// The SDMS file: header, records, passed-through blocks and written records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/numbers.h"
#include "core/state.h"
#include "formats/job_and_record.h"
#include "formats/survey/sdms.h"
#include "formats/survey/stations.h"
#include "job/job_fixture.h"
#include "support/testsupport.h"

namespace trevo::test {
namespace {

// The three vectors grow together, one entry for each ReadPoint call, so index i means the same
// record in all of them. Results that are no point have their entry too, with whatever the reader
// left in the reset record. After a header fault the vectors stay empty.
struct Read {
  std::vector<ReadResult> results;
  std::vector<PointRecord> points;
  std::vector<std::vector<std::string>> extras;
  std::optional<JobFault> header;
  std::string passed;  // what went to the SDMS target
};

// Drives one reader over bytes in memory until it reports the end. The caller sets
// SourceProjection in state beforehand and can look there afterwards for what the reader handed
// on, such as ElevationPrecision. The target writer is passed in either case; sdmsTarget changes
// only the target format the reader is told of.
Read ReadAll(const std::string& bytes, JobAndRecord& state, bool sdmsTarget = false) {
  TempDir dir;
  Read r;
  {
    // Source, target and reader live in a block of their own, so the writer is gone before
    // out.sdms is read back into passed.
    TextReader source;
    source.OpenBytes(bytes);
    TextWriter target(dir / "out.sdms", OpenMode::kReplace);
    // Has to come before state.Formats() is given to the reader, which otherwise would be built
    // from the target format of before.
    state.Job.TargetFormat = sdmsTarget ? kTgtSdms : kTgtDelimited;
    SdmsReader reader(state.Formats());
    r.header = reader.ReadHeader(source, &target);
    // The bound makes a reader that never reports an end fail the test instead of hanging it. A
    // header fault skips the loop altogether.
    for (int guard = 0; !r.header && guard < 1000; ++guard) {
      // state.Rec is used again for every record, so the point is emptied first and copied out
      // afterwards; a field seen in points[i] therefore comes from record i.
      state.Rec.Point.Reset();
      ReadResult one = reader.ReadPoint(source, &target, state.Rec);
      r.results.push_back(one);
      r.points.push_back(state.Rec.Point);
      r.extras.push_back(state.Rec.Handed.ExtraLines);
      // The end shows in two ways: as a kEnd result of its own, or as Last on the final record. An
      // input that closes with a record can thus give one result and no kEnd entry.
      if (one.What == ReadResult::Kind::kEnd || one.Last) break;
    }
  }
  r.passed = ReadBytes(dir / "out.sdms");
  return r;
}

TEST(SdmsReader, RecordsBlocksAndHeader) {
  JobAndRecord state;
  state.Job.SourceProjection = 3;
  const Read r = ReadAll(ReadBytes(FixturePath("survey/sample.sdms")), state, true);
  ASSERT_FALSE(r.header);
  // Header lines less datum, units and projection; the AC:PR block is header
  // too; the AC:EQ blocks pass through, also the one that ends the file.
  EXPECT_EQ(r.passed,
            "JB:Route 12\r\nCM:crew 3\r\nAC:PR\r\nPJ:project line\r\n"
            "AC:EQ\r\nEQ:instrument 1\r\nAC:EQ\r\nEQ:closing block\r\n");
  // Two points, one record passed over and the end. The size is asserted first because the indexes
  // below rely on it.
  ASSERT_EQ(r.results.size(), 4u);
  const PointRecord& a = r.points[0];
  EXPECT_EQ(r.results[0].What, ReadResult::Kind::kPoint);
  EXPECT_EQ(r.results[0].Line, 9);
  EXPECT_EQ(a.PointNumber, "101");
  EXPECT_EQ(a.PointName, "BRASS CAP");
  EXPECT_DOUBLE_EQ(a.SourceY, 592169.402);
  EXPECT_DOUBLE_EQ(a.SourceX, 2647094.452);
  EXPECT_DOUBLE_EQ(a.Elevation, 1234.56);
  EXPECT_EQ(a.PhField, "MON");
  EXPECT_EQ(a.OwField, "ARDL");
  EXPECT_EQ(a.OdField, "0102");
  EXPECT_EQ(a.Station, "12+34.56");
  EXPECT_EQ(a.Radius, "1145.916");
  EXPECT_EQ(a.Comment, "first part second part");
  // An unknown line is kept whole, tag included, so that the writer can put it out again
  // unchanged.
  EXPECT_EQ(r.extras[0], std::vector<std::string>{"QQ:unknown tag kept"});

  // YY alone gives Y; XX after XC is ignored; ZZ alone gives the elevation.
  const PointRecord& b = r.points[1];
  EXPECT_EQ(r.results[1].Line, 26);
  EXPECT_DOUBLE_EQ(b.SourceY, 592200.25);
  EXPECT_DOUBLE_EQ(b.SourceX, 2647150.5);
  EXPECT_DOUBLE_EQ(b.Elevation, 912.3);
  EXPECT_EQ(b.FeField, "FENCE");
  EXPECT_EQ(b.FgField, "7");
  // ReadAll does not clear Handed between records, so an empty list here shows that the reader
  // itself drops the extra lines of the record before.
  EXPECT_TRUE(r.extras[1].empty());

  // A record without coordinates gives no point; the closing block none either.
  EXPECT_EQ(r.results[2].What, ReadResult::Kind::kPassedOver);
  EXPECT_EQ(r.results[2].Reason, "no coordinates");
  EXPECT_EQ(r.results[2].Line, 34);
  EXPECT_EQ(r.results[3].What, ReadResult::Kind::kEnd);
}

TEST(SdmsReader, SecondChoicesAndElevationPrecision) {
  const struct {
    std::string lines;
    double y, x, z;
    // Counts down from three decimals: 1234.567 gives 0, 1000.00 gives 1, 1234.5 gives 2 and 1234
    // gives 3. The digits are counted as written, so the zeros of 1000.00 count too.
    int precision;
  } cases[] = {
      {"YC:100\nXC:200\nXX:999\nYY:999\n", 100, 200, 0, 3},  // no elevation: the precision stays
      {"XX:200\nYY:100\nZZ:1234.5\n", 100, 200, 1234.5, 2},
      {"XC:abc\nXX:200\nYC:100\nZC:1000.00\nZZ:1234.5\n", 100, 200, 1000, 1},
      {"XC:200\nYC:100\nZZ:12x\n", 100, 200, 0, 3},  // a ZZ that is no number is ignored
      {"XC:200\nYC:100\nZC:1234\n", 100, 200, 1234, 3},
      {"XC:200\nYC:100\nZC:1234.567\n", 100, 200, 1234.567, 0},
  };
  // XC, YC and ZC win over XX, YY and ZZ in whatever order the lines come. The second choice is
  // used only when the first is missing or no number: XC:abc falls back to XX:200.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    JobAndRecord state;
    state.Job.SourceProjection = 3;
    state.Rec.Handed.ElevationPrecision = 3;
    // The record starts on the first line, so there is no header text before it. Lines ending in a
    // bare line feed are read like those of the fixtures.
    const Read r = ReadAll("AC:SS\n" + c.lines, state);
    ASSERT_EQ(r.points.size(), 1u);
    EXPECT_EQ(r.results[0].What, ReadResult::Kind::kPoint);
    EXPECT_DOUBLE_EQ(r.points[0].SourceY, c.y);
    EXPECT_DOUBLE_EQ(r.points[0].SourceX, c.x);
    EXPECT_DOUBLE_EQ(r.points[0].Elevation, c.z);
    EXPECT_EQ(state.Rec.Handed.ElevationPrecision, c.precision);
  }
}

// With source projection 0 the coordinates come from LT and LG instead of the Y and X tags. They
// stay packed: 451234.567 is 45 degrees, 12 minutes, 34.567 seconds.
TEST(SdmsReader, GeographicSourceAndManyUnknownLines) {
  JobAndRecord state;
  state.Job.SourceProjection = 0;
  std::string bytes = "AC:SS\nLT:451234.567\nLG:930530.123\nHG:-31.25\nHE:1203.3\n";
  for (int i = 1; i <= 45; ++i) bytes += "Q" + std::to_string(i % 10) + ":line " + std::to_string(i) + "\n";
  const Read r = ReadAll(bytes, state);
  ASSERT_EQ(r.points.size(), 1u);
  EXPECT_DOUBLE_EQ(r.points[0].SourceY, 451234.567);
  EXPECT_DOUBLE_EQ(r.points[0].SourceX, 930530.123);
  EXPECT_DOUBLE_EQ(r.points[0].GeoidHeight, -31.25);
  EXPECT_DOUBLE_EQ(r.points[0].EllipsoidHeight, 1203.3);
  ASSERT_EQ(r.extras[0].size(), 45u);  // none lost
  EXPECT_EQ(r.extras[0][44], "Q5:line 45");
}

// The header ends at the first AC line however it is indented, as a record
// ends at the next one; header lines are told by their trimmed tags too.
TEST(SdmsReader, IndentedLinesInTheHeader) {
  const struct {
    std::string note, bytes;
    std::vector<std::string> numbers;
    // Trimming serves only to recognize the tag: the passed line keeps its indentation and gets a
    // CR LF ending. The AC:SS line is absent because it already belongs to the first record.
    std::string passed;
  } cases[] = {
      {"indented first record and datum", ReadBytes(FixturePath("survey/indented.sdms")), {"1", "2"},
       "JB:indented first record\r\n"},
      {"indented AC:PR block", "  AC:PR\nPJ:x\n AC:SS \nPN:1\nYC:1\nXC:2\n", {"1"}, "  AC:PR\r\nPJ:x\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    JobAndRecord state;
    state.Job.SourceProjection = 3;
    const Read r = ReadAll(c.bytes, state, true);
    ASSERT_FALSE(r.header);
    std::vector<std::string> numbers;
    // Results other than points are skipped, since their entry in points holds no point to
    // compare.
    for (std::size_t i = 0; i < r.points.size(); ++i)
      if (r.results[i].What == ReadResult::Kind::kPoint) numbers.push_back(r.points[i].PointNumber);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(r.passed, c.passed);
  }
}

TEST(SdmsReader, HeaderFaults) {
  // The second input does have an AC line, but an AC:PR block counts as header, so no record ever
  // begins and the fault is the same as for an empty file.
  for (const std::string& bytes : {std::string(), std::string("JB:job\r\nAC:PR\r\nPJ:x\r\n")}) {
    JobAndRecord state;
    const Read r = ReadAll(bytes, state);
    ASSERT_TRUE(r.header);
    EXPECT_EQ(r.header->Text, "This SDMS file does not contain valid coordinates.  Please correct this.");
    EXPECT_EQ(r.header->Title, "Invalid SDMS file");
    EXPECT_FALSE(r.header->KeepWritten);
  }
}

// ---------------------------------------------------------------------------
// Writer

JobAndRecord Written(char from, char to) {
  JobAndRecord state;
  state.Rec.Point.Reset();
  // Both coordinates have a fourth decimal, so the expected lines show the rounding: 592169.4021
  // is written as 592169.402.
  state.Rec.Point.TargetY = 592169.4021;
  state.Rec.Point.TargetX = 2647094.4524;
  state.Job.TargetProjection = 3;
  // The writer learns the units from these labels. 'M' means meters and any other letter feet.
  state.Job.SourceUnitsLabel = from == 'M' ? "(m)" : "(f)";
  state.Job.TargetUnitsLabel = to == 'M' ? "(m)" : "(f)";
  return state;
}

// Without an AC line handed over from an SDMS source the record opens with AC:SS. The blanks that
// pad the name are dropped, the XXXX in OdField gives no OD line, and fields left unset give none
// either.
TEST(SdmsWriter, PointFromAnotherFormatUnderAcSs) {
  JobAndRecord state = Written('E', 'E');
  state.Rec.Point.PointNumber = "12";
  state.Rec.Point.PointName = "BRASS CAP                     ";
  state.Rec.Point.PhField = "MON";  // what the 80-column default tail gives
  state.Rec.Point.OwField = "ARDL";
  state.Rec.Point.OdField = "XXXX";
  state.Rec.Point.Elevation = 912.3;
  EXPECT_EQ(BuildSdmsRecord(state.Rec, state.Job),
            (std::vector<std::string>{"AC:SS", "PN:12", "PH:MON", "OW:ARDL", "YC:592169.402", "XC:2647094.452",
                                      "ZC:912.300", "PD:BRASS CAP"}));
}

// The whole list is compared, so the order counts as much as the text: the handed AC line first,
// the extra lines after FG and before RA, the comment last. Accuracy 1 leaves two decimals, so
// 1203.3 becomes 1203.30.
TEST(SdmsWriter, EveryLineInItsOrder) {
  JobAndRecord state = Written('E', 'E');
  state.Rec.Handed.SdmsAcRecord = "AC:TP";
  state.Rec.Handed.ExtraLines = {"QQ:one", "QR:two"};
  state.Rec.Point.PointNumber = "101";
  state.Rec.Point.OdField = "0102";
  state.Rec.Point.GeoidHeight = -31.25;
  state.Rec.Point.EllipsoidHeight = 1203.3;
  state.Rec.Point.FeField = "FENCE";
  state.Rec.Point.FgField = "7";
  state.Rec.Point.Radius = "1145.916";
  state.Rec.Point.Station = "12+34.56";
  state.Rec.Point.Offset = "5.0";
  state.Rec.Point.PointName = "CAP";
  state.Rec.Point.Comment = "first second";
  state.Job.Accuracy = 1;
  EXPECT_EQ(BuildSdmsRecord(state.Rec, state.Job),
            (std::vector<std::string>{"AC:TP", "PN:101", "OD:0102", "YC:592169.40", "XC:2647094.45", "HG:-31.25",
                                      "HE:1203.30", "FE:FENCE", "FG:7", "QQ:one", "QR:two", "RA:1145.916",
                                      "ST:12+34.56", "OF:5.0", "PD:CAP", "CM:first second"}));
}

TEST(SdmsWriter, GeographicTargetWritesPackedAngles) {
  JobAndRecord state = Written('E', 'E');
  state.Job.TargetProjection = 0;
  state.Job.TargetUnitsLabel = "L-L";
  state.Rec.Point.TargetY = 451234.567;
  state.Rec.Point.TargetX = -930530.123;
  // The packed seconds still have three decimals at accuracy 2, while plane coordinates are cut to
  // two at accuracy 1 already.
  state.Job.Accuracy = 2;
  EXPECT_EQ(BuildSdmsRecord(state.Rec, state.Job), (std::vector<std::string>{"AC:SS", "LT:451234.567", "LG:-930530.123"}));
}

TEST(SdmsWriter, StationAndRadiusBetweenUnits) {
  // The factor is the US survey foot, 1200/3937 m: 1234.56 ft is 376.2946 m, while the
  // international foot would round to 376.294. Feet split at 100 with two decimals, meters at 1000
  // with three. 396.240 m is 1299.997 ft and must round to 1300.00 before the split, or it would
  // print as 12+100.00. A curve of 5 degrees has the radius 5729.578 / 5 = 1145.9156 ft, which is
  // 349.275770 m.
  const struct {
    std::string note, station, radius, code;
    char from, to;
    std::string wantStation, wantRadius;
  } cases[] = {
      {"feet to meters", "12+34.56", "1145.916", "", 'E', 'M', "0+376.295", "349.275895"},
      {"meters to feet", "0+396.120", "349.276", "", 'M', 'E', "12+99.60", "1145.916343"},
      {"rest rounded before the split", "0+396.240", "", "", 'M', 'E', "13+00.00", ""},
      {"curve direction kept", "12+34.56", "1145.916 R", "", 'E', 'M', "0+376.295", "349.275895 R"},
      {"degree of curve to meters", "", "005 00 00.00", "PC  ", 'E', 'M', "", "349.275770"},
      {"degree of curve of a PICS stays", "", "005 00 00.00", "PICS", 'E', 'M', "", "005 00 00.00"},
      {"degree of curve to feet stays", "", "005 00 00.00", "PC  ", 'M', 'E', "", "005 00 00.00"},
      {"equal units", "12+34.56", "1145.916", "", 'E', 'E', "12+34.56", "1145.916"},
      // Split from zero, the sign before the parts: -50 ft is -15.24 m.
      {"negative to meters", "-0+50.00", "", "", 'E', 'M', "-0+015.240", ""},
      {"negative to feet", "-1+234.567", "", "", 'M', 'E', "-40+50.41", ""},
      {"negative rounded to zero has no sign", "-0+00.001", "", "", 'E', 'M', "0+000.000", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    JobAndRecord state = Written(c.from, c.to);
    state.Rec.Point.Station = c.station;
    state.Rec.Point.Radius = c.radius;
    if (!c.code.empty()) state.Rec.Point.PhField = c.code;
    // The returned lines are not needed: the call converts Station and Radius inside the record
    // itself, and that is what is checked.
    BuildSdmsRecord(state.Rec, state.Job);
    EXPECT_EQ(state.Rec.Point.Station, c.wantStation);
    EXPECT_EQ(state.Rec.Point.Radius, c.wantRadius);
  }
}

// Stations before the start of an alignment, feet to meters and back: each
// comes home, its sign kept.
TEST(SdmsWriter, NegativeStationsReadBack) {
  JobAndRecord state = Written('E', 'M');
  state.Job.SourceProjection = 3;
  const Read r = ReadAll(ReadBytes(FixturePath("survey/negative-stations.sdms")), state);
  std::vector<std::string> meters;
  for (const PointRecord& p : r.points) {
    // A copy is converted, because BuildSdmsRecord overwrites the station. r.points keeps the
    // stations in feet for the comparison further down.
    state.Rec.Point = p;
    BuildSdmsRecord(state.Rec, state.Job);
    meters.push_back(state.Rec.Point.Station);
  }
  EXPECT_EQ(meters, (std::vector<std::string>{"-0+015.240", "-0+376.295", "-0+030.480", "0+015.240"}));
  JobAndRecord back = Written('M', 'E');
  for (std::size_t i = 0; i < meters.size(); ++i) {
    back.Rec.Point.Station = meters[i];
    BuildSdmsRecord(back.Rec, back.Job);
    // Compared as numbers, not as text. Rounding to millimeters does no harm on the way back:
    // -376.295 m is -1234.561 ft, which rounds to -12+34.56 again.
    EXPECT_DOUBLE_EQ(StationValue(back.Rec.Point.Station), StationValue(r.points[i].Station)) << meters[i];
  }
}

TEST(SdmsWriter, OpeningLines) {
  JobSettings job;
  job.TargetDatum = "NAD83";
  job.TargetProjectionName = "Kestava State Plane Central NAD83";
  job.TargetProjection = 3;
  job.TargetUnitsHeading = "(ft)";
  EXPECT_EQ(SdmsOpeningLines(job), (std::vector<std::string>{"HD:NAD83",
                                                             "CM:Projection=Kestava State Plane Central NAD83",
                                                             "CM:Units=FEET"}));
  // The unit name follows TargetUnitsHeading, not the label that steers the conversion of
  // stations.
  job.TargetUnitsHeading = "(m)";
  EXPECT_EQ(SdmsOpeningLines(job).back(), "CM:Units=METERS");
  job.TargetProjection = 0;
  EXPECT_EQ(SdmsOpeningLines(job).size(), 2u);
}

}  // namespace
}  // namespace trevo::test
