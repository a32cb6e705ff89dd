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
// Besides the samples it keeps the smallest and largest sample of every block of 256 samples,
// and of every block of 16 such blocks, and so on up to blocks of 1,048,576 samples, so that
// the extremes of any stretch come from at most 30 summaries per level plus two partial
// blocks of samples. The index costs about 1/120 of the sample storage (8 bytes per 256
// samples of 4 bytes, and a sixteenth more for each level above).
class SampleBuffer {
public:
  static constexpr std::size_t kSmallBlock = 256;
  static constexpr std::size_t kFanOut = 16; // blocks of one level per block of the next
  static constexpr std::size_t kLevels = 4;  // 256, 4,096, 65,536 and 1,048,576 samples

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
  struct Fold; // running extremes, defined with the code that folds
  void fold_blocks(std::size_t level, std::size_t first, std::size_t last, Fold& f) const;

  std::vector<float> samples_;
  std::vector<Extremes> levels_[kLevels]; // levels_[k]: blocks of kSmallBlock * kFanOut^k
};

} // namespace silences
