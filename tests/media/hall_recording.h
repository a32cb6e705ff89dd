#pragma once

// Generated recordings of a hall for the room tone's tests and benchmark.

#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

namespace silences::test {

// A hall: pink noise with a mains hum and its harmonics, channels sharing part of the noise,
// and speech-like bursts (noise under a syllable-rate envelope, 25 dB louder) from 1 s to 2.5 s
// of every 4 s.
struct Hall {
  int rate = 44100;
  int channels = 1;
  double tone_db = -50; // the pink noise's level, dBFS
  double hum_db = -20;  // the hum series against the noise
  double shared = 0.6;  // of the noise's power that the channels share
  double seconds = 40;
};

inline std::vector<float> pink(std::mt19937& random, std::size_t count) {
  std::normal_distribution<double> white(0.0, 1.0);
  double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0; // Paul Kellet's filter
  std::vector<float> out(count);
  for (float& y : out) {
    const double w = white(random);
    b0 = 0.99886 * b0 + w * 0.0555179;
    b1 = 0.99332 * b1 + w * 0.0750759;
    b2 = 0.96900 * b2 + w * 0.1538520;
    b3 = 0.86650 * b3 + w * 0.3104856;
    b4 = 0.55000 * b4 + w * 0.5329522;
    b5 = -0.7616 * b5 - w * 0.0168980;
    y = static_cast<float>((b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362) * 0.11);
    b6 = w * 0.115926;
  }
  return out;
}

inline double rms(const std::vector<float>& x) {
  double sum = 0;
  for (const float v : x) {
    sum += double(v) * v;
  }
  return std::sqrt(sum / x.size());
}

inline bool in_burst(double t) {
  const double into = std::fmod(t, 4.0);
  return into >= 1.0 && into < 2.5;
}

inline std::vector<float> record(const Hall& hall) {
  std::mt19937 random(7);
  const auto frames = static_cast<std::size_t>(hall.seconds * hall.rate);
  const std::vector<float> common = pink(random, frames);
  const double common_rms = rms(common);
  const double noise_amp = std::pow(10.0, hall.tone_db / 20.0);
  const double hum_amp = noise_amp * std::pow(10.0, hall.hum_db / 20.0);
  std::vector<float> out(frames * hall.channels);
  for (int c = 0; c < hall.channels; ++c) {
    const std::vector<float> own = pink(random, frames);
    const std::vector<float> voice = pink(random, frames);
    const double shared = hall.channels > 1 ? std::sqrt(hall.shared) : 1.0;
    const double mine = hall.channels > 1 ? std::sqrt(1.0 - hall.shared) : 0.0;
    for (std::size_t f = 0; f < frames; ++f) {
      const double t = double(f) / hall.rate;
      double hum = 0;
      for (int h = 1; h <= 6; ++h) { // 50 Hz and harmonics, each 6 dB under the one before
        hum += std::pow(0.5, h - 1) * std::sin(2 * std::numbers::pi * 50 * h * t + c + h);
      }
      double x = noise_amp * (shared * common[f] + mine * own[f]) / common_rms +
                 hum_amp * hum / std::sqrt(0.5 * (4.0 / 3.0));
      if (in_burst(t)) {
        const double syllable = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * 4 * t);
        x += noise_amp * 18 * syllable * voice[f] / common_rms;
      }
      out[f * hall.channels + c] = static_cast<float>(x);
    }
  }
  return out;
}

} // namespace silences::test
