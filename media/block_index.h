#pragma once

#include "media/block_extremes.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace silences {

// The smallest and largest sample of every block of 256 samples of a recording, and of every
// block of 16 such blocks, and so on up to blocks of 1,048,576 samples, so that the extremes of
// any run of whole blocks come from at most 30 summaries per level. It costs about 1/120 of the
// samples it sums up (8 bytes per 256 samples of 4 bytes, and a sixteenth more for each level
// above). Immutable once built; built from the samples, or from levels read back from a file.
class BlockIndex {
public:
  static constexpr std::size_t kSmallBlock = 256;
  static constexpr std::size_t kFanOut = 16; // blocks of one level per block of the next
  static constexpr std::size_t kLevels = 4;  // 256, 4,096, 65,536 and 1,048,576 samples
  using Levels = std::array<std::vector<BlockExtremes>, kLevels>;

  BlockIndex() = default;
  explicit BlockIndex(std::span<const float> samples);
  // Levels as a file gave them back; no value unless each level has the block count that
  // sample_count samples have.
  static std::optional<BlockIndex> from_levels(std::size_t sample_count, Levels levels);

  std::size_t sample_count() const { return sample_count_; }
  const Levels& levels() const { return levels_; }

  // Folds the whole small blocks [first, last) into `into`.
  void fold_blocks(std::size_t first, std::size_t last, BlockExtremes& into) const;
  // Smallest and largest sample of the small blocks that [begin, end) meets: the stretch as
  // drawn without its samples, widened to block edges. `end` is cut at the sample count. An
  // empty stretch gives (0, 0); blocks of NaN alone give NaN.
  std::pair<float, float> covering_min_max(std::size_t begin, std::size_t end) const;

  // The number of blocks of each level for sample_count samples.
  static std::array<std::size_t, kLevels> block_counts(std::size_t sample_count);

private:
  void fold_level(std::size_t level, std::size_t first, std::size_t last,
                  BlockExtremes& into) const;

  std::size_t sample_count_ = 0;
  Levels levels_; // levels_[k]: blocks of kSmallBlock * kFanOut^k samples
};

// The extremes as min_max answers them: both NaN when nothing but NaN was folded.
std::pair<float, float> extremes_pair(const BlockExtremes& folded);

} // namespace silences
