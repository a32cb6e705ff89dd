#include "app/jobs/act_proposals.h"
#include "media/sample_buffer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <thread>

namespace silences {
namespace {

// A quiet room with a few knocks, a ring and a pause, so that there is something to find.
std::vector<float> act_samples(double seconds) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * SR));
  std::uint32_t noise = 777;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    noise = noise * 1664525u + 1013904223u;
    const double t = static_cast<double>(i) / SR;
    double v = 0.003 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
    const double knock = std::fmod(t, 2.3);
    v +=
        knock < 0.08 ? 0.5 * std::exp(-knock * 60) * std::sin(2 * std::numbers::pi * 400 * t) : 0.0;
    v += (t > 4.0 && t < 5.0) ? 0.2 * std::sin(2 * std::numbers::pi * 1200 * t) : 0.0;
    samples[i] = static_cast<float>(v);
  }
  return samples;
}

void expect_same(const std::optional<std::vector<Proposal>>& found,
                 const std::vector<Proposal>& whole) {
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ((*found)[i].start, whole[i].start);
    EXPECT_EQ((*found)[i].end, whole[i].end);
    EXPECT_EQ((*found)[i].kind, whole[i].kind);
    EXPECT_EQ((*found)[i].score, whole[i].score);
  }
}

// Whether `done` comes to hold within a generous limit, asked again every few milliseconds.
bool eventually(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(ActProposals, InParallelSegmentsTheyAreThoseOfTheWhole) {
  const std::vector<float> samples = act_samples(9.0);
  const std::vector<Proposal> whole = propose_ranges(samples, SR);
  const std::atomic<bool> stop{false};
  for (const unsigned threads : {1u, 3u}) {
    for (const double segment : {1.0, 2.5, 30.0}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, " << segment << " s");
      expect_same(find_proposals_in_parallel(samples, stop, threads, segment), whole);
    }
  }
  EXPECT_TRUE(find_proposals_in_parallel({}, stop, 2));
}

// Reports the samples of `pieces` (the samples between cuts, in that order of the cuts) as the
// decode does: side by side, a few thousand at a time, each piece from its start.
void write_pieces(SegmentScan& scan, std::span<const float> samples,
                  const std::vector<std::size_t>& cuts, const std::vector<std::size_t>& pieces) {
  constexpr std::size_t kReport = 4321;
  for (std::size_t offset = 0;; offset += kReport) {
    bool any = false;
    for (const std::size_t k : pieces) {
      const std::size_t begin = cuts[k] + offset;
      const std::size_t end = std::min(cuts[k + 1], begin + kReport);
      if (begin < end) {
        scan.written({begin, samples.subspan(begin, end - begin)});
        any = true;
      }
    }
    if (!any) {
      return;
    }
  }
}

// The segments whose samples are all written are scanned while the rest decode, whatever the
// order the pieces come in; those scanned on samples that are then withdrawn (a decode that
// starts again) are dropped; the end is the whole's, bit for bit.
TEST(ActProposals, SegmentsScannedAsThePiecesAreWrittenAreThoseOfTheWhole) {
  const std::vector<float> samples = act_samples(9.0);
  const std::vector<Proposal> whole = propose_ranges(samples, SR);
  const std::atomic<bool> stop{false};
  const std::vector<std::size_t> cuts{0, 3 * SR + 77, 6 * SR + 5, samples.size()};
  // 1 s segments: 10 in all; the last reads past the end, so it waits for the whole.
  SegmentScan scan(stop, {2, 3}, 1.0);

  const std::vector<float> replaced(samples.size(), 0.25f);
  write_pieces(scan, replaced, cuts, {0, 1, 2});
  ASSERT_TRUE(eventually([&] { return scan.segments_done() == 9; }));
  scan.written({0, {}, true});
  EXPECT_EQ(scan.segments_done(), 0u);

  // The last piece alone holds the samples of segments 7 and 8.
  write_pieces(scan, samples, cuts, {2});
  ASSERT_TRUE(eventually([&] { return scan.segments_done() == 2; }));
  write_pieces(scan, samples, cuts, {1, 0});
  ASSERT_TRUE(eventually([&] { return scan.segments_done() == 9; }));
  expect_same(scan.finish(samples), whole);
}

TEST(ActProposals, StopEndsItWithoutProposals) {
  const std::vector<float> samples = act_samples(3.0);
  const std::atomic<bool> stop{true};
  EXPECT_FALSE(find_proposals_in_parallel(samples, stop, 2, 1.0));
}

} // namespace
} // namespace silences
