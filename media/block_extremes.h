#pragma once

#include <cstddef>
#include <limits>

namespace silences {

// A recording that is still decoding is drawn from the extremes of its blocks of
// PREVIEW_BLOCK samples: block b holds the samples [b * PREVIEW_BLOCK, (b + 1) * PREVIEW_BLOCK).
// 2,048 samples are 93 ms, so an hour has about 39,000 blocks, some twenty per column of a
// window-wide waveform.
inline constexpr std::size_t PREVIEW_BLOCK = 2048;

// The smallest and largest sample seen of a block; min > max while none has been seen.
// NaN samples are passed over.
struct BlockExtremes {
  float min = std::numeric_limits<float>::infinity();
  float max = -std::numeric_limits<float>::infinity();

  bool empty() const { return !(min <= max); }
  void add(float sample) {
    min = sample < min ? sample : min;
    max = sample > max ? sample : max;
  }
  void add(const BlockExtremes& other) {
    min = other.min < min ? other.min : min;
    max = other.max > max ? other.max : max;
  }
};

} // namespace silences
