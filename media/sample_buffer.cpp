#include "media/sample_buffer.h"

#include <algorithm>
#include <limits>

namespace silences {

namespace {

// The extremes as min_max gives them: both NaN when nothing but NaN was folded.
std::pair<float, float> result_of(const BlockExtremes& f) {
  if (f.empty()) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, nan};
  }
  return {f.min, f.max};
}

} // namespace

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
    BlockExtremes f;
    f.add(std::span<const float>(samples_).subspan(b, std::min(kSmallBlock, n - b)));
    levels_[0].push_back(f);
  }
  for (std::size_t level = 1; level < kLevels; ++level) {
    const auto& below = levels_[level - 1];
    levels_[level].reserve((below.size() + kFanOut - 1) / kFanOut);
    for (std::size_t b = 0; b < below.size(); b += kFanOut) {
      BlockExtremes f;
      std::for_each(below.begin() + b, below.begin() + std::min(below.size(), b + kFanOut),
                    [&f](const BlockExtremes& e) { f.add(e); });
      levels_[level].push_back(f);
    }
  }
}

// Folds the whole blocks [first, last) of a level, taking the aligned middle from the level
// above so that at most 2 * (kFanOut - 1) blocks are read on each level.
void SampleBuffer::fold_blocks(std::size_t level, std::size_t first, std::size_t last,
                               BlockExtremes& f) const {
  const auto& blocks = levels_[level];
  if (level + 1 < kLevels) {
    const std::size_t up_first = (first + kFanOut - 1) / kFanOut;
    const std::size_t up_last = last / kFanOut;
    if (up_first < up_last) {
      for (std::size_t i = first; i < up_first * kFanOut; ++i) {
        f.add(blocks[i]);
      }
      for (std::size_t i = up_last * kFanOut; i < last; ++i) {
        f.add(blocks[i]);
      }
      fold_blocks(level + 1, up_first, up_last, f);
      return;
    }
  }
  for (std::size_t i = first; i < last; ++i) {
    f.add(blocks[i]);
  }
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
    return result_of(f);
  }
  f.add(data.subspan(begin, first * kSmallBlock - begin));
  f.add(data.subspan(last * kSmallBlock, end - last * kSmallBlock));
  fold_blocks(0, first, last, f);
  return result_of(f);
}

} // namespace silences
