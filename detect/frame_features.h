#pragma once

#include "detect/real_fft.h"

#include <array>
#include <span>
#include <vector>

namespace silences {

// The frequency bands whose levels are followed separately: a click or a cough stands out in
// the high bands over a room whose hum fills the low ones.
inline constexpr int kBandCount = 4;

// The strongest spectral peaks of a frame above a voice's first formant, where a struck
// object's modes ring on at their fixed pitches while a voice's harmonics glide.
inline constexpr int kPartialCount = 5;

struct Partial {
  float hz = 0; // 0 when the frame has fewer peaks
  float db = -120;
};

// What one analysis frame (about 46 ms, every 10 ms) measures of the sound.
struct FrameFeatures {
  float level_db = 0;                      // power of the whole frame, dB relative to full scale
  std::array<float, kBandCount> band_db{}; // power per band, dB
  float flux = 0;       // mean rise of the log spectrum since the previous frame, dB
  float flatness = 0;   // 0 for a pure tone, 1 for white noise
  float peak_hz = 0;    // the strongest spectral peak between 300 Hz and 10 kHz
  float peak_share = 0; // the share of that band's power in the peak: near 1 for a pure tone
  float voicing = 0;    // 0..1: how periodic the frame is at a speaking pitch
  float pitch_hz = 0;   // that pitch, when voicing is high
  std::array<Partial, kPartialCount> partials{}; // strongest first, between 700 Hz and 5 kHz
};

// The timing of the frames at one sample rate: frame i is centred on sample i * hop.
struct FrameGrid {
  explicit FrameGrid(int rate);
  int rate;
  int hop;  // samples between frame centres, about 10 ms
  int size; // samples per frame, a power of two of about 46 ms
  double seconds(double frame) const { return frame * hop / rate; }
  // The frames of a recording of `samples` samples: those centred inside it.
  std::size_t frames_of(std::size_t samples) const { return (samples + hop - 1) / hop; }
};

// Computes FrameFeatures from consecutive chunks of samples: each frame comes out as soon as
// its samples are all there, and finish() gives the last ones (padded with zeros), so that the
// frames of a recording are the same however it was cut into chunks. Samples that are not
// finite count as zero and those beyond full scale are clipped to it.
class FrameAnalyser {
public:
  explicit FrameAnalyser(int rate);

  const FrameGrid& grid() const { return grid_; }
  void feed(std::span<const float> chunk, std::vector<FrameFeatures>& out);
  void finish(std::vector<FrameFeatures>& out);

private:
  FrameFeatures analyse(std::span<const float> frame);

  struct BinRange {
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  BinRange bins_between(double low_hz, double high_hz) const;

  FrameGrid grid_;
  RealFft fft_;
  std::vector<float> pending_; // samples not yet consumed by every frame that needs them
  std::size_t pending_start_;  // sample index of pending_[0], may be negative (zero padding)
  std::size_t next_frame_ = 0; // index of the next frame to emit
  std::size_t samples_seen_ = 0;
  std::vector<float> power_;
  std::vector<float> log_power_;
  std::vector<float> previous_log_power_;
  std::vector<float> shaped_;
  std::vector<float> lags_;
  std::vector<float> window_lags_; // autocorrelation of the window alone, to undo its taper
  std::array<BinRange, kBandCount> bands_;
  BinRange flux_bins_;
  BinRange peak_bins_;
  BinRange voicing_bins_;
  BinRange partial_bins_;
  int min_lag_;
  int max_lag_;
  bool has_previous_ = false;
};

} // namespace silences
