#include "fake_program.h"
#include "media/child_process.h"
#include "ranges/files/path_text.h"
#include "temp_dir.h"

#include <QIODevice>
#include <atomic>
#include <gtest/gtest.h>
#include <string>

namespace silences {
namespace {

// A program that writes, falls quiet for longer than one of the runner's waits, closes its
// standard output and only then ends: from the close on, Qt's waits for output return at once
// while it still runs, and a runner that took them for a quiet spell would spin forever.
constexpr const char* kClosesItsOutputBeforeItEnds = "out abc\nsleep 1\nclose-out\nsleep 1";

TEST(ChildProcess, AChildThatClosesItsOutputBeforeItEndsIsWaitedForToItsEnd) {
  test::TempDir tmp;
  const std::string program =
      utf8_of(test::write_fake_program(tmp.path(), "tool", kClosesItsOutputBeforeItEnds));
  std::atomic<bool> stop{false};
  std::string output;
  const ChildResult result = run_child(
      {program}, [&](QIODevice& out) { output += out.readAll().toStdString(); }, &stop);
  EXPECT_TRUE(result.succeeded());
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(output, "abc");
}

TEST(ChildProcess, APipeWhoseProducerClosesItsOutputBeforeItEndsIsWaitedForToItsEnd) {
  test::TempDir tmp;
  const std::string producer =
      utf8_of(test::write_fake_program(tmp.path(), "producer", kClosesItsOutputBeforeItEnds));
  const std::string consumer = utf8_of(test::write_fake_program(tmp.path(), "consumer", "drain"));
  std::atomic<bool> stop{false};
  std::string passed;
  const PipedResults results = run_piped(
      {producer}, {consumer},
      [&](std::span<char> block) {
        passed.append(block.data(), block.size());
        return block.size();
      },
      &stop);
  EXPECT_TRUE(results.producer.succeeded());
  EXPECT_TRUE(results.consumer.succeeded());
  EXPECT_FALSE(results.stopped);
  EXPECT_EQ(passed, "abc");
}

} // namespace
} // namespace silences
