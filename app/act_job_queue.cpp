#include "app/act_job_queue.h"

#include <thread>
#include <utility>

namespace silences {

std::shared_ptr<ActJobQueue> ActJobQueue::create() {
  return std::shared_ptr<ActJobQueue>(new ActJobQueue());
}

void ActJobQueue::start(const std::string& act, std::function<void()> job) {
  std::uint64_t ticket = 0;
  {
    std::lock_guard lock(mutex_);
    ticket = turns_[act].next++;
  }
  std::thread([self = shared_from_this(), act, ticket, job = std::move(job)] {
    self->wait_for_turn(act, ticket);
    job();
    self->end_turn(act);
  }).detach();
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

} // namespace silences
