#include "media/sample_buffer.h"

#include <algorithm>
#include <limits>

namespace silences {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Folds a value into running extremes; a NaN compares false both ways and is passed over.
struct Fold {
  float min = kInf;
  float max = -kInf;

  void add(float v) {
    min = v < min ? v : min;
    max = v > max ? v : max;
  }
  template <typename E> void add_extremes(const E& e) {
    min = e.min < min ? e.min : min;
    max = e.max > max ? e.max : max;
  }
  void add_range(const float* first, const float* last) {
    for (; first != last; ++first) {
      add(*first);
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

} // namespace

SampleBuffer::SampleBuffer(std::vector<float> samples) : samples_(std::move(samples)) {
  const std::size_t n = samples_.size();
  small_blocks_.reserve((n + kSmallBlock - 1) / kSmallBlock);
  for (std::size_t b = 0; b < n; b += kSmallBlock) {
    Fold f;
    f.add_range(samples_.data() + b, samples_.data() + std::min(n, b + kSmallBlock));
    small_blocks_.push_back({f.min, f.max});
  }
  constexpr std::size_t per_large = kLargeBlock / kSmallBlock;
  large_blocks_.reserve((small_blocks_.size() + per_large - 1) / per_large);
  for (std::size_t b = 0; b < small_blocks_.size(); b += per_large) {
    Fold f;
    const auto last = std::min(small_blocks_.size(), b + per_large);
    for (std::size_t i = b; i < last; ++i) {
      f.add_extremes(small_blocks_[i]);
    }
    large_blocks_.push_back({f.min, f.max});
  }
}

std::pair<float, float> SampleBuffer::min_max(std::size_t begin, std::size_t end) const {
  end = std::min(end, samples_.size());
  if (begin >= end) {
    return {0.0f, 0.0f};
  }
  const float* data = samples_.data();
  Fold f;
  // Whole small blocks lie in [first_small, last_small); the rest is scanned directly.
  const std::size_t first_small = (begin + kSmallBlock - 1) / kSmallBlock;
  const std::size_t last_small = end / kSmallBlock;
  if (first_small >= last_small) {
    f.add_range(data + begin, data + end);
    return f.result();
  }
  f.add_range(data + begin, data + first_small * kSmallBlock);
  f.add_range(data + last_small * kSmallBlock, data + end);

  constexpr std::size_t per_large = kLargeBlock / kSmallBlock;
  const std::size_t first_large = (first_small + per_large - 1) / per_large;
  const std::size_t last_large = last_small / per_large;
  if (first_large >= last_large) {
    for (std::size_t i = first_small; i < last_small; ++i) {
      f.add_extremes(small_blocks_[i]);
    }
    return f.result();
  }
  for (std::size_t i = first_small; i < first_large * per_large; ++i) {
    f.add_extremes(small_blocks_[i]);
  }
  for (std::size_t i = first_large; i < last_large; ++i) {
    f.add_extremes(large_blocks_[i]);
  }
  for (std::size_t i = last_large * per_large; i < last_small; ++i) {
    f.add_extremes(small_blocks_[i]);
  }
  return f.result();
}

} // namespace silences
