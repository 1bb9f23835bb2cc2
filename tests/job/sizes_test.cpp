// Jobs of every size at the edges of a slice (256 records) and of a block
// (8192 records), through every reader and into every writer: on many
// threads a job writes, tells and ends exactly as on one, whether all its
// points are plain (converted, numbered, nothing to tell) or some need a
// number or are not converted.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "job/job_fixture.h"

namespace trevo::test {
namespace {

const int kSizes[] = {1, 255, 256, 257, 511, 512, 513, 767, 768, 769, 8191, 8192, 8193, 16384, 16385, 24576, 24577};

// n delimited records of packed latitudes and longitudes, without a heading.
// Mixed: now and then a point without a number, one outside the state and
// a record without coordinates.
std::string Points(int n, bool mixed) {
  std::string s;
  auto two = [](int v) { return std::to_string(10 + v % 50); };
  for (int i = 1; i <= n; ++i) {
    if (mixed && i % 13 == 6) {
      s += ",,EMPTY" + std::to_string(i) + ",\r\n";
      continue;
    }
    const std::string lat = mixed && i % 11 == 5 ? "61.0" : "45." + two(i) + two(i / 50);
    s += lat + ",93." + two(i / 7) + two(i) + ",P" + std::to_string(i) + "," +
         (mixed && i % 7 == 3 ? std::string() : std::to_string(i)) + "," + std::to_string(i % 400) + ".25\r\n";
  }
  return s;
}

// The fields of each line of a delimited target (past its tag line).
std::vector<std::vector<std::string>> Records(const std::string& delimited) {
  std::vector<std::vector<std::string>> records;
  std::size_t at = delimited.find('\n') + 1;
  while (at < delimited.size()) {
    const std::size_t end = delimited.find("\r\n", at);
    const std::string line = delimited.substr(at, end - at);
    at = end + 2;
    std::vector<std::string> f;
    for (std::size_t b = 0, e;; b = e + 1) {
      e = line.find(',', b);
      f.push_back(line.substr(b, e == std::string::npos ? e : e - b));
      if (e == std::string::npos) break;
    }
    records.push_back(std::move(f));
  }
  return records;
}

// A Coords.log file of a delimited state plane target; mixed: now and then
// a point without coordinates.
std::string CoordsLogOf(const std::string& plane, bool mixed) {
  std::string s =
      "Coordinate Log\nProject : SIZES\nDatum : NAD-83\nCoordinate System : 1983 State Plane Lambert\n"
      "Zone : Kestava Central\n\nPOINT DESCRIPTION\n------------------------------\n\n";
  auto field = [](const char* key, const std::string& v) {
    std::string l = std::string("          ") + key;
    l.resize(46, ' ');
    return l + v + "\n";
  };
  int i = 0;
  for (const auto& f : Records(plane)) {
    ++i;
    s += f[3] + " " + f[2] + "\n";
    s += field("Y=", mixed && i % 9 == 4 ? "N/A" : f[0]) + field("X=", f[1]);
    s += field("ORTHO HT=", f[4]) + "\n";
  }
  return s;
}

// A Geopak print points file of a delimited state plane target; mixed: now
// and then a point without an easting.
std::string GeopakOf(const std::string& plane, bool mixed) {
  std::string s =
      "   Point      Northing       Easting        Station      Elevation\n"
      "----------- -------------- -------------- ------------ ------------\n";
  int i = 0;
  for (const auto& f : Records(plane)) {
    ++i;
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%-11s %14s %14s %12s %s\n", f[3].c_str(), f[0].c_str(),
                  mixed && i % 9 == 4 ? "N/A" : f[1].c_str(), "", f[4].c_str());
    s += buffer;
  }
  return s;
}

// 80-column records whose number is blank take the number of the point
// before them.
std::string WithBlankNumbers(std::string ucc) {
  std::size_t i = 0;
  for (std::size_t at = ucc.find("\r\n") + 2; at < ucc.size(); at = ucc.find("\r\n", at) + 2, ++i)
    if (i % 7 == 3) ucc.replace(at, 4, "    ");
  return ucc;
}

// SDMS records with blocks that hold no point among them.
std::string WithPassedBlocks(const std::string& sdms) {
  std::string s;
  int records = 0;
  for (std::size_t at = 0; at < sdms.size();) {
    const std::size_t end = sdms.find("\r\n", at);
    const std::string line = sdms.substr(at, end - at);
    at = end + 2;
    if (line.rfind("AC:", 0) == 0 && ++records % 7 == 3) s += "AC:EQ\r\nEQ:1 2 3\r\n\r\n";
    s += line + "\r\n";
  }
  return s;
}

// How a source of a reader is made from the delimited points.
enum class Made { kAsIs, kByWriter, kCoordsLog, kGeopak };

struct Case {
  const char* name;
  int src, sp;  // the job's source
  int tgt, tp;  // the job's target
  Made made;
  int madeTgt, madeTp;  // the writer and projection that make the source
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Every reader into a delimited target, every writer from a delimited
// source, and the two loops across datums.
const Case kCases[] = {
    {"DelimitedToDelimited", 1, 0, 1, 3, Made::kAsIs, 0, 0},
    {"UccToDelimited", 2, 3, 1, 0, Made::kByWriter, 2, 3},
    {"BlueBookToDelimited", 3, 0, 1, 3, Made::kByWriter, 3, 0},
    {"SdmsToDelimited", 4, 0, 1, 3, Made::kByWriter, 4, 0},
    {"CoordsLogToDelimited", 5, 3, 1, 0, Made::kCoordsLog, 1, 3},
    {"CoordsLogInPdToDelimited", 6, 3, 1, 0, Made::kCoordsLog, 1, 3},
    {"GeopakToDelimited", 7, 3, 1, 0, Made::kGeopak, 1, 3},
    {"MaptechToDelimited", 11, 0, 1, 3, Made::kByWriter, 12, 0},
    {"WaypointsPlusToDelimited", 12, 0, 1, 3, Made::kByWriter, 13, 0},
    {"DelimitedToUcc", 1, 0, 2, 3, Made::kAsIs, 0, 0},
    {"DelimitedToBlueBook", 1, 0, 3, 0, Made::kAsIs, 0, 0},
    {"DelimitedToSdms", 1, 0, 4, 3, Made::kAsIs, 0, 0},
    {"DelimitedToTrimbleWaypoints", 1, 0, 5, 0, Made::kAsIs, 0, 0},
    {"DelimitedToDeLorme", 1, 0, 6, 0, Made::kAsIs, 0, 0},
    {"DelimitedToGeodimeterControl", 1, 0, 7, 3, Made::kAsIs, 0, 0},
    {"DelimitedToGeodimeterAlignment", 1, 0, 8, 3, Made::kAsIs, 0, 0},
    {"DelimitedToMaptech", 1, 0, 12, 0, Made::kAsIs, 0, 0},
    {"DelimitedToWaypointsPlus", 1, 0, 13, 0, Made::kAsIs, 0, 0},
    {"DelimitedToGeopakXY", 1, 0, 14, 3, Made::kAsIs, 0, 0},
    {"DelimitedToGeopakNE", 1, 0, 15, 3, Made::kAsIs, 0, 0},
    // NAD83 to NAD27: every thread shifts through the NADCON grid.
    {"DelimitedAcrossDatums", 1, 0, 1, 106, Made::kAsIs, 0, 0},
    {"BlueBookAcrossDatums", 3, 0, 1, 106, Made::kByWriter, 3, 0},
};

class JobSizes : public JobTest, public ::testing::WithParamInterface<std::tuple<Case, bool>> {
 protected:
  struct Run {
    std::string target;
    std::vector<std::string> diagnostics;
    std::string error;
    int32_t next = 0;
    JobSummary summary;
    ConvertCommand::Outcome outcome = ConvertCommand::Outcome::kNotRun;
  };
  Run Job(int src, int tgt, const std::string& in, const std::string& out, int sp, int tp, uint16_t threads,
          bool blanksAllowed = false) {
    Run r;
    window->Shown = false;  // as the command line sets a job up: no file dialog
    Setup(src, tgt, in, Path(out), sp, tp);
    window->txtSourceFile.SetText(in);
    window->txtTargetFile.SetText(Path(out));
    window->chkAllowBlank.SetValue(blanksAllowed);
    state.Threads = threads;
    state.Job.NextPointNumber = 500;
    job->Diagnostics = [&r](const std::string& line) { r.diagnostics.push_back(line); };
    Convert();
    r.target = ReadBytes(Path(out));
    r.error = state.ErrorMessage;
    r.next = state.Job.NextPointNumber;
    r.summary = state.LastJob;
    r.outcome = job->LastOutcome();
    return r;
  }
  void SetUp() override {
    JobTest::SetUp();
    if (HasFatalFailure()) return;
    state.BatchMode = BatchKind::kQuietBatch;
    window->ChkSuppress.SetValue(true);
  }
  // The case's source of n records.
  std::string Source(const Case& c, int n, bool mixed) {
    const std::string points = File("points.csv", Points(n, mixed));
    switch (c.made) {
      case Made::kAsIs:
        return points;
      case Made::kByWriter: {
        const std::string name = c.madeTgt == 13 ? "made.txt" : "made";
        Job(1, c.madeTgt, points, name, 0, c.madeTp, 1, /*blanksAllowed=*/mixed);
        std::string made = ReadBytes(Path(name));
        if (mixed && c.src == 2) made = WithBlankNumbers(made);
        if (mixed && c.src == 4) made = WithPassedBlocks(made);
        return File(c.src == 12 ? "in.txt" : "in", made);
      }
      case Made::kCoordsLog:
      case Made::kGeopak: {
        Job(1, 1, points, "plane.csv", 0, 3, 1);
        const std::string plane = ReadBytes(Path("plane.csv"));
        return File("in", c.made == Made::kCoordsLog ? CoordsLogOf(plane, mixed) : GeopakOf(plane, mixed));
      }
    }
    return {};
  }
};

TEST_P(JobSizes, ManyThreadsWriteWhatOneThreadWrites) {
  const Case& c = std::get<0>(GetParam());
  const bool mixed = std::get<1>(GetParam());
  const std::string out = c.tgt == 13 ? "out.txt" : "out";
  for (const int n : kSizes) {
    SCOPED_TRACE(std::to_string(n) + " records");
    const std::string in = Source(c, n, mixed);
    const Run one = Job(c.src, c.tgt, in, "one." + out, c.sp, c.tp, 1);
    const Run many = Job(c.src, c.tgt, in, "many." + out, c.sp, c.tp, 8);
    EXPECT_TRUE(one.target == many.target) << one.target.size() << " bytes against " << many.target.size();
    EXPECT_EQ(one.diagnostics, many.diagnostics);
    EXPECT_EQ(one.error, many.error);
    EXPECT_EQ(one.next, many.next);
    EXPECT_EQ(one.summary.Points, many.summary.Points);
    EXPECT_EQ(one.summary.Converted, many.summary.Converted);
    EXPECT_EQ(one.summary.Stopped, many.summary.Stopped);
    EXPECT_EQ(one.outcome, many.outcome);
    // The runs converted on one thread, and on as many threads as the
    // records ask for.
    EXPECT_EQ(one.summary.BlockThreads, 1u);
    if (n >= 4096) {
      EXPECT_EQ(many.summary.BlockThreads, 8u);
    } else {
      EXPECT_GE(many.summary.BlockThreads, 1u);
    }
    // Every record was read as a point (the source is what it should be);
    // a plain job converts them all.
    ASSERT_FALSE(one.diagnostics.empty()) << one.error;
    if (!mixed) {
      EXPECT_EQ(one.summary.Converted, n) << one.diagnostics.back();
      EXPECT_EQ(one.summary.Points, n) << one.diagnostics.back();
    } else if (n >= 256 && c.src != 2) {
      // Some points were not converted, or were given numbers (an
      // 80-column record without one takes the number before it instead).
      EXPECT_TRUE(one.summary.Converted < one.summary.Points || one.next != 500) << one.diagnostics.back();
    }
    if (HasFailure()) return;  // the first size that differs tells enough
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, JobSizes, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Case, bool>>& p) {
                           return std::string(std::get<0>(p.param).name) +
                                  (std::get<1>(p.param) ? "_SomeNotPlain" : "_AllPlain");
                         });

}  // namespace
}  // namespace trevo::test
