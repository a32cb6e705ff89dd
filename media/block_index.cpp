#include "media/block_index.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace silences {

std::pair<float, float> extremes_pair(const BlockExtremes& folded) {
  if (folded.empty()) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, nan};
  }
  return {folded.min, folded.max};
}

std::array<std::size_t, BlockIndex::kLevels> BlockIndex::block_counts(std::size_t sample_count) {
  std::array<std::size_t, kLevels> counts{};
  counts[0] = (sample_count + kSmallBlock - 1) / kSmallBlock;
  for (std::size_t level = 1; level < kLevels; ++level) {
    counts[level] = (counts[level - 1] + kFanOut - 1) / kFanOut;
  }
  return counts;
}

BlockIndex::BlockIndex(std::span<const float> samples) : sample_count_(samples.size()) {
  const auto counts = block_counts(sample_count_);
  levels_[0].reserve(counts[0]);
  for (std::size_t b = 0; b < samples.size(); b += kSmallBlock) {
    BlockExtremes f;
    f.add(samples.subspan(b, std::min(kSmallBlock, samples.size() - b)));
    levels_[0].push_back(f);
  }
  for (std::size_t level = 1; level < kLevels; ++level) {
    const auto& below = levels_[level - 1];
    levels_[level].reserve(counts[level]);
    for (std::size_t b = 0; b < below.size(); b += kFanOut) {
      BlockExtremes f;
      std::for_each(below.begin() + static_cast<std::ptrdiff_t>(b),
                    below.begin() +
                        static_cast<std::ptrdiff_t>(std::min(below.size(), b + kFanOut)),
                    [&f](const BlockExtremes& e) { f.add(e); });
      levels_[level].push_back(f);
    }
  }
}

std::optional<BlockIndex> BlockIndex::from_levels(std::size_t sample_count, Levels levels) {
  const auto counts = block_counts(sample_count);
  for (std::size_t level = 0; level < kLevels; ++level) {
    if (levels[level].size() != counts[level]) {
      return std::nullopt;
    }
  }
  BlockIndex index;
  index.sample_count_ = sample_count;
  index.levels_ = std::move(levels);
  return index;
}

// Folds the whole blocks [first, last) of a level, taking the aligned middle from the level
// above so that at most 2 * (kFanOut - 1) blocks are read on each level.
void BlockIndex::fold_level(std::size_t level, std::size_t first, std::size_t last,
                            BlockExtremes& into) const {
  const auto& blocks = levels_[level];
  if (level + 1 < kLevels) {
    const std::size_t up_first = (first + kFanOut - 1) / kFanOut;
    const std::size_t up_last = last / kFanOut;
    if (up_first < up_last) {
      for (std::size_t i = first; i < up_first * kFanOut; ++i) {
        into.add(blocks[i]);
      }
      for (std::size_t i = up_last * kFanOut; i < last; ++i) {
        into.add(blocks[i]);
      }
      fold_level(level + 1, up_first, up_last, into);
      return;
    }
  }
  for (std::size_t i = first; i < last; ++i) {
    into.add(blocks[i]);
  }
}

void BlockIndex::fold_blocks(std::size_t first, std::size_t last, BlockExtremes& into) const {
  fold_level(0, first, std::min(last, levels_[0].size()), into);
}

std::pair<float, float> BlockIndex::covering_min_max(std::size_t begin, std::size_t end) const {
  end = std::min(end, sample_count_);
  if (begin >= end) {
    return {0.0f, 0.0f};
  }
  BlockExtremes f;
  fold_blocks(begin / kSmallBlock, (end + kSmallBlock - 1) / kSmallBlock, f);
  return extremes_pair(f);
}

} // namespace silences
