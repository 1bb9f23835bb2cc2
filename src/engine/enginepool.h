#pragma once
// The engines of a job that converts on several threads: the job's own for
// the calling thread and, once there is work enough for them, copies of it
// for the others, with the threads that use them. One engine is never used
// by two threads at once.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "core/workers.h"
#include "engine/engine.h"

namespace trevo {

class EnginePool {
 public:
  // Items below which one more thread is not worth its start.
  static constexpr std::size_t kPerThread = WorkerPool::kPerThread;

  // most: the threads it may grow to (at least one). taken, when given, is
  // told of every engine as it joins, the job's own first (before this
  // returns), and may refuse it: the pool then grows no further.
  EnginePool(Engine& engine, unsigned most, std::function<bool(Engine&)> taken = nullptr);
  EnginePool(const EnginePool&) = delete;
  EnginePool& operator=(const EnginePool&) = delete;

  // Threads enough for so many items (one for each kPerThread, at most
  // most); true when there are more than before.
  bool ScaleTo(std::size_t items);
  WorkerPool& Pool() { return *pool_; }
  // Until the threads are done with what they were given.
  void Wait() {
    if (pool_) pool_->Wait();
  }
  unsigned Size() const { return static_cast<unsigned>(engines_.size()); }
  Engine& Of(unsigned worker) { return *engines_[worker]; }

 private:
  const unsigned most_;
  const std::function<bool(Engine&)> taken_;
  std::vector<Engine*> engines_;                 // the job's own first
  std::vector<std::unique_ptr<Engine>> clones_;  // one per thread past the first
  bool full_ = false;                            // no more engines can be had
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace trevo
