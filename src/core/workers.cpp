#include "core/workers.h"

#include <algorithm>

namespace trevo {

WorkerPool::WorkerPool(unsigned threads) {
  for (unsigned w = 1; w < threads; ++w) threads_.emplace_back([this, w] { Loop(w); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::Slice(unsigned worker) {
  // Small slices handed out one after the other: a thread the system keeps
  // waiting takes fewer, and the others finish the work.
  for (;;) {
    const std::size_t begin = next_.fetch_add(kSlice);
    if (begin >= count_) return;
    (*work_)(begin, std::min(count_, begin + kSlice), worker);
  }
}

void WorkerPool::Run(std::size_t count, const std::function<void(std::size_t, std::size_t, unsigned)>& work) {
  Start(count, work);
  if (!threads_.empty()) Slice(0);
  Wait();
}

void WorkerPool::Start(std::size_t count, const std::function<void(std::size_t, std::size_t, unsigned)>& work) {
  if (threads_.empty()) {
    // The same slices as on the threads: work may keep something per slice.
    for (std::size_t begin = 0; begin < count; begin += kSlice) work(begin, std::min(count, begin + kSlice), 0);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work_ = &work;
    count_ = count;
    next_ = 0;
    pending_ = static_cast<unsigned>(threads_.size());
    ++generation_;
  }
  start_.notify_all();
}

void WorkerPool::Wait() {
  if (threads_.empty()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return pending_ == 0; });
  work_ = nullptr;
}

void WorkerPool::Loop(unsigned worker) {
  unsigned seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      start_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
    }
    Slice(worker);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--pending_ == 0) done_.notify_one();
    }
  }
}

}  // namespace trevo
