#include "core/pipeline.h"

#include <algorithm>
#include <functional>
#include <memory>


namespace trevo {
namespace {

// The cutting and parsing of the ring's blocks. A block is parsed on
// threads of its own while the one after it is cut.
class BlockReader {
 public:
  BlockReader(PipelineStages& stages, unsigned threads) : stages_(stages), threads_(threads) {}
  ~BlockReader() { ParseDone(); }
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // Block which, cut, parsed and followed: ready to convert. Reading on
  // one thread, blocks come one by one.
  void Read(int which) {
    if (!stages_.ParsesApart()) {
      more_[which] = stages_.Cut(which);
    } else if (threads_ <= 1) {
      more_[which] = stages_.Cut(which);
      StartParse(which);
      ParseDone();
    } else {
      if (parsing_ != which) {
        more_[which] = stages_.Cut(which);
        StartParse(which);
      }
      const int next = (which + 1) % Ring();
      const bool more = more_[which];
      if (more) more_[next] = stages_.Cut(next);
      ParseDone();
      if (more) StartParse(next);
    }
    if (!stages_.Follow(which)) more_[which] = false;
  }
  // Whether no block follows which.
  bool Last(int which) const { return !more_[which]; }
  // The blocks in flight: one more while a block is parsed as the next is
  // cut.
  int Ring() const { return stages_.ParsesApart() ? PipelineStages::kRing : PipelineStages::kRing - 1; }

 private:
  void StartParse(int which) {
    const std::size_t n = stages_.Count(which);
    const std::size_t perThread = WorkerPool::kPerThread;
    const unsigned wanted = std::max(1u, std::min(threads_, static_cast<unsigned>((n + perThread - 1) / perThread)));
    if (!pool_ || pool_->Size() < wanted) {
      if (pool_) pool_->Wait();
      pool_ = std::make_unique<WorkerPool>(wanted);
      stages_.ParseWorkers(pool_->Size());
    }
    parsing_ = which;
    parse_ = [this, which](std::size_t begin, std::size_t end, unsigned worker) {
      stages_.Parse(which, begin, end, worker);
    };
    pool_->Start(n, parse_);
  }
  void ParseDone() {
    if (pool_) pool_->Wait();
    parsing_ = -1;
  }

  PipelineStages& stages_;
  const unsigned threads_;
  bool more_[PipelineStages::kRing] = {};
  std::unique_ptr<WorkerPool> pool_;
  std::function<void(std::size_t, std::size_t, unsigned)> parse_;
  int parsing_ = -1;  // the block whose parse is running
};

}  // namespace

bool RunPipeline(PipelineStages& stages, unsigned threads, int& last) {
  BlockReader reader(stages, threads);
  int converting = 0;
  const std::function<void(std::size_t, std::size_t, unsigned)> convert = [&](std::size_t begin, std::size_t end,
                                                                              unsigned worker) {
    stages.Convert(converting, begin, end, worker);
  };

  if (threads <= 1) {
    // One block after another on this thread.
    for (;;) {
      reader.Read(0);
      converting = 0;
      stages.ConvertThreads(0).Run(stages.Count(0), convert);
      if (!stages.Write(0)) return false;
      if (reader.Last(0)) {
        last = 0;
        return true;
      }
    }
  }

  // While the threads convert block k, a thread of its own reads block
  // k + 1 and this thread writes block k - 1.
  WorkerPool ahead(2);
  int readInto = 0;
  const std::function<void(std::size_t, std::size_t, unsigned)> read = [&](std::size_t, std::size_t, unsigned) {
    reader.Read(readInto);
  };
  WorkerPool* converters = nullptr;
  // However it ends, the threads are done with the blocks first.
  struct Done {
    WorkerPool& ahead;
    WorkerPool*& converters;
    ~Done() {
      ahead.Wait();
      if (converters) converters->Wait();
    }
  } done{ahead, converters};

  const int ring = reader.Ring();
  reader.Read(0);
  for (int k = 0;; ++k) {
    const int current = k % ring;
    const bool lastOne = reader.Last(current);
    if (!lastOne) {
      readInto = (k + 1) % ring;
      ahead.Start(1, read);
    }
    converting = current;
    converters = &stages.ConvertThreads(current);
    converters->Start(stages.Count(current), convert);
    const bool before = k == 0 || stages.Write((k - 1) % ring);
    converters->Wait();
    if (!before) return false;
    if (lastOne) {
      last = current;
      return stages.Write(current);
    }
    ahead.Wait();
  }
}

}  // namespace trevo
