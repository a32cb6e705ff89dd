#include "media/sample_buffer.h"

#include <algorithm>
#include <limits>

namespace silences {

// Running extremes; a NaN compares false both ways and is passed over.
struct SampleBuffer::Fold {
  float min = std::numeric_limits<float>::infinity();
  float max = -std::numeric_limits<float>::infinity();

  template <typename E> void add_extremes(const E& e) {
    min = e.min < min ? e.min : min;
    max = e.max > max ? e.max : max;
  }

  // Eight independent lanes let the compiler keep the comparisons in vector registers.
  void add_samples(const float* first, const float* last) {
    constexpr int kLanes = 8;
    float lo[kLanes], hi[kLanes];
    std::fill(lo, lo + kLanes, min);
    std::fill(hi, hi + kLanes, max);
    for (; last - first >= kLanes; first += kLanes) {
      for (int k = 0; k < kLanes; ++k) {
        lo[k] = first[k] < lo[k] ? first[k] : lo[k];
        hi[k] = first[k] > hi[k] ? first[k] : hi[k];
      }
    }
    for (int k = 0; k < kLanes; ++k) {
      min = lo[k] < min ? lo[k] : min;
      max = hi[k] > max ? hi[k] : max;
    }
    for (; first != last; ++first) {
      min = *first < min ? *first : min;
      max = *first > max ? *first : max;
    }
  }

  std::pair<float, float> result() const {
    if (min > max) { // nothing but NaN was folded
      const float nan = std::numeric_limits<float>::quiet_NaN();
      return {nan, nan};
    }
    return {min, max};
  }
};

SampleBuffer::SampleBuffer(std::vector<float> samples)
    : SampleBuffer(SampleStorage(samples.begin(), samples.end()), Adopted{}) {}

SampleBuffer::SampleBuffer(SampleStorage samples, Adopted) : samples_(std::move(samples)) {
  build_index();
}

SampleBuffer SampleBuffer::adopt(SampleStorage samples) {
  return SampleBuffer(std::move(samples), Adopted{});
}

void SampleBuffer::build_index() {
  const std::size_t n = samples_.size();
  levels_[0].reserve((n + kSmallBlock - 1) / kSmallBlock);
  for (std::size_t b = 0; b < n; b += kSmallBlock) {
    Fold f;
    f.add_samples(samples_.data() + b, samples_.data() + std::min(n, b + kSmallBlock));
    levels_[0].push_back({f.min, f.max});
  }
  for (std::size_t level = 1; level < kLevels; ++level) {
    const auto& below = levels_[level - 1];
    levels_[level].reserve((below.size() + kFanOut - 1) / kFanOut);
    for (std::size_t b = 0; b < below.size(); b += kFanOut) {
      Fold f;
      std::for_each(below.begin() + b, below.begin() + std::min(below.size(), b + kFanOut),
                    [&f](const Extremes& e) { f.add_extremes(e); });
      levels_[level].push_back({f.min, f.max});
    }
  }
}

// Folds the whole blocks [first, last) of a level, taking the aligned middle from the level
// above so that at most 2 * (kFanOut - 1) blocks are read on each level.
void SampleBuffer::fold_blocks(std::size_t level, std::size_t first, std::size_t last,
                               Fold& f) const {
  const auto& blocks = levels_[level];
  if (level + 1 < kLevels) {
    const std::size_t up_first = (first + kFanOut - 1) / kFanOut;
    const std::size_t up_last = last / kFanOut;
    if (up_first < up_last) {
      for (std::size_t i = first; i < up_first * kFanOut; ++i) {
        f.add_extremes(blocks[i]);
      }
      for (std::size_t i = up_last * kFanOut; i < last; ++i) {
        f.add_extremes(blocks[i]);
      }
      fold_blocks(level + 1, up_first, up_last, f);
      return;
    }
  }
  for (std::size_t i = first; i < last; ++i) {
    f.add_extremes(blocks[i]);
  }
}

std::pair<float, float> SampleBuffer::min_max(std::size_t begin, std::size_t end) const {
  end = std::min(end, samples_.size());
  if (begin >= end) {
    return {0.0f, 0.0f};
  }
  const float* data = samples_.data();
  Fold f;
  // Whole small blocks lie in [first, last); the partial blocks around them are scanned.
  const std::size_t first = (begin + kSmallBlock - 1) / kSmallBlock;
  const std::size_t last = end / kSmallBlock;
  if (first >= last) {
    f.add_samples(data + begin, data + end);
    return f.result();
  }
  f.add_samples(data + begin, data + first * kSmallBlock);
  f.add_samples(data + last * kSmallBlock, data + end);
  fold_blocks(0, first, last, f);
  return f.result();
}

} // namespace silences
