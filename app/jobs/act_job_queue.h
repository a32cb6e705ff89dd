#pragma once

#include "app/jobs/background_thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace silences {

// Keeps the jobs of one act apart: two jobs for the same act convert into and write the same
// files, so a job waits until every earlier job for its act has ended, in the order in which
// they were started. Jobs for different acts run side by side, at most `max_running` at once
// (each runs two ffmpegs); a job whose act's turn has come waits for a free place, and the
// places go in the order in which the jobs were started. Every job runs on a detached thread
// of its own, which holds the queue by shared pointer, so the caller never waits for it; only
// a window that goes waits, with wait_until_idle, for the jobs it has told to stop.
class ActJobQueue : public std::enable_shared_from_this<ActJobQueue> {
public:
  static std::shared_ptr<ActJobQueue> create(std::size_t max_running = half_the_cores());

  // Half the processor's cores, at least 1.
  static std::size_t half_the_cores();

  // Takes the job's turn now, on the calling thread, and returns at once; the job runs on its
  // thread, made by `starter` (see start_background_thread), when its turn comes. The job must
  // not throw. When no thread can be made, the job takes no turn, never runs, and the text of
  // the log line "❌ {text}" comes back.
  std::optional<std::string> start(const std::string& act, std::function<void()> job,
                                   const ThreadStarter& starter = {});

  // Waits until every job started so far has ended, or until `limit` has passed; false then.
  // Any thread but a job's own.
  bool wait_until_idle(std::chrono::milliseconds limit);

private:
  explicit ActJobQueue(std::size_t max_running) : max_running_(max_running) {}

  struct Turns {
    std::uint64_t next = 0;    // ticket of the next job to be started
    std::uint64_t serving = 0; // ticket of the job allowed to run
  };

  void wait_for_turn(const std::string& act, std::uint64_t ticket, std::uint64_t order);
  void end_turn(const std::string& act);

  const std::size_t max_running_;
  std::mutex mutex_;
  std::condition_variable turn_changed_;
  std::map<std::string, Turns> turns_;
  // The jobs started and not yet running, by start order over every act: their act and ticket.
  std::map<std::uint64_t, std::pair<std::string, std::uint64_t>> pending_;
  std::uint64_t next_order_ = 0;
  std::size_t running_ = 0;

  // The first pending job whose act's turn has come: the next to take a free place.
  std::optional<std::uint64_t> first_ready() const;
};

} // namespace silences
