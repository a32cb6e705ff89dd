#include "detect/frame_segments.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <numbers>
#include <utility>

namespace silences {
namespace {

constexpr int kRate = 22050;

// A room's hiss with a click, a tone and a burst, so that neighbouring frames differ.
std::vector<float> eventful_recording(double seconds) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    noise = noise * 1664525u + 1013904223u;
    const double t = static_cast<double>(i) / kRate;
    double v = 0.01 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
    v += (t > 1.0 && t < 1.6) ? 0.3 * std::sin(2 * std::numbers::pi * 880 * t) : 0.0;
    v += (i % (kRate * 2) == 0) ? 0.9 : 0.0;
    v += (t > 2.5 && t < 2.7) ? 0.4 * (static_cast<double>(noise >> 9) / (1 << 23) - 0.5) : 0.0;
    samples[i] = static_cast<float>(v);
  }
  if (samples.size() > kRate / 2) {
    samples[kRate / 3] = std::nanf("");
    samples[kRate / 2] = 7.0f;
  }
  return samples;
}

bool same_frames(const std::vector<FrameFeatures>& a, std::span<const FrameFeatures> b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(FrameFeatures)) == 0);
}

TEST(FrameSegments, EachSegmentHoldsTheWholeRecordingsFramesBitForBit) {
  for (const double seconds : {3.3, 0.02}) {
    const std::vector<float> samples = eventful_recording(seconds);
    FrameAnalyser analyser(kRate);
    std::vector<FrameFeatures> whole;
    analyser.feed(samples, whole);
    analyser.finish(whole);
    const std::size_t n = whole.size();
    const struct {
      std::size_t first, last;
    } cases[] = {{0, n},     {0, 1},     {1, 3},          {2, 5},     {3, 40},    {4, 5},
                 {100, 117}, {n - 1, n}, {n - 7, n + 50}, {n / 2, n}, {n, n + 3}, {5, 5}};
    for (const auto& c : cases) {
      const std::size_t last = std::min(c.last, n);
      const std::size_t first = std::min(c.first, last);
      EXPECT_TRUE(same_frames(frames_between(samples, kRate, c.first, c.last),
                              std::span(whole).subspan(first, last - first)))
          << seconds << " s, frames " << c.first << ".." << c.last;
    }
  }
}

// The decode hands over a recording's samples as they are written: a segment computed from
// only the samples it says it reads, the rest not yet there, must be the whole's.
TEST(FrameSegments, ASegmentReadsOnlyTheSamplesItNames) {
  const std::vector<float> samples = eventful_recording(3.3);
  const FrameGrid grid(kRate);
  const std::size_t n = grid.frames_of(samples.size());
  const std::vector<FrameFeatures> whole = frames_between(samples, kRate, 0, n);
  for (const auto& [first, last] : {std::pair<std::size_t, std::size_t>{0, 1},
                                    {0, 100},
                                    {1, 2},
                                    {7, 8},
                                    {100, 200},
                                    {150, 151},
                                    {n - 60, n - 20}}) {
    const SampleStretch read = samples_of_frames(grid, first, last);
    ASSERT_LE(read.end, samples.size());
    // Unwritten samples hold whatever was in the memory before.
    std::vector<float> partial(read.end, 0.77f);
    std::copy(samples.begin() + static_cast<std::ptrdiff_t>(read.begin),
              samples.begin() + static_cast<std::ptrdiff_t>(read.end),
              partial.begin() + static_cast<std::ptrdiff_t>(read.begin));
    EXPECT_TRUE(same_frames(frames_between(partial, kRate, first, last),
                            std::span(whole).subspan(first, last - first)))
        << "frames " << first << ".." << last;
  }
}

} // namespace
} // namespace silences
