// The rows of the fault table that only a windowed job reaches (an unattended
// run writes no report): the report file that cannot be written, and the
// report that is the source.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "job/job_fixture.h"

namespace trevo::test {
namespace {

class ReportFaults : public JobTest {};

TEST_F(ReportFaults, AReportThatCannotBeWrittenIsToldAndTheJobRunsWithoutIt) {
  const std::string points = "45.11,93.15,A,1\r\n45.12,93.15,B,2\r\n";
  const std::string source = File("in.csv", points);
  File("plain", "a file, no folder\r\n");
  for (const std::string& report : {Path("nofolder/r.rpt"), Path("plain/r.rpt"), dir.path().string()}) {
    ui.Boxes.clear();
    std::filesystem::remove(Path("out.csv"));
    Setup(1, 1, source, Path("out.csv"), 0, 3);
    window->txtPrintFile.SetText(report);
    Convert();
    EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted) << report;
    ASSERT_FALSE(ui.Boxes.empty()) << report;
    EXPECT_NE(ui.Boxes[0].Text.find(report), std::string::npos) << ui.Boxes[0].Text;
    EXPECT_EQ(Lines(ReadBytes(Path("out.csv"))).size(), 3u) << report;
    EXPECT_EQ(ReadBytes(source), points);
  }
  EXPECT_EQ(ReadBytes(Path("plain")), "a file, no folder\r\n");
}

TEST_F(ReportFaults, AReportThatIsTheSourceIsRefusedBeforeAnythingIsOpened) {
  const std::string points = "45.11,93.15,A,1\r\n";
  const std::string source = File("in.csv", points);
  std::filesystem::create_symlink(source, Path("report.rpt"));
  Setup(1, 1, source, Path("out.csv"), 0, 3);
  window->txtPrintFile.SetText(Path("report.rpt"));
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Conflicting file names");
  EXPECT_EQ(ReadBytes(source), points);
  EXPECT_FALSE(std::filesystem::exists(Path("out.csv")));
  EXPECT_FALSE(std::filesystem::exists(Path("out.csv.partial")));
}

}  // namespace
}  // namespace trevo::test
