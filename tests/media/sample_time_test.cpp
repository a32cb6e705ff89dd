#include "media/sample_time.h"

#include <cmath>
#include <cstddef>
#include <gtest/gtest.h>
#include <limits>

namespace silences {
namespace {

constexpr double kSample = 1.0 / SR;

TEST(SampleTime, ATimeNamesTheNearestSampleHeldInTheBuffer) {
  constexpr std::size_t count = 10 * SR; // a buffer of 10 s
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double t;
    std::size_t sample;
  };
  const Case cases[] = {
      {"the start", 0.0, 0},
      {"before the start", -1.0, 0},
      {"a hair before the start", -0.4 * kSample, 0},
      {"NaN", std::nan(""), 0},
      {"minus infinity", -inf, 0},
      {"exactly on a sample", 1.0, SR},
      {"a third of a sample past one", 2.0 + kSample / 3, 2 * SR},
      {"two thirds of a sample past one", 2.0 + 2 * kSample / 3, 2 * SR + 1},
      {"half-way between two, rounded up", 2.5 / SR, 3},
      {"a typed millisecond time: 15 ms is 330.75 samples", 0.015, 331},
      {"the end: one past the last sample", 10.0, count},
      {"half a sample before the end", 10.0 - kSample / 2, count},
      {"past the end", 11.0, count},
      {"infinity", inf, count},
      {"far past any recording", 1.0e300, count},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sample_at(c.t, count), c.sample) << c.name;
  }
  EXPECT_EQ(sample_at(0.015, 0), 0u) << "an empty buffer";
}

TEST(SampleTime, EveryTimeComputedFromASampleGivesThatSampleBack) {
  // 15 / SR * SR is 14.999...: truncating the product would name the sample before.
  for (std::size_t i = 0; i < 4 * SR; ++i) {
    ASSERT_EQ(sample_at(static_cast<double>(i) / SR, 4 * SR), i);
  }
}

TEST(SampleTime, WithNoEndItCountsTheSamplesOfADuration) {
  EXPECT_EQ(sample_at(3600.0), std::size_t{3600} * SR);
  EXPECT_EQ(sample_at(0.01), 221u); // 220.5 samples, rounded up
  EXPECT_EQ(sample_at(-2.0), 0u);
  EXPECT_EQ(sample_at(std::numeric_limits<double>::infinity()),
            std::numeric_limits<std::size_t>::max());
}

TEST(SampleTime, ThePlaceIsNotRoundedAndStaysInsideTheIntegers) {
  EXPECT_DOUBLE_EQ(sample_place(0.5 / SR), 0.5);
  EXPECT_DOUBLE_EQ(sample_place(-1.0), -SR);
  EXPECT_EQ(sample_place(std::numeric_limits<double>::infinity()), 1.0e15);
  EXPECT_EQ(sample_place(-1.0e300), -1.0e15);
  EXPECT_TRUE(std::isnan(sample_place(std::nan(""))));
}

} // namespace
} // namespace silences
