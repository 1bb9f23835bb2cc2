// Readers and writers as the job makes them: one reader, the job's writer
// and a writer for each thread that makes target lines ahead, all reading
// the same job and handing everything else over with the record.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/numbers.h"
#include "formats/delimited/definitions.h"
#include "formats/job_and_record.h"
#include "formats/registry.h"

namespace trevo::test {
namespace {

// The lines a writer makes of a record.
std::string Lines(TargetWriter& writer, Record& record) {
  std::string lines;
  TextWriter text;
  text.OpenText(&lines);
  EXPECT_EQ(writer.WritePoint(text, record).What, WriteResult::Kind::kWritten);
  text.Close();
  return lines;
}

Record PlanePoint(const std::string& number) {
  Record r;
  r.Point.Reset();
  r.Point.PointNumber = number;
  r.Point.TargetY = 123456.789;
  r.Point.TargetX = 2876543.21;
  return r;
}

TEST(FormatsMadeForAJob, BlueBookSerialsAreTheJobWritersWhateverWriterMadeTheLines) {
  JobAndRecord state;
  state.Job.TargetProjection = 3;
  DelimitedDefinitions definitions;
  const std::unique_ptr<TargetWriter> job = MakeTargetWriter(kTgtBlueBook, state.Formats(), definitions);
  const std::unique_ptr<TargetWriter> ahead = MakeTargetWriter(kTgtBlueBook, state.Formats(), definitions);
  ASSERT_TRUE(job && ahead);
  ASSERT_TRUE(job->FollowsOn());

  Record first = PlanePoint("1"), second = PlanePoint("2"), third = PlanePoint("3");
  std::string a = Lines(*ahead, first);
  std::string b = Lines(*ahead, second);
  EXPECT_EQ(b.substr(0, 6), "000020");  // the other writer's own count
  job->FollowOn(b);  // written in another order than made
  job->FollowOn(a);
  EXPECT_EQ(b.substr(0, 6), "000010");
  EXPECT_EQ(a.substr(0, 6), "000020");
  EXPECT_EQ(Lines(*job, third).substr(0, 6), "000030");
  EXPECT_EQ(first.Point.PointNumber, "0001");  // the record takes the written form
}

TEST(FormatsMadeForAJob, WritersReadTheJobAsItStandsWhenTheyWrite) {
  JobAndRecord state;
  DelimitedDefinitions definitions;
  const std::unique_ptr<TargetWriter> writer = MakeTargetWriter(kTgtDeLorme, state.Formats(), definitions);
  ASSERT_TRUE(writer);
  // The job's symbol dialog runs after the writer is made.
  state.Job.DeLormeSymbol = "ANCHOR";
  Record r;
  r.Point.TargetY = 45.1234567;
  r.Point.TargetX = -93.0915004;
  r.Point.PointName = "MON 7";
  EXPECT_EQ(Lines(*writer, r), "Begin Symbol\r\n451234.57,-930915.00,MON 7,ANCHOR\r\nEnd\r\n");
}

TEST(FormatsMadeForAJob, AnAlignmentRecordTakesItsSourceLineToAnyWriter) {
  JobAndRecord state;
  state.Job.Accuracy = 3;
  DelimitedDefinitions definitions;
  std::string line;
  for (const auto& [column, text] :
       {std::pair<int, std::string>{1, "0101"}, {5, "CL"}, {10, "    12+34.56 "}, {23, "  1145.916 R"},
        {35, "2876543.210"}, {46, "123456.789"}, {56, "POT"}, {59, "123456"}, {65, "xyzREST"}})
    PlaceAtColumn(line, column, text);
  const std::unique_ptr<SourceReader> reader = MakeSourceReader(kSrc80Column, state.Formats(), definitions);
  ASSERT_TRUE(reader);
  TextReader source;
  source.OpenBytes(line + "\r\n");
  ASSERT_FALSE(reader->ReadHeader(source, nullptr));
  std::string text;
  const ReadResult cut = reader->CutRecord(source, nullptr, text);
  ASSERT_EQ(cut.What, ReadResult::Kind::kPoint);
  EXPECT_TRUE(cut.Last);

  // Parsed on another thread into a record of its own, written by a writer
  // that never saw the reader.
  Record r;
  r.Point.Reset();
  ASSERT_EQ(reader->ParseRecord(text, cut.Line, r).What, ReadResult::Kind::kPoint);
  r.Point.TargetX = 876543.2104;
  r.Point.TargetY = 23456.7891;
  const std::unique_ptr<TargetWriter> writer = MakeTargetWriter(kTgt80Column, state.Formats(), definitions);
  const std::string written = Lines(*writer, r);
  EXPECT_EQ(written.substr(0, 34), line.substr(0, 34));
  EXPECT_EQ(written.substr(34, 21), " 876543.210 23456.789");
  EXPECT_EQ(written.substr(55, 10), "POT 123456");  // the three-letter code widened
  EXPECT_EQ(written.substr(65), line.substr(65) + "\r\n");
}

}  // namespace
}  // namespace trevo::test
