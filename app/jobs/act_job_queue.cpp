#include "app/jobs/act_job_queue.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace silences {

std::shared_ptr<ActJobQueue> ActJobQueue::create(std::size_t max_running) {
  return std::shared_ptr<ActJobQueue>(new ActJobQueue(std::max<std::size_t>(max_running, 1)));
}

std::size_t ActJobQueue::half_the_cores() {
  return std::max(1u, std::thread::hardware_concurrency() / 2);
}

std::optional<std::string> ActJobQueue::start(const std::string& act, std::function<void()> job,
                                              const ThreadStarter& starter) {
  // The ticket is handed out only once its thread exists, so that a refused thread leaves no
  // turn that nobody would ever end. The new thread waits for the lock until then.
  std::lock_guard lock(mutex_);
  Turns& turns = turns_[act];
  const std::uint64_t ticket = turns.next;
  const std::uint64_t order = next_order_;
  pending_.emplace(order, std::pair(act, ticket));
  auto refused = start_background_thread(
      [self = shared_from_this(), act, ticket, order, job = std::move(job)] {
        self->wait_for_turn(act, ticket, order);
        job();
        self->end_turn(act);
      },
      starter);
  if (!refused) {
    ++turns.next;
    ++next_order_;
    return refused;
  }
  pending_.erase(order);
  if (turns.serving == turns.next) {
    turns_.erase(act);
  }
  return refused;
}

std::optional<std::uint64_t> ActJobQueue::first_ready() const {
  for (const auto& [order, job] : pending_) {
    const auto turns = turns_.find(job.first);
    if (turns != turns_.end() && turns->second.serving == job.second) {
      return order;
    }
  }
  return std::nullopt;
}

void ActJobQueue::wait_for_turn(const std::string& act, std::uint64_t ticket, std::uint64_t order) {
  std::unique_lock lock(mutex_);
  turn_changed_.wait(lock, [&] {
    return turns_[act].serving == ticket && running_ < max_running_ && first_ready() == order;
  });
  pending_.erase(order);
  ++running_;
  // The next job in order may take a place that is still free.
  turn_changed_.notify_all();
}

void ActJobQueue::end_turn(const std::string& act) {
  {
    std::lock_guard lock(mutex_);
    --running_;
    Turns& turns = turns_[act];
    ++turns.serving;
    if (turns.serving == turns.next) {
      turns_.erase(act);
    }
  }
  turn_changed_.notify_all();
}

bool ActJobQueue::wait_until_idle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return turn_changed_.wait_for(lock, limit, [this] { return turns_.empty(); });
}

} // namespace silences
