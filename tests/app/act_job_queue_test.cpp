#include "app/jobs/act_job_queue.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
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
  auto queue = ActJobQueue::create(2);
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

TEST(ActJobQueue, AtMostTheLimitRunAtOnceAndNeverOneActTwice) {
  auto queue = ActJobQueue::create(2);
  struct Counts {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int most_running = 0;
    std::map<std::string, int> running_per_act;
    int most_per_act = 0;
  };
  auto counts = std::make_shared<Counts>();
  auto release = std::make_shared<std::promise<void>>();
  const std::shared_future<void> released = release->get_future().share();
  const std::string acts[] = {"acte1", "acte2", "acte3", "acte1", "acte2", "acte3"};
  std::vector<std::future<void>> done;
  for (int i = 0; i < 6; ++i) {
    auto finished = std::make_shared<std::promise<void>>();
    done.push_back(finished->get_future());
    queue->start(acts[i], [counts, released, finished, act = acts[i]] {
      {
        std::lock_guard lock(counts->mutex);
        counts->most_running = std::max(counts->most_running, ++counts->running);
        counts->most_per_act = std::max(counts->most_per_act, ++counts->running_per_act[act]);
      }
      counts->changed.notify_all();
      released.wait();
      {
        std::lock_guard lock(counts->mutex);
        --counts->running;
        --counts->running_per_act[act];
      }
      finished->set_value();
    });
  }
  {
    std::unique_lock lock(counts->mutex);
    ASSERT_TRUE(counts->changed.wait_for(lock, kLong, [&] { return counts->running == 2; }));
  }
  // Give a third job every chance to start too early before the first two end.
  done[0].wait_for(100ms);
  release->set_value();
  for (auto& d : done) {
    ASSERT_EQ(d.wait_for(kLong), std::future_status::ready);
  }
  std::lock_guard lock(counts->mutex);
  EXPECT_EQ(counts->most_running, 2);
  EXPECT_EQ(counts->most_per_act, 1);
}

TEST(ActJobQueue, PlacesGoInStartOrder) {
  auto queue = ActJobQueue::create(1);
  auto mutex = std::make_shared<std::mutex>();
  auto started = std::make_shared<std::vector<int>>();
  auto release = std::make_shared<std::promise<void>>();
  const std::shared_future<void> released = release->get_future().share();
  std::vector<std::future<void>> done;
  for (int i = 0; i < 4; ++i) {
    auto finished = std::make_shared<std::promise<void>>();
    done.push_back(finished->get_future());
    queue->start("acte" + std::to_string(i), [=] {
      {
        std::lock_guard lock(*mutex);
        started->push_back(i);
      }
      if (i == 0) {
        released.wait();
      }
      finished->set_value();
    });
  }
  // Give the later jobs every chance to line up in any order while the first one runs.
  done[1].wait_for(100ms);
  release->set_value();
  for (auto& d : done) {
    ASSERT_EQ(d.wait_for(kLong), std::future_status::ready);
  }
  std::lock_guard lock(*mutex);
  EXPECT_EQ(*started, (std::vector<int>{0, 1, 2, 3}));
}

TEST(ActJobQueue, AtLeastOnePlace) {
  EXPECT_GE(ActJobQueue::half_the_cores(), 1u);
  auto queue = ActJobQueue::create(0);
  auto ran = std::make_shared<std::promise<void>>();
  auto finished = ran->get_future();
  queue->start("acte1", [ran] { ran->set_value(); });
  ASSERT_EQ(finished.wait_for(kLong), std::future_status::ready);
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
