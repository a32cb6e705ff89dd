#include "app/act_job_queue.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

namespace silences {
namespace {

using namespace std::chrono_literals;

// Generous bound for a job that should run; only reached when the queue is broken.
constexpr auto kLong = 20s;

// What the jobs of a test share; held by every job so that it outlives the test body.
struct Shared {
  std::promise<void> release_first;
  std::shared_future<void> released = release_first.get_future().share();
  std::atomic<int> running{0};
  std::atomic<int> most_running{0};
  std::mutex mutex;
  std::vector<int> order;
  std::promise<void> done[3];
};

TEST(ActJobQueue, JobsOfOneActRunOneAfterAnotherInPressOrder) {
  auto queue = ActJobQueue::create();
  auto shared = std::make_shared<Shared>();
  std::future<void> done[3];
  for (int i = 0; i < 3; ++i) {
    done[i] = shared->done[i].get_future();
    queue->start("acte1", [shared, i] {
      const int now = ++shared->running;
      int most = shared->most_running.load();
      while (now > most && !shared->most_running.compare_exchange_weak(most, now)) {
      }
      if (i == 0)
        shared->released.wait();
      {
        std::lock_guard lock(shared->mutex);
        shared->order.push_back(i);
      }
      --shared->running;
      shared->done[i].set_value();
    });
  }
  // Give the later jobs every chance to start too early before the first one ends.
  done[1].wait_for(100ms);
  shared->release_first.set_value();
  for (auto& d : done)
    ASSERT_EQ(d.wait_for(kLong), std::future_status::ready);
  EXPECT_EQ(shared->most_running.load(), 1);
  std::lock_guard lock(shared->mutex);
  EXPECT_EQ(shared->order, (std::vector<int>{0, 1, 2}));
}

TEST(ActJobQueue, JobsOfDifferentActsRunSideBySide) {
  auto queue = ActJobQueue::create();
  auto second_ran = std::make_shared<std::promise<void>>();
  auto first_saw_second = std::make_shared<std::promise<bool>>();
  auto result = first_saw_second->get_future();
  // The first job can succeed only if the second, for another act, runs while it waits.
  queue->start("acte1", [second_ran, first_saw_second, ran = second_ran->get_future().share()] {
    first_saw_second->set_value(ran.wait_for(kLong) == std::future_status::ready);
  });
  queue->start("acte2", [second_ran] { second_ran->set_value(); });
  ASSERT_EQ(result.wait_for(kLong + 5s), std::future_status::ready);
  EXPECT_TRUE(result.get());
}

TEST(ActJobQueue, AnActCanRunAgainOnceItsJobsHaveEnded) {
  auto queue = ActJobQueue::create();
  for (int round = 0; round < 2; ++round) {
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    queue->start("acte1", [done] { done->set_value(); });
    ASSERT_EQ(finished.wait_for(kLong), std::future_status::ready);
  }
}

TEST(ActJobQueue, RefusedThreadTakesNoTurn) {
  auto queue = ActJobQueue::create();
  auto release = std::make_shared<std::promise<void>>();
  auto last = std::make_shared<std::promise<void>>();
  auto last_ran = last->get_future();
  queue->start("acte1", [released = release->get_future().share()] { released.wait(); });
  const auto refused = queue->start(
      "acte1", [] { ADD_FAILURE() << "a refused job ran"; },
      [](std::function<void()>) { throw std::system_error(EAGAIN, std::generic_category()); });
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->rfind("Impossible de démarrer une tâche de fond : ", 0), 0u) << *refused;
  // The job after the refused one runs as soon as the first has ended.
  EXPECT_EQ(queue->start("acte1", [last] { last->set_value(); }), std::nullopt);
  release->set_value();
  ASSERT_EQ(last_ran.wait_for(kLong), std::future_status::ready);
}

} // namespace
} // namespace silences
