#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace silences {

// Samples per second of every decoded recording.
inline constexpr int SR = 22050;

// One decoded recording: mono float32 samples at SR, immutable once built.
class SampleBuffer {
public:
  explicit SampleBuffer(std::vector<float> samples); // also builds the block extremes index
  std::span<const float> samples() const;
  double duration() const; // samples().size() / double(SR)
  // Smallest and largest sample of [begin, end), answered from block summaries plus at most
  // two partial blocks; identical to scanning the samples.
  std::pair<float, float> min_max(std::size_t begin, std::size_t end) const;
};

} // namespace silences
