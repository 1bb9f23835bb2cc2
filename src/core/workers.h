#pragma once
// A fixed set of threads that run one piece of work over a range of
// indices and return when all of it is done. The caller's thread takes a
// share too. Work items must not touch anything another item touches.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace trevo {

class WorkerPool {
 public:
  // threads: how many run the work in all, the caller's included (1: the
  // caller alone, no thread is started).
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  unsigned Size() const { return static_cast<unsigned>(threads_.size()) + 1; }

  // Work is handed out in slices of kSlice items, each starting at a
  // multiple of kSlice (the last one may be shorter).
  static constexpr std::size_t kSlice = 256;
  // Items below which one more thread is not worth its start.
  static constexpr std::size_t kPerThread = 512;

  // Calls work(begin, end, worker) on slices of [0, count) until all of it
  // is done, each slice on one worker (worker 0 is the caller), then returns.
  void Run(std::size_t count, const std::function<void(std::size_t, std::size_t, unsigned)>& work);

  // The same without the caller: the threads start on the work and Start
  // returns at once, so that the caller can do something else meanwhile;
  // Wait returns when the work is done. With no threads (Size() 1) Start
  // does the work itself. work must live until Wait returns.
  void Start(std::size_t count, const std::function<void(std::size_t, std::size_t, unsigned)>& work);
  void Wait();

 private:
  void Loop(unsigned worker);
  void Slice(unsigned worker);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  const std::function<void(std::size_t, std::size_t, unsigned)>* work_ = nullptr;
  std::size_t count_ = 0;
  std::atomic<std::size_t> next_{0};
  unsigned generation_ = 0;
  unsigned pending_ = 0;
  bool stop_ = false;
};

}  // namespace trevo
