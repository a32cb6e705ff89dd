#include "app/jobs/act_proposals.h"
#include "media/sample_buffer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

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

TEST(ActProposals, InParallelSegmentsTheyAreThoseOfTheWhole) {
  const std::vector<float> samples = act_samples(9.0);
  const std::vector<Proposal> whole = propose_ranges(samples, SR);
  const std::atomic<bool> stop{false};
  for (const unsigned threads : {1u, 3u}) {
    for (const double segment : {1.0, 2.5, 30.0}) {
      const auto found = find_proposals_in_parallel(samples, stop, threads, segment);
      ASSERT_TRUE(found);
      ASSERT_EQ(found->size(), whole.size()) << threads << " threads, " << segment << " s";
      for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ((*found)[i].start, whole[i].start);
        EXPECT_EQ((*found)[i].end, whole[i].end);
        EXPECT_EQ((*found)[i].kind, whole[i].kind);
        EXPECT_EQ((*found)[i].score, whole[i].score);
      }
    }
  }
  EXPECT_TRUE(find_proposals_in_parallel({}, stop, 2));
}

TEST(ActProposals, StopEndsItWithoutProposals) {
  const std::vector<float> samples = act_samples(3.0);
  const std::atomic<bool> stop{true};
  EXPECT_FALSE(find_proposals_in_parallel(samples, stop, 2, 1.0));
}

} // namespace
} // namespace silences
