#include "detect/frame_features.h"

#include <algorithm>
#include <cmath>

namespace silences {
namespace {

constexpr float kPowerFloor = 1e-12f; // -120 dB: the level of digital silence

float decibels(double power) {
  return static_cast<float>(10.0 * std::log10(power + kPowerFloor));
}

int power_of_two_near(double value) {
  int size = 2;
  while (size * 2 <= value * 1.5) {
    size *= 2;
  }
  return size;
}

// The band edges in Hz; the last band stops at the upper edge of speech and of most noises.
constexpr std::array<double, kBandCount + 1> kBandEdges{60, 400, 1500, 4000, 11000};

constexpr double kLowestPitch = 60;
constexpr double kHighestPitch = 450;

} // namespace

FrameGrid::FrameGrid(int rate_)
    : rate(std::max(rate_, 1000)), hop(std::max(1, static_cast<int>(std::lround(rate * 0.01)))),
      size(power_of_two_near(rate * 0.046)) {}

FrameAnalyser::FrameAnalyser(int rate)
    : grid_(rate), fft_(grid_.size), pending_(static_cast<std::size_t>(grid_.size / 2), 0.0f),
      pending_start_(0) {
  const auto bins = static_cast<std::size_t>(fft_.bins());
  power_.resize(bins);
  log_power_.resize(bins);
  previous_log_power_.resize(bins);
  shaped_.resize(bins);
  lags_.resize(static_cast<std::size_t>(grid_.size));
  for (int b = 0; b < kBandCount; ++b) {
    bands_[static_cast<std::size_t>(b)] = bins_between(kBandEdges[static_cast<std::size_t>(b)],
                                                       kBandEdges[static_cast<std::size_t>(b) + 1]);
  }
  flux_bins_ = bins_between(100, 8000);
  peak_bins_ = bins_between(300, 10000);
  voicing_bins_ = bins_between(150, 1500);
  partial_bins_ = bins_between(700, 5000);
  min_lag_ = static_cast<int>(std::floor(grid_.rate / kHighestPitch));
  // Past 0.4 of the frame the window leaves too little overlap to read a period.
  max_lag_ = std::min(static_cast<int>(std::ceil(grid_.rate / kLowestPitch)), grid_.size * 2 / 5);

  // The autocorrelation of the window alone: dividing by it undoes the taper that the window
  // gives to the autocorrelation of any frame, so that a periodic frame reads near 1.
  const std::vector<float> ones(static_cast<std::size_t>(grid_.size), 1.0f);
  fft_.power(ones, power_);
  window_lags_.resize(lags_.size());
  fft_.autocorrelation(power_, window_lags_);
}

FrameAnalyser::BinRange FrameAnalyser::bins_between(double low_hz, double high_hz) const {
  const double bin_hz = static_cast<double>(grid_.rate) / grid_.size;
  const auto last = static_cast<std::size_t>(fft_.bins() - 1);
  const auto begin =
      std::min(last, static_cast<std::size_t>(std::max(1.0, std::ceil(low_hz / bin_hz))));
  const auto end = std::min(last, static_cast<std::size_t>(std::floor(high_hz / bin_hz)));
  return {begin, std::max(begin, end)};
}

void FrameAnalyser::feed(std::span<const float> chunk, std::vector<FrameFeatures>& out) {
  pending_.reserve(pending_.size() + chunk.size());
  for (float sample : chunk) {
    pending_.push_back(std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f);
  }
  samples_seen_ += chunk.size();
  const auto hop = static_cast<std::size_t>(grid_.hop);
  const auto size = static_cast<std::size_t>(grid_.size);
  while (next_frame_ * hop + size <= pending_start_ + pending_.size()) {
    const std::size_t offset = next_frame_ * hop - pending_start_;
    out.push_back(analyse(std::span<const float>(pending_).subspan(offset, size)));
    ++next_frame_;
  }
  const std::size_t keep_from = std::min(next_frame_ * hop, pending_start_ + pending_.size());
  pending_.erase(pending_.begin(),
                 pending_.begin() + static_cast<std::ptrdiff_t>(keep_from - pending_start_));
  pending_start_ = keep_from;
}

void FrameAnalyser::finish(std::vector<FrameFeatures>& out) {
  const std::size_t total = grid_.frames_of(samples_seen_);
  const auto hop = static_cast<std::size_t>(grid_.hop);
  const auto size = static_cast<std::size_t>(grid_.size);
  while (next_frame_ < total) {
    const std::size_t offset = next_frame_ * hop - pending_start_;
    if (pending_.size() < offset + size) {
      pending_.resize(offset + size, 0.0f);
    }
    out.push_back(analyse(std::span<const float>(pending_).subspan(offset, size)));
    ++next_frame_;
  }
}

FrameFeatures FrameAnalyser::analyse(std::span<const float> frame) {
  FrameFeatures f;
  fft_.power(frame, power_);

  double total = 0;
  for (std::size_t k = 1; k < power_.size(); ++k) {
    total += power_[k];
  }
  f.level_db = decibels(total);
  for (std::size_t b = 0; b < bands_.size(); ++b) {
    double sum = 0;
    for (std::size_t k = bands_[b].begin; k < bands_[b].end; ++k) {
      sum += power_[k];
    }
    f.band_db[b] = bands_[b].end > bands_[b].begin ? decibels(sum) : decibels(0);
  }

  // Flux and flatness over the band where every sound of interest has energy.
  double rise = 0;
  double log_sum = 0;
  double linear_sum = 0;
  for (std::size_t k = flux_bins_.begin; k < flux_bins_.end; ++k) {
    const double p = power_[k] + kPowerFloor;
    log_power_[k] = static_cast<float>(10.0 * std::log10(p + 1e-10));
    if (has_previous_) {
      rise += std::max(0.0f, log_power_[k] - previous_log_power_[k]);
    }
    log_sum += std::log(p);
    linear_sum += p;
  }
  const auto flux_count = static_cast<double>(flux_bins_.end - flux_bins_.begin);
  if (flux_count > 0) {
    f.flux = static_cast<float>(rise / flux_count);
    f.flatness = static_cast<float>(std::exp(log_sum / flux_count) / (linear_sum / flux_count));
  }
  std::swap(log_power_, previous_log_power_);
  has_previous_ = true;

  // The strongest peak and the share of its band's power that its main lobe holds.
  if (peak_bins_.end > peak_bins_.begin) {
    std::size_t peak = peak_bins_.begin;
    double band = 0;
    for (std::size_t k = peak_bins_.begin; k < peak_bins_.end; ++k) {
      band += power_[k];
      if (power_[k] > power_[peak]) {
        peak = k;
      }
    }
    double lobe = 0;
    for (std::size_t k = peak - std::min<std::size_t>(peak, 2); k <= peak + 2 && k < power_.size();
         ++k) {
      lobe += power_[k];
    }
    f.peak_hz = static_cast<float>(static_cast<double>(peak) * grid_.rate / grid_.size);
    f.peak_share = band > 0 ? static_cast<float>(std::min(1.0, lobe / band)) : 0.0f;
  }

  // The strongest local maxima of the partials' band, kept in order.
  for (std::size_t k = std::max<std::size_t>(partial_bins_.begin, 1); k < partial_bins_.end; ++k) {
    if (!(power_[k] > power_[k - 1] && power_[k] >= power_[k + 1])) {
      continue;
    }
    const float db = decibels(power_[k]);
    auto slot = std::find_if(f.partials.begin(), f.partials.end(),
                             [&](const Partial& p) { return db > p.db; });
    if (slot != f.partials.end()) {
      // The top of the parabola through the peak's log levels places it between bins.
      const double left = decibels(power_[k - 1]);
      const double right = decibels(power_[k + 1]);
      const double curve = left - 2.0 * db + right;
      const double shift = curve < 0 ? std::clamp(0.5 * (left - right) / curve, -0.5, 0.5) : 0.0;
      std::move_backward(slot, f.partials.end() - 1, f.partials.end());
      *slot = {static_cast<float>((static_cast<double>(k) + shift) * grid_.rate / grid_.size), db};
    }
  }

  // Voicing: the autocorrelation of the band where a voice's first harmonics and first formant
  // lie, read at the lags of a speaking pitch. The band starts above the room's rumble, and
  // magnitudes in place of powers keep one strong resonance from passing for a period: the
  // harmonics of a voice then all count.
  std::fill(shaped_.begin(), shaped_.end(), 0.0f);
  for (std::size_t k = voicing_bins_.begin; k < voicing_bins_.end; ++k) {
    shaped_[k] = std::sqrt(power_[k]);
  }
  fft_.autocorrelation(shaped_, lags_);
  if (lags_[0] > 1e-9f) {
    float best = 0;
    int best_lag = 0;
    for (int lag = min_lag_; lag <= max_lag_; ++lag) {
      const auto i = static_cast<std::size_t>(lag);
      const float value = (lags_[i] / lags_[0]) / (window_lags_[i] / window_lags_[0]);
      if (value > best && lags_[i] >= lags_[i - 1] && lags_[i] >= lags_[i + 1]) {
        best = value;
        best_lag = lag;
      }
    }
    f.voicing = std::clamp(best, 0.0f, 1.0f);
    f.pitch_hz =
        best_lag > 0 ? static_cast<float>(grid_.rate) / static_cast<float>(best_lag) : 0.0f;
  }
  return f;
}

} // namespace silences
