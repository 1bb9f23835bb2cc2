/*
 * Grows a job's set of engines by cloning the first, one for each worker thread, and rebuilds the
 * worker pool when the engines outnumber its threads.
 */
#include "engine/enginepool.h"

#include <algorithm>

namespace trevo {

EnginePool::EnginePool(Engine& engine, unsigned most, std::function<bool(Engine&)> taken)
    : most_(std::max(1u, most)), taken_(std::move(taken)), engines_{&engine} {
  if (taken_) full_ = !taken_(engine);
}

bool EnginePool::ScaleTo(std::size_t items) {
  // Rounds up within most_: kPerThread + 1 items want two engines, zero items still one.
  const std::size_t wanted = std::clamp<std::size_t>((items + kPerThread - 1) / kPerThread, 1, most_);
  while (engines_.size() < wanted && !full_) {
    std::unique_ptr<Engine> e = engines_[0]->Clone();
    // An engine that cannot be copied converts on one thread only.
    if (!e || (taken_ && !taken_(*e))) {
      full_ = true;
      break;
    }
    engines_.push_back(e.get());
    clones_.push_back(std::move(e));
  }
  const bool more = !pool_ || pool_->Size() < engines_.size();
  if (more) pool_ = std::make_unique<WorkerPool>(Size());
  return more;
}

}  // namespace trevo
