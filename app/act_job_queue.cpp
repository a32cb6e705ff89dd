#include "app/act_job_queue.h"

#include <utility>

namespace silences {

std::shared_ptr<ActJobQueue> ActJobQueue::create() {
  return std::shared_ptr<ActJobQueue>(new ActJobQueue());
}

std::optional<std::string> ActJobQueue::start(const std::string& act, std::function<void()> job,
                                              const ThreadStarter& starter) {
  // The ticket is handed out only once its thread exists, so that a refused thread leaves no
  // turn that nobody would ever end. The new thread waits for the lock until then.
  std::lock_guard lock(mutex_);
  Turns& turns = turns_[act];
  const std::uint64_t ticket = turns.next;
  auto refused = start_background_thread(
      [self = shared_from_this(), act, ticket, job = std::move(job)] {
        self->wait_for_turn(act, ticket);
        job();
        self->end_turn(act);
      },
      starter);
  if (!refused) {
    ++turns.next;
  } else if (turns.serving == turns.next) {
    turns_.erase(act);
  }
  return refused;
}

void ActJobQueue::wait_for_turn(const std::string& act, std::uint64_t ticket) {
  std::unique_lock lock(mutex_);
  turn_changed_.wait(lock, [&] { return turns_[act].serving == ticket; });
}

void ActJobQueue::end_turn(const std::string& act) {
  {
    std::lock_guard lock(mutex_);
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
