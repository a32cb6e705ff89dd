#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace silences {

// The spectrogram's grid: SPECTROGRAM_ROWS rows of frequency, lowest first, spaced evenly on a
// logarithmic scale from SPECTROGRAM_LOW_HZ to SPECTROGRAM_HIGH_HZ; one frame every
// SPECTROGRAM_HOP samples; one stored column every two frames, the louder of the two in each
// row. A level is 8 bits: 0 is SPECTROGRAM_FLOOR_DB or quieter, 255 a full-scale sine.
inline constexpr int SPECTROGRAM_ROWS = 256;
inline constexpr double SPECTROGRAM_LOW_HZ = 50.0;
inline constexpr double SPECTROGRAM_HIGH_HZ = 11000.0;
inline constexpr double SPECTROGRAM_FLOOR_DB = -120.0;
inline constexpr std::size_t SPECTROGRAM_HOP = 256;                    // 11.6 ms
inline constexpr std::size_t SPECTROGRAM_COLUMN = 2 * SPECTROGRAM_HOP; // 23.2 ms

// The levels of a recording's spectrogram, column after column, and coarser copies of them
// (each column the maximum of kFanOut columns of the level below), so that the maximum of any
// run of columns comes from at most 2 * kFanOut columns per level. About 40 MB per hour of
// recording. Immutable once built; built from the columns, which a file may give back.
class SpectrogramLevels {
public:
  static constexpr std::size_t kFanOut = 16;
  static constexpr std::size_t kLevels = 3; // columns of 512, 8,192 and 131,072 samples
  using Column = std::span<const std::uint8_t>;

  SpectrogramLevels() = default;
  // `columns` holds column_count(sample_count) columns of SPECTROGRAM_ROWS levels; no value
  // when it holds another number of levels.
  static std::optional<SpectrogramLevels> from_columns(std::size_t sample_count,
                                                       std::vector<std::uint8_t> columns);

  std::size_t sample_count() const { return sample_count_; }
  std::size_t column_count() const { return column_count(sample_count_); }
  const std::vector<std::uint8_t>& columns() const { return levels_[0]; }
  Column column(std::size_t c) const;
  std::size_t memory_bytes() const;

  // Folds, level by level, the maximum of the columns [first, last) into `into`
  // (SPECTROGRAM_ROWS levels); `last` is cut at the column count.
  void fold_columns(std::size_t first, std::size_t last, std::span<std::uint8_t> into) const;

  // The levels at the 5th and the 99.9th percentile of all the stored levels: the act's own
  // range, which the colours spread over. (0, 255) for an empty recording.
  std::pair<std::uint8_t, std::uint8_t> level_range() const { return range_; }

  // The columns of sample_count samples: one per SPECTROGRAM_COLUMN begun.
  static std::size_t column_count(std::size_t sample_count);

private:
  void fold_level(std::size_t level, std::size_t first, std::size_t last,
                  std::span<std::uint8_t> into) const;

  std::size_t sample_count_ = 0;
  std::array<std::vector<std::uint8_t>, kLevels> levels_;
  std::pair<std::uint8_t, std::uint8_t> range_{0, 255};
};

// The levels as a section of bytes, and read back from such a section for a recording of
// sample_count samples; no value when the section does not hold them whole.
std::string spectrogram_section_bytes(const SpectrogramLevels& levels);
std::optional<SpectrogramLevels> parse_spectrogram_section(std::string_view bytes,
                                                           std::size_t sample_count);

} // namespace silences
