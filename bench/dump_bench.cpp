// Lines and engine conversions per second of the three database dump jobs,
// on one thread and on all of them. A benchmark, not a test. Run by hand:
//   build/bin/bench_dumps [THREADS [SCALE]]
// THREADS defaults to the machine's, at most 16, as a file job takes them;
// the sources hold SCALE times 200,000 DWL lines and 100,000 RBT and
// Geodetics Special lines.
// It reads the source catalogue and the project's own grid (TREVO_GRID_FILE
// overrides).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/textfile.h"
#include "engine/engine.h"
#include "geodb/batchjobs.h"

namespace {

using trevo::Engine;

// The conversions of every engine of a job, one counter per engine so that
// the threads never write to the same place.
class Tally {
 public:
  int64_t* NewCounter() {
    std::lock_guard<std::mutex> lock(mutex_);
    return &counters_.emplace_back().Value;
  }
  int64_t Sum() {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t sum = 0;
    for (const Counter& c : counters_) sum += c.Value;
    return sum;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Counter& c : counters_) c.Value = 0;
  }

 private:
  struct alignas(64) Counter {
    int64_t Value = 0;
  };
  std::mutex mutex_;
  std::deque<Counter> counters_;
};

// A job's conversion that counts its points and hands them to a real one.
class CountingTransform : public trevo::PointTransform {
 public:
  CountingTransform(std::unique_ptr<trevo::PointTransform> real, int64_t* count)
      : real_(std::move(real)), count_(count) {}
  trevo::ConvertedPoint Convert(double y, double x, double elevation, double height) const override {
    ++*count_;
    return real_->Convert(y, x, elevation, height);
  }
  double Length(double sourceLength) const override { return real_->Length(sourceLength); }

 private:
  std::unique_ptr<trevo::PointTransform> real_;
  int64_t* count_;
};

// An engine that counts its conversions (by TrevoVert or by a job's
// conversion) and hands everything to a real one; its clones count into the
// same tally.
class CountingEngine : public Engine {
 public:
  CountingEngine(std::unique_ptr<Engine> real, std::shared_ptr<Tally> tally)
      : real_(std::move(real)), tally_(std::move(tally)), count_(tally_->NewCounter()) {}
  double GetVersion() override { return real_->GetVersion(); }
  int16_t TrevoVert(double& sy, double& sx, double& se, std::string& sp, double& ty, double& tx, double& te,
                    std::string& tp, std::string& theta, std::string& form) override {
    ++*count_;
    return real_->TrevoVert(sy, sx, se, sp, ty, tx, te, tp, theta, form);
  }
  int16_t TrevoVert(double& sy, double& sx, double& se, std::string& sp, double& ty, double& tx, double& te,
                    std::string& tp, std::string& theta) override {
    ++*count_;
    return real_->TrevoVert(sy, sx, se, sp, ty, tx, te, tp, theta);
  }
  std::string ErrorText(int16_t& code) override { return real_->ErrorText(code); }
  std::string GetProjectionData(int16_t& code) override { return real_->GetProjectionData(code); }
  int16_t SelectProjection(std::string& buffer, const std::string& title) override {
    return real_->SelectProjection(buffer, title);
  }
  int16_t GetProjectionFromText(std::string& place, std::string& zone) override {
    return real_->GetProjectionFromText(place, zone);
  }
  std::string CheckJob(const std::string& s, const std::string& t) override { return real_->CheckJob(s, t); }
  std::unique_ptr<trevo::PointTransform> CheckJob(const std::string& s, const std::string& t,
                                                  const trevo::TransformOptions& options,
                                                  std::string& cannot) override {
    std::unique_ptr<trevo::PointTransform> real = real_->CheckJob(s, t, options, cannot);
    if (!real) return nullptr;
    return std::make_unique<CountingTransform>(std::move(real), count_);
  }
  std::vector<trevo::ProjectionEntry> Projections() override { return real_->Projections(); }
  void SetChooser(trevo::ProjectionChooser* chooser) override { real_->SetChooser(chooser); }
  std::unique_ptr<Engine> Clone() const override {
    std::unique_ptr<Engine> copy = real_->Clone();
    if (!copy) return nullptr;
    return std::make_unique<CountingEngine>(std::move(copy), tally_);
  }

 private:
  std::unique_ptr<Engine> real_;
  std::shared_ptr<Tally> tally_;
  int64_t* count_;
};

// Counties and their extents (catalogue rows 6, 5, 7 and 8-9), for points
// that each job converts in full.
struct County {
  const char* Name;
  const char* Zone;  // the zone word a Geodetics Special line gives
  double South, North, West, East;  // decimal degrees, west positive
};
constexpr County kCounties[] = {
    {"Ardmoor", "", 45.95, 46.45, 93.45, 92.75},
    {"Abelin", "", 46.55, 47.05, 92.65, 91.95},
    {"Ashvale", "", 44.15, 44.65, 91.85, 91.15},
    {"Barrowmere", "North", 48.05, 48.25, 95.85, 95.15},
};

