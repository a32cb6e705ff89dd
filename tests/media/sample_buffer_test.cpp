/*
 * Checks SampleBuffer's indexed min_max against a plain scan of the same samples, which serves as
 * the definition of the right answer. Stretches are chosen at block edges of each index level,
 * then at random, and expect_same compares the two results with NaN allowed for. Smaller tests pin
 * down the duration, NaN samples and empty stretches with values worked out by hand.
 */
#include "media/sample_buffer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace silences {
namespace {

// The plain scan that min_max must agree with: NaN passed over, all-NaN gives NaN.
std::pair<float, float> scan(const std::vector<float>& v, std::size_t begin, std::size_t end) {
  end = std::min(end, v.size());
  // Also catches a begin past the clamped end and a reversed stretch, so callers may pass any
  // pair.
  if (begin >= end) {
    return {0.0f, 0.0f};
  }
  float lo = std::numeric_limits<float>::infinity();
  float hi = -lo;
  // Without this flag an all-NaN stretch would return the starting infinities.
  bool any = false;
  for (std::size_t i = begin; i < end; ++i) {
    if (std::isnan(v[i])) {
      continue;
    }
    any = true;
    lo = std::min(lo, v[i]);
    hi = std::max(hi, v[i]);
  }
  if (!any) {
    return {NAN, NAN};
  }
  return {lo, hi};
}

void expect_same(std::pair<float, float> got, std::pair<float, float> want, std::size_t b,
                 std::size_t e) {
  SCOPED_TRACE(testing::Message() << "[" << b << ", " << e << ")");
  // NaN never equals itself, so EXPECT_EQ would fail on two matching NaN results.
  if (std::isnan(want.first)) {
    EXPECT_TRUE(std::isnan(got.first) && std::isnan(got.second));
  } else {
    EXPECT_EQ(got, want);
  }
}

TEST(SampleBuffer, DurationIsCountOverRate) {
  EXPECT_EQ(SampleBuffer(std::vector<float>(22050)).duration(), 1.0);
  EXPECT_EQ(SampleBuffer({}).duration(), 0.0);
  EXPECT_EQ(SampleBuffer(std::vector<float>(11025)).duration(), 0.5);
}

TEST(SampleBuffer, MinMaxAgreesWithScanAtBlockEdges) {
  // Edges of every level of the index: 256, 4,096, 65,536 and 1,048,576 samples.
  constexpr std::size_t level3 = 1048576;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  // The tail of 70000 is 65536 + 4096 + 256 + 112: one whole block of each smaller level, then a
  // partial one.
  std::vector<float> v(2 * level3 + 70000);
  for (auto& x : v) {
    x = dist(rng);
  }
  const SampleBuffer buf(v);
  const std::size_t edges[] = {0,      1,          255,        256,           4095,
                               4097,   65535,      65536,      2 * 65536 + 1, level3 - 1,
                               level3, level3 + 1, 2 * level3, v.size() - 1,  v.size() + 5};
  for (std::size_t b : edges) {
    // Every ordered pair is tried, so reversed and empty stretches are covered as well.
    for (std::size_t e : edges) {
      expect_same(buf.min_max(b, e), scan(v, b, e), b, e);
    }
  }
}

TEST(SampleBuffer, MinMaxAgreesWithScanOnRandomRanges) {
  std::mt19937 rng(11);
  std::normal_distribution<float> dist(0.0f, 0.4f);
  for (std::size_t n : {0u, 1u, 255u, 256u, 70000u, 300000u}) {
    std::vector<float> v(n);
    for (auto& x : v) {
      x = dist(rng);
    }
    const SampleBuffer buf(v);
    // Reaches 10 past the end, which also keeps the range valid when n is 0.
    std::uniform_int_distribution<std::size_t> pos(0, n + 10);
    for (int k = 0; k < 400; ++k) {
      std::size_t b = pos(rng), e = pos(rng);
      expect_same(buf.min_max(b, e), scan(v, b, e), b, e);
    }
  }
}

TEST(SampleBuffer, NanSamplesArePassedOver) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> v(2 * 65536, 0.25f);
  v[3] = nan;
  v[500] = -0.75f;
  // Samples 1024 to 1535 fill blocks 4 and 5 exactly, so their index entries have no number to
  // hold.
  for (std::size_t i = 1024; i < 1024 + 2 * SampleBuffer::kSmallBlock; ++i) {
    v[i] = nan; // two whole small blocks of NaN
  }
  v[v.size() - 1] = nan;
  const SampleBuffer buf(v);
  EXPECT_EQ(buf.min_max(0, v.size()), std::make_pair(-0.75f, 0.25f));
  expect_same(buf.min_max(3, 4), {NAN, NAN}, 3, 4);
  expect_same(buf.min_max(1024, 1024 + 512), {NAN, NAN}, 1024, 1536);
  // Crosses both NaN blocks with 0.25 on either side: they must not spoil the result.
  EXPECT_EQ(buf.min_max(1000, 2000), std::make_pair(0.25f, 0.25f));
}

TEST(SampleBuffer, EmptyStretchGivesZeros) {
  const SampleBuffer buf(std::vector<float>{0.5f, -0.5f});
  EXPECT_EQ(buf.min_max(1, 1), std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(buf.min_max(5, 9), std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(SampleBuffer({}).min_max(0, 10), std::make_pair(0.0f, 0.0f));
}

} // namespace
} // namespace silences
