#include "waveform/sonogram_transform.h"

#include "media/sample_buffer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <thread>

namespace silences {
namespace {

constexpr auto kRows = static_cast<std::size_t>(SPECTROGRAM_ROWS);
constexpr double kBinHz = static_cast<double>(SR) / SPECTROGRAM_FRAME;
// Columns that a thread computes at a time, between two looks at the stop flag: 3 s of sound.
constexpr std::size_t kRunColumns = 128;

} // namespace

double row_edge_hz(double row) {
  return SPECTROGRAM_LOW_HZ *
         std::pow(SPECTROGRAM_HIGH_HZ / SPECTROGRAM_LOW_HZ, row / SPECTROGRAM_ROWS);
}

double row_of_hz(double hz) {
  return SPECTROGRAM_ROWS * std::log(hz / SPECTROGRAM_LOW_HZ) /
         std::log(SPECTROGRAM_HIGH_HZ / SPECTROGRAM_LOW_HZ);
}

namespace {

std::uint8_t exact_level(double power) {
  const double db = 10.0 * std::log10(power);
  const double level = std::round((db - SPECTROGRAM_FLOOR_DB) / -SPECTROGRAM_FLOOR_DB * 255.0);
  return static_cast<std::uint8_t>(std::clamp(level, 0.0, 255.0));
}

// A positive float's exponent and the first kMantissaBits bits of its mantissa name a stretch of
// powers a 4,000th of a dB wide: the level of its middle stands for all of them, so that a level
// costs a table read instead of a logarithm.
constexpr int kMantissaBits = 10;
constexpr int kDroppedBits = 23 - kMantissaBits;

const std::vector<std::uint8_t>& level_table() {
  static const std::vector<std::uint8_t> table = [] {
    std::vector<std::uint8_t> levels(std::size_t{1} << (31 - kDroppedBits));
    for (std::uint32_t i = 0; i < levels.size(); ++i) {
      const auto middle = std::bit_cast<float>((i << kDroppedBits) | (1u << (kDroppedBits - 1)));
      levels[i] = std::isfinite(middle) ? exact_level(middle) : 255;
    }
    return levels;
  }();
  return table;
}

} // namespace

std::uint8_t level_of_power(float power) {
  if (!(power > 0.0f)) {
    return 0;
  }
  return level_table()[std::bit_cast<std::uint32_t>(power) >> kDroppedBits];
}

SpectrogramTransform::SpectrogramTransform()
    : fft_(SPECTROGRAM_FRAME), rows_(kRows), power_(static_cast<std::size_t>(fft_.bins())),
      frame_(SPECTROGRAM_FRAME), second_(kRows) {
  const int top_bin = fft_.bins() - 1;
  for (std::size_t r = 0; r < kRows; ++r) {
    const double low = row_edge_hz(static_cast<double>(r));
    const double high = row_edge_hz(static_cast<double>(r + 1));
    RowBins& bins = rows_[r];
    bins.first = std::min(top_bin, static_cast<int>(std::ceil(low / kBinHz)));
    bins.last = std::min(top_bin + 1, static_cast<int>(std::ceil(high / kBinHz)));
    if (bins.first >= bins.last) {
      const double centre = std::sqrt(low * high) / kBinHz;
      bins.first = std::min(top_bin - 1, static_cast<int>(centre));
      bins.last = bins.first;
      bins.below_weight = static_cast<float>(1.0 - (centre - bins.first));
    }
  }
}

void SpectrogramTransform::frame(std::span<const float> samples, std::ptrdiff_t centre,
                                 std::span<std::uint8_t> levels) {
  const std::ptrdiff_t begin = centre - SPECTROGRAM_FRAME / 2;
  const auto count = static_cast<std::ptrdiff_t>(samples.size());
  if (begin >= 0 && begin + SPECTROGRAM_FRAME <= count) {
    fft_.power(samples.subspan(static_cast<std::size_t>(begin), SPECTROGRAM_FRAME), power_);
  } else { // a frame over an end of the recording: zeros beyond it
    std::fill(frame_.begin(), frame_.end(), 0.0f);
    const std::ptrdiff_t from = std::clamp<std::ptrdiff_t>(begin, 0, count);
    const std::ptrdiff_t to = std::clamp<std::ptrdiff_t>(begin + SPECTROGRAM_FRAME, 0, count);
    std::copy(samples.begin() + from, samples.begin() + to, frame_.begin() + (from - begin));
    fft_.power(frame_, power_);
  }
  for (std::size_t r = 0; r < kRows; ++r) {
    const RowBins& bins = rows_[r];
    float power = 0.0f;
    if (bins.first < bins.last) {
      for (int k = bins.first; k < bins.last; ++k) {
        power += power_[static_cast<std::size_t>(k)];
      }
      power /= static_cast<float>(bins.last - bins.first);
    } else {
      const auto k = static_cast<std::size_t>(bins.first);
      power = bins.below_weight * power_[k] + (1.0f - bins.below_weight) * power_[k + 1];
    }
    levels[r] = level_of_power(power);
  }
}

void SpectrogramTransform::columns(std::span<const float> samples, std::size_t first,
                                   std::size_t last, std::span<std::uint8_t> levels) {
  for (std::size_t c = first; c < last; ++c) {
    const auto centre = static_cast<std::ptrdiff_t>(c * SPECTROGRAM_COLUMN + SPECTROGRAM_HOP / 2);
    const std::span<std::uint8_t> column = levels.subspan((c - first) * kRows, kRows);
    frame(samples, centre, column);
    frame(samples, centre + static_cast<std::ptrdiff_t>(SPECTROGRAM_HOP), second_);
    for (std::size_t r = 0; r < kRows; ++r) {
      column[r] = std::max(column[r], second_[r]);
    }
  }
}

std::optional<SpectrogramLevels> compute_spectrogram(std::span<const float> samples,
                                                     const std::atomic<bool>& stop,
                                                     unsigned threads) {
  const std::size_t count = SpectrogramLevels::column_count(samples.size());
  std::vector<std::uint8_t> levels(count * kRows);
  threads = std::max(1u, threads);
  // The threads take runs of columns in turn until none is left, so that one thread slowed by
  // other work on the machine holds up the others by one run at most.
  std::atomic<std::size_t> next{0};
  // A thread that fails (its transform's memory) keeps its error for the caller's thread.
  std::vector<std::exception_ptr> failures(threads);
  const auto run = [&](unsigned thread) {
    try {
      SpectrogramTransform transform;
      for (std::size_t c = next.fetch_add(kRunColumns); c < count && !stop;
           c = next.fetch_add(kRunColumns)) {
        const std::size_t end = std::min(count, c + kRunColumns);
        transform.columns(samples, c, end, std::span(levels).subspan(c * kRows, (end - c) * kRows));
      }
    } catch (...) {
      failures[thread] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (unsigned t = 1; t < threads; ++t) {
      helpers.emplace_back(run, t);
    }
    run(0);
  } // joins the helpers
  for (const std::exception_ptr& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
  if (stop) {
    return std::nullopt;
  }
  return SpectrogramLevels::from_columns(samples.size(), std::move(levels));
}

} // namespace silences
