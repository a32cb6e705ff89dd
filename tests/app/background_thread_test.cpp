#include "app/jobs/background_thread.h"

#include <cerrno>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace silences {
namespace {

using namespace std::chrono_literals;

TEST(BackgroundThread, RunsTheWorkOnAnotherThread) {
  auto ran_on = std::make_shared<std::promise<std::thread::id>>();
  auto result = ran_on->get_future();
  EXPECT_EQ(start_background_thread([ran_on] { ran_on->set_value(std::this_thread::get_id()); }),
            std::nullopt);
  ASSERT_EQ(result.wait_for(20s), std::future_status::ready);
  EXPECT_NE(result.get(), std::this_thread::get_id());
}

struct RefusalCase {
  const char* name;
  ThreadStarter starter;
  std::string text;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) {
  *out << refusal.name;
}

class RefusedThread : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedThread, GivesTheLogTextAndDropsTheWork) {
  auto witness = std::make_shared<int>(0);
  const auto refused = start_background_thread([witness] { ++*witness; }, GetParam().starter);
  EXPECT_EQ(refused, GetParam().text);
  EXPECT_EQ(*witness, 0);
  EXPECT_EQ(witness.use_count(), 1) << "the work was kept somewhere";
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedThread,
                         testing::Values(
                             // What std::thread throws at the system's limit on threads.
                             RefusalCase{"thread_limit",
                                         [](std::function<void()>) {
                                           throw std::system_error(EAGAIN, std::generic_category());
                                         },
                                         "Impossible de démarrer une tâche de fond : " +
                                             std::generic_category().message(EAGAIN)},
                             RefusalCase{"no_memory",
                                         [](std::function<void()>) { throw std::bad_alloc(); },
                                         "Mémoire insuffisante pour démarrer une tâche de fond"}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace silences
