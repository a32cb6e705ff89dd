#include "waveform/latest_task_thread.h"

namespace silences {

LatestTaskThread::LatestTaskThread() : thread_([this] { serve(); }) {}

LatestTaskThread::~LatestTaskThread() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
    next_.reset();
  }
  task_given_.notify_one();
  thread_.join();
}

void LatestTaskThread::run(std::function<void()> task) {
  {
    const std::lock_guard lock(mutex_);
    next_ = std::move(task);
  }
  task_given_.notify_one();
}

void LatestTaskThread::serve() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      task_given_.wait(lock, [this] { return ending_ || next_.has_value(); });
      if (ending_) {
        return;
      }
      task = std::move(*next_);
      next_.reset();
    }
    task();
  }
}

} // namespace silences
