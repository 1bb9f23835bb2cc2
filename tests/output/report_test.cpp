#include "output/report.h"

#include <gtest/gtest.h>

#include "core/encoding.h"
#include "core/numbers.h"
#include "output/outputjobs.h"
#include "support/testsupport.h"

namespace trevo::test {
namespace {

ReportOptions Options(std::string description = {}) {
  ReportOptions o;
  o.Description = std::move(description);
  o.Version = {1, 0, 0};
  return o;
}

// Runs a whole job's report into path; returns the pages found before it.
int32_t RunReport(const std::filesystem::path& path, JobSettings job, const std::vector<PointRecord>& points,
                  bool append, const std::string& description = {}) {
  job.ReportFile = path.string();
  ConversionReport report(Options(description), FixedNow);
  int32_t pagesBefore = -1;
  EXPECT_EQ(report.OpenReport(job, append, pagesBefore), "");
  for (const PointRecord& p : points) EXPECT_EQ(report.ReportPoint(p, job), "");
  EXPECT_EQ(report.CloseReport(), "");
  return pagesBefore;
}

std::vector<PointRecord> GeographicPoints(int n) {
  std::vector<PointRecord> points;
  for (int i = 1; i <= n; ++i) points.push_back(GeographicPoint(i));
  return points;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ReportFile, ShortPlaneJobWithHeightsMatchesFixture) {
  TempDir dir;
  RunReport(dir / "r.rpt", PlaneJob(), PlanePoints(), false, "Route 12 bridge survey");
  EXPECT_EQ(ReadBytes(dir / "r.rpt"), ReadBytes(FixturePath("output/report-short.rpt")));
}

TEST(ReportFile, WhatAWriterChangedIsALineAfterThePoint) {
  TempDir dir;
  std::vector<PointRecord> points = PlanePoints();
  points[0].WriterNote = "point number 12345 written as 2345";
  RunReport(dir / "r.rpt", PlaneJob(), points, false);
  const std::string report = ReadBytes(dir / "r.rpt");
  EXPECT_NE(report.find("\r\n        point number 12345 written as 2345\r\n"), std::string::npos);
  EXPECT_EQ(Count(report, "written as"), 1);
}

// A job over several sheets names every one of them on each page, the
// first after "Input  File:" and the others under it.
TEST(ReportFile, EverySheetOfAJobIsNamedOnEachPage) {
  TempDir dir;
  JobSettings job = GeographicJob();
  job.SourceFile = "C:/db/ABL1.csv";
  job.ReportFile = (dir / "r.rpt").string();
  ReportOptions options = Options();
  options.SourceFiles = {"C:/db/ABL1.csv", "C:/db/ABL2.csv", "C:/db/ABL3.csv"};
  ConversionReport report(options, FixedNow);
  int32_t pagesBefore = -1;
  ASSERT_EQ(report.OpenReport(job, false, pagesBefore), "");
  for (const PointRecord& p : GeographicPoints(15)) EXPECT_EQ(report.ReportPoint(p, job), "");
  ASSERT_EQ(report.CloseReport(), "");
  const std::string text = ReadBytes(dir / "r.rpt");
  const std::string sheets =
      "     Input  File:C:/db/ABL1.csv\r\n                 C:/db/ABL2.csv\r\n                 C:/db/ABL3.csv\r\n";
  EXPECT_EQ(Count(text, sheets), 2) << text;  // both pages
  EXPECT_EQ(Count(text, "ABL2"), 2);
}

// The report file is UTF-8 throughout: its rules, the names whether they
// came in Windows-1252 or UTF-8, and the file names; the columns after a
// name count its characters. Added to a report of an earlier version, it
// keeps that file's Windows-1252.
TEST(ReportFile, OneEncodingForTheWholeFile) {
  TempDir dir;
  const auto path = dir / "r.rpt";
  JobSettings job = PlaneJob();
  job.SourceFile = "/home/surveyor/Ch\xC3\xA2teau/points.csv";
  std::vector<PointRecord> points = PlanePoints();
  points[0].PointName = "Caf\xE9 1";           // Windows-1252
  points[1].PointName = "Caf\xC3\xA9 2";       // UTF-8
  points[0].Elevation = points[1].Elevation = 12.5;
  RunReport(path, job, points, false);
  const std::string text = ReadBytes(path);
  EXPECT_TRUE(IsUtf8(text));
  EXPECT_EQ(Count(text, "Caf\xC3\xA9 "), 2);
  EXPECT_NE(text.find("Input  File:/home/surveyor/Ch\xC3\xA2teau/points.csv"), std::string::npos);
  EXPECT_NE(text.find("\xE2\x80\x94\xE2\x80\x94"), std::string::npos);
  for (const std::string name : {"Caf\xC3\xA9 1", "Caf\xC3\xA9 2"}) {
    const std::size_t at = text.find(name);
    const std::size_t line = text.rfind('\n', at) + 1;
    const std::string row = text.substr(line, text.find('\r', at) - line);
    EXPECT_EQ(Utf8Length(row.substr(0, row.find("ZC:"))), 67u) << row;
  }

  // A report of an earlier version: Windows-1252, and so is what is added.
  const std::string older = std::string(3, ' ') + std::string(76, '\x97') + "\r\n" + std::string(16, ' ') +
                            "1 meter = 3.280833333 (39.37/12) U.S. Survey feet\r\n";
  WriteBytes(path, older);
  EXPECT_EQ(RunReport(path, job, points, true), 1);
  const std::string both = ReadBytes(path);
  EXPECT_EQ(both.find("\xE2\x80\x94"), std::string::npos);
  EXPECT_EQ(Count(both, "Caf\xE9 "), 2);
  EXPECT_NE(both.find("Ch\xE2teau"), std::string::npos);
  EXPECT_EQ(Count(both, std::string(76, '\x97')), 1 + 3);
}

TEST(ReportFile, FifteenthPointStartsPageTwo) {
  TempDir dir;
  RunReport(dir / "r.rpt", GeographicJob(), GeographicPoints(15), false);
  EXPECT_EQ(ReadBytes(dir / "r.rpt"), ReadBytes(FixturePath("output/report-15-points.rpt")));
}

// Each page's heading after the first is the second's but for its number,
// and follows the job when what it names changes from one page to the next
// (another sheet), in UTF-8 and when added to a Windows-1252 report.
TEST(ReportFile, EveryPageHeadingNamesItsPageAndTheJobOfTheMoment) {
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "Windows-1252" : "UTF-8");
    TempDir dir;
    const auto path = dir / "r.rpt";
    if (older)
      WriteBytes(path, std::string(3, ' ') + std::string(76, '\x97') + "\r\n" + std::string(16, ' ') +
                           "1 meter = 3.280833333 (39.37/12) U.S. Survey feet\r\n");
    JobSettings job = GeographicJob();
    job.SourceFile = "C:/db/ABL1.csv";
    job.ReportFile = path.string();
    ConversionReport report(Options(), FixedNow);
    int32_t pagesBefore = -1;
    ASSERT_EQ(report.OpenReport(job, older, pagesBefore), "");
    const std::vector<PointRecord> points = GeographicPoints(14 * 12 + 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (i == 14 * 6) job.SourceFile = "C:/db/ABL2.csv";  // page 7 on
      EXPECT_EQ(report.ReportPoint(points[i], job), "");
    }
    ASSERT_EQ(report.CloseReport(), "");
    const std::string text = ReadBytes(path);
    std::vector<std::string> headings;  // from each form feed to the page's column headings
    for (std::size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', at + 1))
      headings.push_back(text.substr(at, text.find("        Source ", at) - at));
    ASSERT_EQ(headings.size(), older ? 13u : 12u);
    // headings[k] is page k + 2, the job's page k + 2 - pagesBefore.
    const auto field = [](int page) { return Right("     Page " + std::to_string(page), 11) + "\r\n"; };
    for (std::size_t k = 0; k < headings.size(); ++k) {
      const int page = static_cast<int>(k) + 2;
      std::string expected = headings[0];
      expected.replace(expected.find(field(2)), field(2).size(), field(page));
      if (page - pagesBefore >= 7) expected.replace(expected.find("ABL1"), 4, "ABL2");
      EXPECT_EQ(headings[k], expected) << "page " << page;
    }
    EXPECT_NE(headings.back().find(field(older ? 14 : 13)), std::string::npos);
  }
}

TEST(ReportFile, OverwriteReplacesTheOldReport) {
  TempDir dir;
  WriteBytes(dir / "r.rpt", "old text\r\n1 meter = 3.280833333\r\n");
  EXPECT_EQ(RunReport(dir / "r.rpt", PlaneJob(), PlanePoints(), false, "Route 12 bridge survey"), 0);
  EXPECT_EQ(ReadBytes(dir / "r.rpt"), ReadBytes(FixturePath("output/report-short.rpt")));
}

TEST(ReportFile, AppendingContinuesThePageNumbers) {
  TempDir dir;
  const auto path = dir / "r.rpt";
  EXPECT_EQ(RunReport(path, GeographicJob(), GeographicPoints(15), true), 0);  // no file yet
  const std::string first = ReadBytes(path);
  EXPECT_EQ(RunReport(path, GeographicJob(), GeographicPoints(15), true), 2);

  const std::string both = ReadBytes(path);
  ASSERT_EQ(both.substr(0, first.size()), first);  // the old report is kept whole
  const std::string added = both.substr(first.size());
  // The new report starts with a form feed on its first line, and its pages
  // are 3 and 4.
  EXPECT_EQ(added.substr(0, 6), "\f  \xE2\x80\x94");
  EXPECT_NE(added.find("    Page 3\r\n"), std::string::npos);
  EXPECT_NE(added.find("    Page 4\r\n"), std::string::npos);
  EXPECT_EQ(Count(added, "Page 1\r\n") + Count(added, "Page 2\r\n"), 0);
  EXPECT_EQ(Count(added, "\f"), 2);
}

TEST(ReportFile, AJobWithoutPointsWritesOnlyTheFooterAndCountsAsAPage) {
  TempDir dir;
  const auto path = dir / "r.rpt";
  RunReport(path, PlaneJob(), {}, false);
  std::string rule;
  for (int i = 0; i < 76; ++i) rule += "\xE2\x80\x94";
  const std::string footer = std::string(3, ' ') + rule + "\r\n" + std::string(16, ' ') +
                             "1 meter = 3.280833333 (39.37/12) U.S. Survey feet\r\n";
  EXPECT_EQ(ReadBytes(path), footer);
  EXPECT_EQ(RunReport(path, PlaneJob(), PlanePoints(), true), 1);
  EXPECT_NE(ReadBytes(path).find("     Page 2\r\n"), std::string::npos);
}

TEST(ReportFile, AFileThatCannotBeOpenedIsReportedAndTheJobGoesOn) {
  TempDir dir;
  JobSettings job = PlaneJob();
  job.ReportFile = (dir / "no such folder" / "r.rpt").string();
  for (bool append : {false, true}) {
    ConversionReport report(Options(), FixedNow);
    int32_t pagesBefore = 5;
    const std::string error = report.OpenReport(job, append, pagesBefore);
    EXPECT_NE(error.find("\"" + job.ReportFile + "\""), std::string::npos) << error;
    EXPECT_NE(error.find("without the report file"), std::string::npos) << error;
    EXPECT_EQ(pagesBefore, 0);
    EXPECT_FALSE(report.FileOpen());
    EXPECT_EQ(report.ReportPoint(PlanePoints()[0], job), "");
    EXPECT_EQ(report.CloseReport(), "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "no such folder"));
}

TEST(ReportFile, AFailedWriteIsReportedOnce) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  JobSettings job = PlaneJob();
  job.ReportFile = "/dev/full";
  ConversionReport report(Options(), FixedNow);
  int32_t pagesBefore = 0;
  ASSERT_EQ(report.OpenReport(job, false, pagesBefore), "");
  // The disk is full: whether the loss shows at a point or at the close, it
  // is told exactly once, naming the file.
  std::vector<std::string> errors;
  for (int i = 0; i < 400; ++i) {
    std::string e = report.ReportPoint(PlanePoints()[0], job);
    if (!e.empty()) errors.push_back(e);
  }
  std::string e = report.CloseReport();
  if (!e.empty()) errors.push_back(e);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"/dev/full\" could not be written"), std::string::npos) << errors[0];
  EXPECT_FALSE(report.FileOpen());
}

}  // namespace
}  // namespace trevo::test
