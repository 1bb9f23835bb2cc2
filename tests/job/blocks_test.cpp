// Many points at a time on several threads write what one point at a time
// writes: the same target bytes, the same lines on standard error, the same
// numbers given to points without one, in the same order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/job_fixture.h"

namespace trevo::test {
namespace {

class Blocks : public JobTest {};

// 20,000 records (more than one block): a heading line, points without
// numbers, a record without coordinates, points outside the state, a blank
// line and lines without the delimiter.
std::string ManyPoints() {
  std::string s = "Y,X,Name,Number,Elevation\r\n";
  auto two = [](int v) { return std::to_string(10 + v % 50); };
  for (int i = 1; i <= 20000; ++i) {
    if (i % 4999 == 0) s += "\r\nno delimiter here\r\n";
    if (i % 3001 == 0) {
      s += ",,EMPTY" + std::to_string(i) + ",\r\n";
      continue;
    }
    // Packed degrees, minutes and seconds; now and then outside the state.
    const std::string lat = i % 777 == 0 ? "61.0" : "45." + two(i) + two(i / 50);
    s += lat + ",93." + two(i / 7) + two(i) + ",P" + std::to_string(i) + "," +
         (i % 3 == 0 ? std::string() : std::to_string(i)) + "," + std::to_string(i % 400) + ".25\n";
  }
  return s;
}

TEST_F(Blocks, ManyThreadsWriteWhatOneThreadWrites) {
  const std::string in = File("in.csv", ManyPoints());
  struct Run {
    std::string target;
    std::vector<std::string> diagnostics;
    int32_t next = 0;
  };
  state.BatchMode = 2;
  window->ChkSuppress.SetValue(true);
  Setup(1, 1, in, Path("one.csv"), 0, 3);
  auto run = [&](uint16_t threads, const std::string& target) {
    Run r;
    state.Threads = threads;
    state.Job.NextPointNumber = 500;
    window->txtTargetFile.SetText(Path(target));
    job->Diagnostics = [&r](const std::string& line) { r.diagnostics.push_back(line); };
    Convert();
    r.target = ReadBytes(Path(target));
    r.next = state.Job.NextPointNumber;
    return r;
  };
  const Run one = run(1, "one.csv");
  const Run many = run(8, "many.csv");
  ASSERT_GT(one.target.size(), 100000u);
  EXPECT_TRUE(one.target == many.target) << one.target.size() << " bytes against " << many.target.size();
  EXPECT_EQ(one.diagnostics, many.diagnostics);
  EXPECT_EQ(one.next, many.next);
  ASSERT_FALSE(one.diagnostics.empty());
  EXPECT_EQ(one.diagnostics.back(), "19,969 of 20,000 points converted");
}

}  // namespace
}  // namespace trevo::test
