#pragma once

#include "media/sample_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace silences {

// Times in seconds to sample indices at SR, by one rule for every use: where a playback
// starts, the first sample of a pixel column, the end of a span (one past its last sample) and
// the number of samples in a duration.
//
// Sample i is the sound at the instant i / SR, so a time names the sample nearest to it:
// t * SR rounded to the nearest index, halves away from zero. Rounded, not truncated, because
// the product is rounded too: a time that lies exactly on a sample, computed as i / SR, comes
// back as a hair under i for about one sample in twelve (15 / SR * SR is 14.999...), which
// truncation would take for the sample before. And with one rule, adjacent spans
// [sample_at(a), sample_at(b)) and [sample_at(b), ...) meet at the same index, with no sample
// left out or counted twice. Pure: any thread, no failure.

// The place of t on the samples, t * SR, not rounded: for rules that round in units of their
// own (the spectrogram's columns). Held within +-1e15 (far beyond any recording), so that what
// is derived from it stays inside the integers; NaN stays NaN.
inline double sample_place(double t) {
  return std::clamp(t * SR, -1.0e15, 1.0e15);
}

// The sample at time t, held in [0, count]: 0 for a time before the start and for NaN, count
// (one past the last sample, the end of every span) for a time at or past the end.
inline std::size_t sample_at(double t, std::size_t count) {
  const double index = std::round(t * SR);
  if (!(index > 0.0)) {
    return 0;
  }
  if (index >= static_cast<double>(count)) {
    return count;
  }
  return static_cast<std::size_t>(index);
}

// The same with no end: also the number of samples in t seconds of sound.
inline std::size_t sample_at(double t) {
  return sample_at(t, std::numeric_limits<std::size_t>::max());
}

} // namespace silences
