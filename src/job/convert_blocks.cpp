// The point loop for delimited sources and targets, many points at a time:
// a block of lines is read in order, its records are parsed and converted
// on several threads, and everything that depends on the order of the
// points (numbering, the heading line, the target's lines, standard error,
// the grid, the report, the boxes and Stop) is done in order afterwards.
// It writes byte for byte what the one-point loop writes.

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>

#include "core/numbers.h"
#include "core/stopsignal.h"
#include "core/workers.h"
#include "engine/engine.h"
#include "formats/delimited/delimited.h"
#include "job/convert.h"

namespace trevo {
namespace {

// Enough points that the threads' start and end cost little; few enough
// that memory stays flat whatever the size of the file.
constexpr std::size_t kBlockPoints = 8192;
// Records below which one more thread is not worth its start.
constexpr std::size_t kPerThread = 512;

struct BlockRecord {
  std::string Line;
  int64_t LineNumber = 0;
  PointRecord Point;
  bool Accepted = false;
  bool CoordinateDigits = false;
  bool Convert = false;  // the record goes to the engine
  int16_t Result = 0;
  double SourceY = 0, SourceX = 0;  // before conversion, for the lat/long hint
  std::string Output;  // the target line with its CR LF
};

}  // namespace

bool ConvertJob::CanRunInBlocks() const {
  const JobSettings& job = state_.Job;
  // Waypoints+ files go point by point: their reader passes by the datum
  // line without a word and their writer cleans names and numbers of commas
  // and quotes (formats/exchange/waypoints.h), which this loop does not.
  const bool delimitedSource = job.SourceFormat == kSrcDelimited || job.SourceFormat == kSrcMaptech;
  const bool delimitedTarget = job.TargetFormat == kTgtDelimited;
  return delimitedSource && delimitedTarget && state_.Engine && ThreadCount() > 1;
}

unsigned ConvertJob::ThreadCount() const {
  const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
  const unsigned wanted = state_.Threads > 0 ? state_.Threads : machine;
  return std::min({wanted, machine, 16u});
}

bool ConvertJob::BlockLoop() {
  JobSettings& job = state_.Job;
  // Threads and their engines are made when a block has work enough for
  // them: a short file is converted on this thread alone, with the job's own
  // engine, and starts no faster than it ends.
  const unsigned most = ThreadCount();
  std::vector<std::unique_ptr<Engine>> clones;  // one per thread past the first
  std::vector<Engine*> engines = {state_.Engine.get()};
  std::unique_ptr<WorkerPool> pool;
  state_.Engine->SetThetaWanted(job.ReportsOn);
  struct ThetaBack {
    Engine& e;
    ~ThetaBack() { e.SetThetaWanted(true); }
  } thetaBack{*state_.Engine};
  struct Texts {
    std::string Source, Target, Form;
  };
  std::vector<Texts> texts;
  auto threadsFor = [&](std::size_t records) {
    const unsigned wanted =
        std::min<unsigned>(most, static_cast<unsigned>((records + kPerThread - 1) / kPerThread));
    if (pool && pool->Size() >= wanted) return;
    while (engines.size() < wanted) {
      std::unique_ptr<Engine> e = state_.Engine->Clone();
      if (!e) break;  // this engine converts on one thread only
      e->SetThetaWanted(job.ReportsOn);
      engines.push_back(e.get());
      clones.push_back(std::move(e));
    }
    texts.assign(engines.size(), Texts{job.SourceProjectionText, job.TargetProjectionText, job.AngleFormat});
    pool = std::make_unique<WorkerPool>(static_cast<unsigned>(engines.size()));
  };

  const DelimFormat& inFormat = definitions_.ActiveInput;
  const DelimFormat& outFormat = definitions_.ActiveOutput;
  const DelimitedWriteSettings writeSettings = DelimitedWriteSettingsOf(state_);
  const bool geographicSource = IsGeographic(job.SourceProjection);
  source_.SetLoneLfEndsLine(inFormat.Delim != '\n');

  // Two blocks: the threads work on one while this thread reads the next.
  // They grow to kBlockPoints as records come, so a short file makes few.
  std::vector<BlockRecord> blocks[2];
  std::size_t counts[2] = {0, 0};
  bool faults[2] = {false, false};
  // In order: the lines of a block, as the record reader takes them.
  auto readBlock = [&](int which) {
    std::vector<BlockRecord>& block = blocks[which];
    std::size_t n = 0;
    bool readFault = false;
    while (n < kBlockPoints && !source_.AtEndOfStream()) {
      if (n == block.size()) block.emplace_back();
      BlockRecord& r = block[n];
      source_.ReadLine(r.Line);
      if (source_.Failed()) break;
      if (r.Line.find(inFormat.Delim) == std::string::npos) continue;
      if (r.Line.compare(0, 7, "$Trevo#") == 0) continue;
      r.LineNumber = source_.LineNumber();
      ++n;
    }
    if (source_.Failed()) readFault = true;
    counts[which] = n;
    faults[which] = readFault;
  };
  // On the threads: every record parsed, converted and its target line made
  // (a point that gets its number later has its line made again).
  int current = 0;
  const std::function<void(std::size_t, std::size_t, unsigned)> work = [&](std::size_t begin, std::size_t end,
                                                                           unsigned worker) {
    Engine& engine = *engines[worker];
    Texts& t = texts[worker];
    std::vector<BlockRecord>& block = blocks[current];
    for (std::size_t i = begin; i < end; ++i) {
      BlockRecord& r = block[i];
      PointRecord& p = r.Point;
      p.Reset();
      r.Accepted = ReadDelimitedLine(r.Line, inFormat, p, r.CoordinateDigits);
      r.Convert = r.Accepted;
      if (!r.Accepted) continue;
      if (geographicSource) p.SourceX = -std::fabs(p.SourceX);
      r.SourceY = p.SourceY;
      r.SourceX = p.SourceX;
      const double elevation = p.Elevation;
      r.Result = engine.TrevoVert(p.SourceY, p.SourceX, p.Elevation, t.Source, p.TargetY, p.TargetX, p.Elevation,
                                  t.Target, p.ThetaAngle, t.Form);
      if (r.Result > 0) continue;
      if (factorsWanted_) p.Factors = engine.LastFactors(FactorHeight(p, elevation));
      r.Output = BuildDelimitedLine(p, outFormat, writeSettings);
      r.Output += "\r\n";
    }
  };

  bool firstRecord = true;
  readBlock(current);
  for (;;) {
    const std::size_t n = counts[current];
    if (n == 0 && !faults[current]) return true;
    threadsFor(n);
    const int next = 1 - current;
    if (!faults[current] && pool->Size() > 1) {
      pool->Start(n, work);
      readBlock(next);
      pool->Wait();
    } else {
      pool->Run(n, work);
      if (!faults[current]) readBlock(next);
    }

    // In order: the heading line, numbering, the target, the counts,
    // standard error, grid and report.
    std::vector<BlockRecord>& block = blocks[current];
    for (std::size_t i = 0; i < n; ++i) {
      BlockRecord& r = block[i];
      const bool first = std::exchange(firstRecord, false);
      if (!r.Accepted) {
        if (first && !r.CoordinateDigits) continue;  // headings: no record at all
        state_.Point = r.Point;
        PointNotWritten(r.LineNumber, "no coordinates", /*askUser=*/false);
      } else {
        const bool numbered = r.Point.PointNumber.empty();
        NumberPoint(r.Point);
        if (r.Result > 0) {
          state_.Point = r.Point;
          state_.ConvResult = r.Result;
          EngineRefused(r.LineNumber, r.SourceY, r.SourceX);
        } else {
          state_.ConvResult = r.Result;
          if (numbered && !r.Point.PointNumber.empty()) {
            r.Output = BuildDelimitedLine(r.Point, outFormat, writeSettings);
            r.Output += "\r\n";
          }
          if (!Out().Write(r.Output)) {
            StopWithFault("The target file \"" + job.TargetFile + "\" cannot be written: " + Out().Error() + ".",
                          "Target File", false);
            return true;
          }
          PointWritten(r.Point, /*fromFile=*/true);
        }
      }
      if (stopped_ || ui_.JobCancelled() || StopSignalled()) return false;
    }
    ui_.JobProgress(converted_);
    if (faults[current]) {
      SourceReadFault();
      return true;
    }
    current = next;
  }
}

}  // namespace trevo
