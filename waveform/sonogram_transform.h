#pragma once

#include "detect/real_fft.h"
#include "media/sonogram_levels.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace silences {

// Samples of one frame of the spectrogram: 46 ms, a power of two for the transform.
inline constexpr int SPECTROGRAM_FRAME = 1024;

// The frequency at the bottom edge of grid row `row` (row SPECTROGRAM_ROWS: the top edge of the
// last), and the unrounded row of a frequency.
double row_edge_hz(double row);
double row_of_hz(double hz);

// The level of a power, 1 for a full-scale sine: 255 at 0 dB and above, 0 at
// SPECTROGRAM_FLOOR_DB and below, evenly spaced in dB between.
std::uint8_t level_of_power(float power);

// Spectra of frames of a recording's samples on the spectrogram's grid: a grid row takes the
// mean power of the bins whose frequency falls in it (so that a broadband sound, a click or a
// cough, stands out of the noise by its power and not by the noise's strongest bin), or, when
// it is narrower than a bin, the power between its two nearest bins. A frame centred at sample c
// holds the samples [c - SPECTROGRAM_FRAME / 2, c + SPECTROGRAM_FRAME / 2), zeros outside the
// recording. One object per thread.
class SpectrogramTransform {
public:
  SpectrogramTransform();

  // The levels of the frame centred at sample `centre`: SPECTROGRAM_ROWS values into `levels`.
  void frame(std::span<const float> samples, std::ptrdiff_t centre, std::span<std::uint8_t> levels);
  // Stored columns [first, last), SPECTROGRAM_ROWS levels each, into `levels`: column c is the
  // louder in each row of the frames centred at c * SPECTROGRAM_COLUMN + SPECTROGRAM_HOP / 2
  // and SPECTROGRAM_HOP later.
  void columns(std::span<const float> samples, std::size_t first, std::size_t last,
               std::span<std::uint8_t> levels);

private:
  struct RowBins {
    int first = 0; // the bins [first, last) that fall in the row, when there is one
    int last = 0;
    float below_weight = 0; // otherwise: power of bin `first` and `first + 1`, interpolated
  };

  RealFft fft_;
  std::vector<RowBins> rows_;
  std::vector<float> power_;
  std::vector<float> frame_;
  std::vector<std::uint8_t> second_;
};

// The whole spectrogram of `samples`, its columns computed in runs of 3 s on `threads` threads,
// the calling one among them. No value when stop was raised meanwhile. Throws std::bad_alloc
// when memory runs short.
std::optional<SpectrogramLevels> compute_spectrogram(std::span<const float> samples,
                                                     const std::atomic<bool>& stop,
                                                     unsigned threads);

} // namespace silences