// Packed degrees, minutes and seconds ("46.123456" is 46 12 34.56).
std::string Packed(double degrees, int secondDecimals) {
  const int d = static_cast<int>(degrees);
  const double m = (degrees - d) * 60;
  const int mi = static_cast<int>(m);
  const double s = (m - mi) * 60;
  char text[64];
  std::snprintf(text, sizeof text, "%d.%02d%0*.0f", d, mi, 2 + secondDecimals, s * std::pow(10.0, secondDecimals));
  return text;
}

struct Sources {
  std::string Dwl, Rbt, Gs;
};

Sources MakeSources(int dwlLines, int otherLines) {
  std::mt19937 random(20261218);
  auto between = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  Sources s;
  s.Dwl = "X,Y,COUNTY,CODE,DESC\r\n";
  for (int i = 0; i < dwlLines; ++i) {
    const County& c = kCounties[i % 4];
    s.Dwl += Packed(between(c.South, c.North), 3) + "," + Packed(between(c.East, c.West), 3) + "," + c.Name +
             ",LL,P" + std::to_string(i) + "\r\n";
  }
  s.Rbt = std::string(trevo::kRbtHeader) + "\r\n";
  for (int i = 0; i < otherLines; ++i) {
    const County& c = kCounties[i % 4];
    std::vector<std::string> f(55);
    f[0] = "SEC", f[1] = "R" + std::to_string(i), f[20] = c.Name;
    f[24] = Packed(between(c.South, c.North), 3), f[25] = Packed(between(c.East, c.West), 3);
    f[26] = "LAT/LONG NAD83", f[27] = "METERS", f[28] = "0.3", f[54] = "QUAD";
    for (std::size_t k = 0; k < f.size(); ++k) s.Rbt += (k ? "," : "") + f[k];
    s.Rbt += "\r\n";
  }
  s.Gs = "Geodetics Special station list\r\n";
  for (int i = 0; i < otherLines; ++i) {
    const County& c = kCounties[i % 4];
    auto field = [](const std::string& packed) { return std::to_string(std::lround(std::stod(packed) * 100000)); };
    s.Gs += field(Packed(between(c.South, c.North), 1)) + "," + field(Packed(between(c.East, c.West), 1)) + ",STA " +
            std::to_string(i) + "," + c.Name + "," + c.Zone + ",x,FIRST,CLASS I\r\n";
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
  const unsigned most = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : std::min(machine, 16u);
  const char* grid = std::getenv("TREVO_GRID_FILE");
  std::string error;
  std::unique_ptr<Engine> real = trevo::CreateEngine(
      "TrevoX.Trvo", trevo::EngineSettings{TREVO_BENCH_CATALOGUE, grid ? grid : TREVO_BENCH_GRID, ""}, &error);
  if (!real) {
    std::fprintf(stderr, "no engine: %s\n", error.c_str());
    return 1;
  }
  auto tally = std::make_shared<Tally>();
  CountingEngine engine(std::move(real), tally);

  const int scale = argc > 2 ? std::atoi(argv[2]) : 1;
  const int dwlLines = 200000 * scale, otherLines = 100000 * scale;
  const Sources sources = MakeSources(dwlLines, otherLines);
  const struct {
    const char* Name;
    const std::string& Source;
    int Lines;
    std::function<trevo::DumpOutput(trevo::TextReader&, unsigned)> Run;
  } jobs[] = {
      {"DWL", sources.Dwl, dwlLines, [&](trevo::TextReader& s, unsigned t) { return DwlLines(engine, s, 0, t); }},
      {"RBT", sources.Rbt, otherLines, [&](trevo::TextReader& s, unsigned t) { return RbtLines(engine, s, 0, t); }},
      {"Geodetics Special", sources.Gs, otherLines,
       [&](trevo::TextReader& s, unsigned t) { return GeodeticsSpecialLines(engine, s, "", 0, t); }},
  };
  std::printf("%-18s %8s %8s %12s %10s %14s %12s %10s\n", "job", "lines", "threads", "lines/s", "calls/line",
              "calls/s", "ns/call", "refused");
  for (const auto& job : jobs) {
    for (unsigned threads : {1u, most}) {
      tally->Clear();
      trevo::TextReader source;
      source.OpenBytes(job.Source);
      const auto start = std::chrono::steady_clock::now();
      const trevo::DumpOutput out = job.Run(source, threads);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const int64_t calls = tally->Sum();
      // Lines written with a fault, to show the points are good ones.
      std::size_t refused = 0;
      for (std::size_t begin = 0; begin < out.Text.size();) {
        const std::size_t end = std::min(out.Text.find("\r\n", begin), out.Text.size());
        if (std::string_view(out.Text).substr(begin, end - begin).find("****") != std::string_view::npos) ++refused;
        begin = end + 2;
      }
      std::printf("%-18s %8d %8u %12.0f %10.2f %14.0f %12.1f %10zu\n", job.Name, job.Lines, threads,
                  job.Lines / seconds, static_cast<double>(calls) / job.Lines, calls / seconds,
                  seconds * 1e9 / static_cast<double>(calls), refused);
    }
  }
  return 0;
}
