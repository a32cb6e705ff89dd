#pragma once

#include <cstddef>
#include <limits>
#include <span>

namespace silences {

// A recording that is still decoding is drawn from the extremes of its blocks of
// PREVIEW_BLOCK samples: block b holds the samples [b * PREVIEW_BLOCK, (b + 1) * PREVIEW_BLOCK).
// 2,048 samples are 93 ms, so an hour has about 39,000 blocks, some twenty per column of a
// window-wide waveform.
inline constexpr std::size_t PREVIEW_BLOCK = 2048;

// The smallest and largest sample seen of a stretch; min > max while none has been seen.
// NaN samples are passed over: a NaN compares false both ways. This is the one fold of
// extremes: the sample index, the decode's preview and the drawing all use it.
struct BlockExtremes {
  float min = std::numeric_limits<float>::infinity();
  float max = -std::numeric_limits<float>::infinity();

  bool empty() const { return !(min <= max); }
  void add(const BlockExtremes& other) {
    min = other.min < min ? other.min : min;
    max = other.max > max ? other.max : max;
  }
  void add(float sample) { add(BlockExtremes{sample, sample}); }
  // Eight independent lanes let the compiler keep the comparisons in vector registers.
  void add(std::span<const float> samples) {
    constexpr std::size_t kLanes = 8;
    BlockExtremes lanes[kLanes];
    std::size_t i = 0;
    for (; samples.size() - i >= kLanes; i += kLanes) {
      for (std::size_t k = 0; k < kLanes; ++k) {
        lanes[k].add(samples[i + k]);
      }
    }
    for (const BlockExtremes& lane : lanes) {
      add(lane);
    }
    for (; i < samples.size(); ++i) {
      add(samples[i]);
    }
  }
};

} // namespace silences
