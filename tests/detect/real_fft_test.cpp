#include "detect/real_fft.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace silences {
namespace {

std::vector<float> sine(int size, double cycles_per_frame, double amplitude) {
  std::vector<float> frame(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    frame[static_cast<std::size_t>(i)] = static_cast<float>(
        amplitude * std::sin(2 * std::numbers::pi * cycles_per_frame * i / size));
  }
  return frame;
}

TEST(RealFft, AFullScaleSinePeaksAtOneInItsBin) {
  RealFft fft(1024);
  std::vector<float> power(static_cast<std::size_t>(fft.bins()));
  fft.power(sine(1024, 64, 1.0), power);
  const auto peak = std::max_element(power.begin(), power.end());
  EXPECT_EQ(peak - power.begin(), 64);
  EXPECT_NEAR(*peak, 1.0f, 0.01f);
  EXPECT_LT(power[200], 1e-6f);
}

TEST(RealFft, NonFiniteSamplesCountAsSilence) {
  RealFft fft(256);
  std::vector<float> frame(256, 0.0f);
  frame[10] = std::numeric_limits<float>::quiet_NaN();
  frame[20] = std::numeric_limits<float>::infinity();
  std::vector<float> power(static_cast<std::size_t>(fft.bins()), -1.0f);
  fft.power(frame, power);
  for (float value : power) {
    EXPECT_EQ(value, 0.0f);
  }
}

TEST(RealFft, AShortFrameIsPaddedWithZeros) {
  RealFft fft(512);
  std::vector<float> padded = sine(256, 16, 0.5);
  std::vector<float> full = padded;
  full.resize(512, 0.0f);
  std::vector<float> a(static_cast<std::size_t>(fft.bins())), b(a.size());
  fft.power(padded, a);
  fft.power(full, b);
  EXPECT_EQ(a, b);
}

TEST(RealFft, RefusesAnOddOrEmptySize) {
  EXPECT_THROW(RealFft(0), std::invalid_argument);
  EXPECT_THROW(RealFft(7), std::invalid_argument);
}

} // namespace
} // namespace silences
