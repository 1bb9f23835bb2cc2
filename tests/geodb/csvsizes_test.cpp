// Geodetic database CSV jobs of every size at the edges of a slice (256
// records) and of a block (8192 records), from the main window: on eight
// threads a job writes and tells exactly what it writes and tells on one,
// with every station readable, and with stations passed over or unreadable
// among them, over one sheet and over two.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/geodbcsv_fixture.h"
#include "job/job_fixture.h"

namespace trevo::test {
namespace {

// n stations of Corwen North from number first on; mixed: now and then one
// without the 2007 pair (passed over) and a line that cannot be read.
std::string Sheet(int first, int n, bool mixed) {
  std::string s = std::string(kHeader) + "\r\n";
  auto two = [](int v) { return std::to_string(10 + v % 50); };
  for (int i = first; i < first + n; ++i) {
    const std::string id = std::to_string(i);
    if (mixed && i % 17 == 5) {
      s += id + ",BAD" + id + ",4x,94.4\r\n";
      continue;
    }
    const bool noPair = mixed && i % 13 == 7;
    // Packed degrees, minutes and seconds inside Corwen North.
    const std::string lat = noPair ? "" : "46." + std::to_string(50 + i % 9) + two(i / 9);
    const std::string lon = noPair ? "" : "94." + std::to_string(30 + i / 7 % 20) + two(i);
    s += id + ",S" + id + "," + lat + "," + lon + ",,,,,,,46.5,92.3," + std::to_string(1000 + i % 400) +
         ",,Corwen - North,,\r\n";
  }
  return s;
}

class CsvSizes : public JobTest, public ::testing::WithParamInterface<bool> {
 protected:
  struct Run {
    std::string target;
    std::vector<std::string> boxes;
    int64_t points = 0, converted = 0;
    ConvertCommand::Outcome outcome = ConvertCommand::Outcome::kNotRun;
    unsigned blockThreads = 0;
  };
  Run Job(const std::string& out, uint16_t threads, bool twoSheets) {
    Run r;
    // Two sheets: the question whether to read them all is answered yes.
    if (twoSheets) ui.BoxAnswers.push_back(BoxAnswer::kYes);
    // The sheets are found and scanned afresh, as when the file is chosen.
    window->lstSourceFormat.SetListIndex(kSrcDelimited);
    window->txtSourceFile.SetText("");
    window->Shown = false;
    Setup(kSrcGeodeticCsv, kTgtDelimited, Path("ABL1.csv"), Path(out), 0, 3);
    window->txtTargetFile.SetText(Path(out));
    window->ChkSuppress.SetValue(true);
    window->lstHorizontal.SetListIndex(0);
    window->lstCsvZone.SetListIndex(0);
    state.Threads = threads;
    ui.Boxes.clear();
    Convert();
    r.target = ReadBytes(Path(out));
    for (const FakeUi::Box& b : ui.Boxes) r.boxes.push_back(b.Title + ": " + b.Text);
    r.points = state.LastJob.Points;
    r.converted = state.LastJob.Converted;
    r.outcome = job->LastOutcome();
    r.blockThreads = state.LastJob.BlockThreads;
    return r;
  }
};

TEST_P(CsvSizes, ManyThreadsWriteWhatOneThreadWrites) {
  const bool mixed = GetParam();
  for (const int n : {1, 255, 256, 257, 511, 512, 513, 8191, 8192, 8193, 16385}) {
    for (const bool twoSheets : {false, true}) {
      SCOPED_TRACE(std::to_string(n) + " stations" + (twoSheets ? " on two sheets" : ""));
      std::filesystem::remove(Path("ABL2.csv"));
      WriteBytes(dir / "ABL1.csv", Sheet(1, n, mixed));
      if (twoSheets) WriteBytes(dir / "ABL2.csv", Sheet(n + 1, n, mixed));
      const Run one = Job("one.csv", 1, twoSheets);
      const Run many = Job("many.csv", 8, twoSheets);
      ASSERT_EQ(one.outcome, ConvertCommand::Outcome::kCompleted) << (one.boxes.empty() ? "" : one.boxes[0]);
      EXPECT_TRUE(one.target == many.target) << one.target.size() << " bytes against " << many.target.size();
      EXPECT_EQ(one.boxes, many.boxes);
      EXPECT_EQ(one.points, many.points);
      EXPECT_EQ(one.converted, many.converted);
      EXPECT_EQ(one.outcome, many.outcome);
      EXPECT_EQ(one.blockThreads, 1u);
      EXPECT_GE(many.blockThreads, 1u);
      const int64_t all = twoSheets ? 2 * n : n;
      if (!mixed) {
        EXPECT_EQ(one.converted, all);
      } else if (n >= 256) {
        EXPECT_LT(one.converted, all);
      }
      if (HasFailure()) return;  // the first size that differs tells enough
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Stations, CsvSizes, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "SomeNotReadable" : "AllReadable");
                         });

}  // namespace
}  // namespace trevo::test
