#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace silences {

// A thread of its own that runs the latest task it is given: a task given while another runs
// takes the place of any that still waits, so that only the work last asked for is done. The
// destructor lets the running task end and drops the waiting one.
class LatestTaskThread {
public:
  LatestTaskThread();
  ~LatestTaskThread();
  LatestTaskThread(const LatestTaskThread&) = delete;
  LatestTaskThread& operator=(const LatestTaskThread&) = delete;

  void run(std::function<void()> task);

private:
  void serve();

  std::mutex mutex_;
  std::condition_variable task_given_;
  std::optional<std::function<void()>> next_;
  bool ending_ = false;
  std::thread thread_;
};

} // namespace silences
