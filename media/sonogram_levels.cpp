#include "media/sonogram_levels.h"

#include <algorithm>
#include <cstring>

namespace silences {
namespace {

constexpr auto kRows = static_cast<std::size_t>(SPECTROGRAM_ROWS);

void fold_column(const std::uint8_t* column, std::span<std::uint8_t> into) {
  for (std::size_t r = 0; r < kRows; ++r) {
    into[r] = std::max(into[r], column[r]);
  }
}

// The levels of each run of kFanOut columns of `below`, the last run possibly shorter.
std::vector<std::uint8_t> coarser(const std::vector<std::uint8_t>& below) {
  const std::size_t count = below.size() / kRows;
  std::vector<std::uint8_t> levels(
      (count + SpectrogramLevels::kFanOut - 1) / SpectrogramLevels::kFanOut * kRows, 0);
  for (std::size_t c = 0; c < count; ++c) {
    fold_column(below.data() + c * kRows,
                std::span(levels).subspan(c / SpectrogramLevels::kFanOut * kRows, kRows));
  }
  return levels;
}

// The level below which `fraction` of the counted levels lie.
std::uint8_t percentile(const std::array<std::uint64_t, 256>& histogram, std::uint64_t total,
                        double fraction) {
  const auto wanted = static_cast<std::uint64_t>(fraction * static_cast<double>(total));
  std::uint64_t seen = 0;
  for (std::size_t level = 0; level < histogram.size(); ++level) {
    seen += histogram[level];
    if (seen > wanted) {
      return static_cast<std::uint8_t>(level);
    }
  }
  return 255;
}

} // namespace

std::size_t SpectrogramLevels::column_count(std::size_t sample_count) {
  return (sample_count + SPECTROGRAM_COLUMN - 1) / SPECTROGRAM_COLUMN;
}

std::optional<SpectrogramLevels>
SpectrogramLevels::from_columns(std::size_t sample_count, std::vector<std::uint8_t> columns) {
  if (columns.size() != column_count(sample_count) * kRows) {
    return std::nullopt;
  }
  SpectrogramLevels levels;
  levels.sample_count_ = sample_count;
  std::array<std::uint64_t, 256> histogram{};
  for (const std::uint8_t level : columns) {
    ++histogram[level];
  }
  if (!columns.empty()) {
    levels.range_ = {percentile(histogram, columns.size(), 0.05),
                     percentile(histogram, columns.size(), 0.999)};
  }
  levels.levels_[0] = std::move(columns);
  for (std::size_t level = 1; level < kLevels; ++level) {
    levels.levels_[level] = coarser(levels.levels_[level - 1]);
  }
  return levels;
}

SpectrogramLevels::Column SpectrogramLevels::column(std::size_t c) const {
  return Column(levels_[0]).subspan(c * kRows, kRows);
}

std::size_t SpectrogramLevels::memory_bytes() const {
  std::size_t bytes = sizeof(*this);
  for (const auto& level : levels_) {
    bytes += level.capacity();
  }
  return bytes;
}

// Folds the columns [first, last) of a level, taking the aligned middle from the level above
// so that at most 2 * (kFanOut - 1) columns are read on each level.
void SpectrogramLevels::fold_level(std::size_t level, std::size_t first, std::size_t last,
                                   std::span<std::uint8_t> into) const {
  const std::uint8_t* columns = levels_[level].data();
  if (level + 1 < kLevels) {
    const std::size_t up_first = (first + kFanOut - 1) / kFanOut;
    const std::size_t up_last = last / kFanOut;
    if (up_first < up_last) {
      for (std::size_t c = first; c < up_first * kFanOut; ++c) {
        fold_column(columns + c * kRows, into);
      }
      for (std::size_t c = up_last * kFanOut; c < last; ++c) {
        fold_column(columns + c * kRows, into);
      }
      fold_level(level + 1, up_first, up_last, into);
      return;
    }
  }
  for (std::size_t c = first; c < last; ++c) {
    fold_column(columns + c * kRows, into);
  }
}

void SpectrogramLevels::fold_columns(std::size_t first, std::size_t last,
                                     std::span<std::uint8_t> into) const {
  last = std::min(last, column_count());
  if (first < last) {
    fold_level(0, first, last, into);
  }
}

std::string spectrogram_section_bytes(const SpectrogramLevels& levels) {
  std::string bytes;
  const std::uint64_t rows = kRows;
  const std::uint64_t count = levels.column_count();
  bytes.append(reinterpret_cast<const char*>(&rows), sizeof rows);
  bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
  bytes.append(reinterpret_cast<const char*>(levels.columns().data()), levels.columns().size());
  return bytes;
}

std::optional<SpectrogramLevels> parse_spectrogram_section(std::string_view bytes,
                                                           std::size_t sample_count) {
  std::uint64_t rows = 0;
  std::uint64_t count = 0;
  if (bytes.size() < sizeof rows + sizeof count) {
    return std::nullopt;
  }
  std::memcpy(&rows, bytes.data(), sizeof rows);
  std::memcpy(&count, bytes.data() + sizeof rows, sizeof count);
  bytes.remove_prefix(sizeof rows + sizeof count);
  if (rows != kRows || count != SpectrogramLevels::column_count(sample_count) ||
      bytes.size() != count * kRows) {
    return std::nullopt;
  }
  return SpectrogramLevels::from_columns(sample_count,
                                         std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

} // namespace silences
