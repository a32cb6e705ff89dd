#pragma once

// What a listener would compare between a fill and the room tone around it, measured on one
// channel of interleaved samples: the A-weighted level, the third-octave spectrum, how soon the
// sound stops resembling itself, and the largest step from one sample to the next.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <kiss_fftr.h>
#include <numbers>
#include <vector>

namespace silences::measures {

// One channel of frames first to end - 1.
inline std::vector<float> channel_of(const std::vector<float>& interleaved, std::size_t channels,
                                     std::size_t channel, std::size_t first, std::size_t end) {
  std::vector<float> out;
  for (std::size_t f = first; f < end; ++f) {
    out.push_back(interleaved[f * channels + channel]);
  }
  return out;
}

// Welch's power spectrum: Hann frames of `size`, half overlapping, averaged; bin k at
// k * rate / size Hz. Only the shape and relative levels matter to the comparisons.
inline std::vector<double> power_spectrum(const std::vector<float>& x, std::size_t size) {
  kiss_fftr_cfg config = kiss_fftr_alloc(static_cast<int>(size), 0, nullptr, nullptr);
  std::vector<float> frame(size);
  std::vector<kiss_fft_cpx> spectrum(size / 2 + 1);
  std::vector<double> power(size / 2 + 1, 0.0);
  int frames = 0;
  for (std::size_t start = 0; start + size <= x.size(); start += size / 2, ++frames) {
    for (std::size_t n = 0; n < size; ++n) {
      frame[n] =
          x[start + n] * static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / size));
    }
    kiss_fftr(config, frame.data(), spectrum.data());
    for (std::size_t k = 0; k < power.size(); ++k) {
      power[k] += double(spectrum[k].r) * spectrum[k].r + double(spectrum[k].i) * spectrum[k].i;
    }
  }
  kiss_fftr_free(config);
  for (double& p : power) {
    p /= std::max(frames, 1);
  }
  return power;
}

inline double a_weight(double f) {
  const double f2 = f * f;
  return 12194.0 * 12194.0 * f2 * f2 /
         ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
          (f2 + 12194.0 * 12194.0));
}

inline double a_weighted_db(const std::vector<double>& power, int rate) {
  const double size = 2.0 * static_cast<double>(power.size() - 1);
  double sum = 0;
  for (std::size_t k = 1; k < power.size(); ++k) {
    const double w = a_weight(static_cast<double>(k) * rate / size);
    sum += power[k] * w * w;
  }
  return 10 * std::log10(sum);
}

// The third-octave bands' levels, centres 100 Hz to 8 kHz.
inline std::vector<double> third_octaves_db(const std::vector<double>& power, int rate) {
  const double size = 2.0 * static_cast<double>(power.size() - 1);
  std::vector<double> levels;
  for (int i = 0; i <= 19; ++i) {
    const double centre = 100.0 * std::pow(2.0, i / 3.0);
    const double low = centre * std::pow(2.0, -1.0 / 6.0);
    const double high = centre * std::pow(2.0, 1.0 / 6.0);
    double sum = 0;
    for (std::size_t k = 1; k < power.size(); ++k) {
      const double f = static_cast<double>(k) * rate / size;
      if (f >= low && f < high) {
        sum += power[k];
      }
    }
    levels.push_back(10 * std::log10(sum));
  }
  return levels;
}

// The largest normalised autocorrelation at any lag from `from` samples to half the length.
inline double largest_autocorrelation_beyond(const std::vector<float>& x, std::size_t from) {
  std::size_t size = 1;
  while (size < 2 * x.size()) {
    size *= 2;
  }
  std::vector<float> padded(size, 0.0f);
  std::copy(x.begin(), x.end(), padded.begin());
  std::vector<kiss_fft_cpx> spectrum(size / 2 + 1);
  kiss_fftr_cfg forward = kiss_fftr_alloc(static_cast<int>(size), 0, nullptr, nullptr);
  kiss_fftr_cfg inverse = kiss_fftr_alloc(static_cast<int>(size), 1, nullptr, nullptr);
  kiss_fftr(forward, padded.data(), spectrum.data());
  for (kiss_fft_cpx& c : spectrum) {
    c.r = c.r * c.r + c.i * c.i;
    c.i = 0;
  }
  kiss_fftri(inverse, spectrum.data(), padded.data());
  kiss_fftr_free(forward);
  kiss_fftr_free(inverse);
  double largest = 0;
  for (std::size_t lag = from; lag < x.size() / 2; ++lag) {
    // Each lag over the products it has, so that long lags are not made small by fewer terms.
    const double r = padded[lag] / padded[0] * double(x.size()) / double(x.size() - lag);
    largest = std::max(largest, std::abs(r));
  }
  return largest;
}

inline double peak_to_peak(const std::vector<float>& x) {
  const auto [low, high] = std::minmax_element(x.begin(), x.end());
  return *high - *low;
}

inline double largest_step(const std::vector<float>& x) {
  double step = 0;
  for (std::size_t i = 1; i < x.size(); ++i) {
    step = std::max(step, double(std::abs(x[i] - x[i - 1])));
  }
  return step;
}

} // namespace silences::measures
