#pragma once

// What the room tone's learning and its two fills share: the transforms, the random phases, the
// making of one frame of noise and the crossfade at a span's edges. Used inside the media
// library only, which alone links kissfft.

#include "media/room_tone.h"

#include <cstddef>
#include <cstdint>
#include <kiss_fftr.h>
#include <new>
#include <vector>

namespace silences::tone_noise {

// SplitMix64: small, fast, and the same numbers on every platform and standard library.
class Random {
public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // The number that the n-th call of next() (from 0) gives, without the calls before it.
  static std::uint64_t nth(std::uint64_t seed, std::uint64_t n) {
    return Random(seed + n * kGamma).next();
  }
  std::uint64_t next() {
    std::uint64_t z = (state_ += kGamma);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  double phase();

private:
  static constexpr std::uint64_t kGamma = 0x9e3779b97f4a7c15ULL;
  std::uint64_t state_;
};

// The kissfft plan of one real transform, forward or inverse. A plan holds a scratch buffer of
// its own: one thread at a time uses it.
class RealTransform {
public:
  RealTransform(std::size_t size, bool inverse)
      : config_(kiss_fftr_alloc(static_cast<int>(size), inverse ? 1 : 0, nullptr, nullptr)) {
    if (config_ == nullptr) {
      throw std::bad_alloc();
    }
  }
  ~RealTransform() { kiss_fftr_free(config_); }
  RealTransform(const RealTransform&) = delete;
  RealTransform& operator=(const RealTransform&) = delete;

  void forward(const float* in, kiss_fft_cpx* out) const { kiss_fftr(config_, in, out); }
  void inverse(const kiss_fft_cpx* in, float* out) const { kiss_fftri(config_, in, out); }

private:
  kiss_fftr_cfg config_;
};

// Makes the frames of a room tone's noise, each the tone's transform size long and interleaved
// over its channels: random phases under the tone's magnitudes (the channels mixed from a shared
// and an own part by the square roots of its correlation and of the rest), through the inverse
// transform, under a square-root Hann window, so that frames overlapping by half add up to a
// constant power. Everything is allocated when it is built; `add` allocates nothing.
class NoiseFrames {
public:
  // The tone outlives this.
  explicit NoiseFrames(const RoomTone& tone);
  NoiseFrames(const NoiseFrames&) = delete;
  NoiseFrames& operator=(const NoiseFrames&) = delete;

  std::size_t size() const { return window_.size(); }

  // Adds the frame made with the next phases of `random` to out[0 .. size() * channels).
  void add(Random& random, float* out);

private:
  const RoomTone& tone_;
  RealTransform inverse_;
  std::vector<float> window_;
  std::vector<kiss_fft_cpx> spectrum_;
  std::vector<float> frame_;
  std::vector<double> common_; // the phases that the channels share
};

// The length of the crossfades inside a span of `length` frames at `rate`: kFillCrossfadeSeconds,
// or half the span when it is shorter than two of them.
std::uint64_t crossfade_frames(std::uint64_t length, int rate);

// Puts the fill in place of the recording at one frame of a span, `edge` frames from its nearer
// end: under an equal-power crossfade of `fade` frames from the recording to the fill there.
void blend(float* frame, const float* noise, std::size_t channels, std::uint64_t edge,
           std::uint64_t fade);

} // namespace silences::tone_noise
