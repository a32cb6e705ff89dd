#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace silences {

// Samples per second of every decoded recording.
inline constexpr int SR = 22050;

// One decoded recording: mono float32 samples at SR, immutable once built.
//
// Besides the samples it keeps the smallest and largest sample of every block of 256 samples
// and of every block of 65,536 samples, so that the extremes of any stretch are found from a
// few thousand summaries at most. The index costs 1/32 of the sample storage.
class SampleBuffer {
public:
  static constexpr std::size_t kSmallBlock = 256;
  static constexpr std::size_t kLargeBlock = 65536;

  explicit SampleBuffer(std::vector<float> samples); // also builds the block extremes index
  std::span<const float> samples() const { return samples_; }
  double duration() const { return static_cast<double>(samples_.size()) / double(SR); }

  // Smallest and largest sample of [begin, end), answered from block summaries plus at most
  // two partial blocks; identical to scanning the samples. `end` is cut at the end of the
  // buffer. NaN samples are passed over: they never become an extreme unless every sample of
  // the stretch is NaN, in which case both extremes are NaN. An empty stretch gives (0, 0).
  std::pair<float, float> min_max(std::size_t begin, std::size_t end) const;

private:
  struct Extremes {
    float min;
    float max;
  };
  std::vector<float> samples_;
  std::vector<Extremes> small_blocks_;
  std::vector<Extremes> large_blocks_;
};

} // namespace silences
