#include "media/sample_buffer.h"

#include <algorithm>

namespace silences {

SampleBuffer::SampleBuffer(std::vector<float> samples)
    : SampleBuffer(SampleStorage(samples.begin(), samples.end()), Adopted{}) {}

SampleBuffer::SampleBuffer(SampleStorage samples, Adopted)
    : samples_(std::move(samples)), index_(samples_) {}

SampleBuffer SampleBuffer::adopt(SampleStorage samples) {
  return SampleBuffer(std::move(samples), Adopted{});
}

std::pair<float, float> SampleBuffer::min_max(std::size_t begin, std::size_t end) const {
  end = std::min(end, samples_.size());
  if (begin >= end) {
    return {0.0f, 0.0f};
  }
  const std::span<const float> data(samples_);
  BlockExtremes f;
  // Whole small blocks lie in [first, last); the partial blocks around them are scanned.
  const std::size_t first = (begin + kSmallBlock - 1) / kSmallBlock;
  const std::size_t last = end / kSmallBlock;
  if (first >= last) {
    f.add(data.subspan(begin, end - begin));
    return extremes_pair(f);
  }
  f.add(data.subspan(begin, first * kSmallBlock - begin));
  f.add(data.subspan(last * kSmallBlock, end - last * kSmallBlock));
  index_.fold_blocks(first, last, f);
  return extremes_pair(f);
}

} // namespace silences
