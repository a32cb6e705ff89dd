#include "media/tone_noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace silences::tone_noise {

double Random::phase() {
  return static_cast<double>(next() >> 11) * 0x1.0p-53 * 2.0 * std::numbers::pi;
}

NoiseFrames::NoiseFrames(const RoomTone& tone)
    : tone_(tone), inverse_(tone.transform_size(), true), window_(tone.transform_size()),
      spectrum_(tone.transform_size() / 2 + 1), frame_(tone.transform_size()),
      common_(tone.transform_size() / 2 + 1) {
  const std::size_t n = window_.size();
  for (std::size_t i = 0; i < n; ++i) {
    window_[i] = static_cast<float>(std::sqrt(
        0.5 -
        0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n))));
  }
}

void NoiseFrames::add(Random& random, float* out) {
  const std::size_t n = size();
  const std::size_t bins = spectrum_.size();
  const auto channels = static_cast<std::size_t>(tone_.channels);
  const double shared = std::sqrt(tone_.correlation);
  const double own = std::sqrt(1.0 - tone_.correlation);
  for (double& phase : common_) {
    phase = random.phase();
  }
  const float norm = 1.0f / static_cast<float>(n);
  for (std::size_t c = 0; c < channels; ++c) {
    const std::vector<float>& magnitude = tone_.magnitude[c];
    for (std::size_t k = 0; k < bins; ++k) {
      const double mine = random.phase();
      double re = std::cos(mine);
      double im = std::sin(mine);
      if (channels > 1) {
        re = shared * std::cos(common_[k]) + own * re;
        im = shared * std::sin(common_[k]) + own * im;
      }
      spectrum_[k].r = static_cast<float>(magnitude[k] * re);
      spectrum_[k].i = static_cast<float>(magnitude[k] * im);
    }
    spectrum_[0].i = 0;
    spectrum_[bins - 1].i = 0;
    inverse_.inverse(spectrum_.data(), frame_.data());
    for (std::size_t i = 0; i < n; ++i) {
      out[i * channels + c] += frame_[i] * norm * window_[i];
    }
  }
}

std::uint64_t crossfade_frames(std::uint64_t length, int rate) {
  const auto crossfade = static_cast<std::uint64_t>(std::llround(kFillCrossfadeSeconds * rate));
  return std::min(crossfade, length / 2);
}

void blend(float* frame, const float* noise, std::size_t channels, std::uint64_t edge,
           std::uint64_t fade) {
  double keep = 0.0;
  double fill = 1.0;
  if (edge < fade) {
    const double t = (static_cast<double>(edge) + 0.5) / static_cast<double>(fade);
    keep = std::cos(0.5 * std::numbers::pi * t);
    fill = std::sin(0.5 * std::numbers::pi * t);
  }
  for (std::size_t c = 0; c < channels; ++c) {
    frame[c] = static_cast<float>(keep * frame[c] + fill * noise[c]);
  }
}

} // namespace silences::tone_noise
