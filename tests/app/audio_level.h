#pragma once

#include "media/sample_buffer.h"

#include <algorithm>
#include <cmath>

namespace silences::test {

// Root mean square level of a decoded recording between two times, in seconds.
inline double rms(const SampleBuffer& buffer, double from, double to) {
  const auto samples = buffer.samples();
  const auto begin = std::min(samples.size(), static_cast<std::size_t>(from * SR));
  const auto end = std::min(samples.size(), static_cast<std::size_t>(to * SR));
  double sum = 0.0;
  for (std::size_t i = begin; i < end; ++i) {
    sum += double(samples[i]) * samples[i];
  }
  return end > begin ? std::sqrt(sum / double(end - begin)) : 0.0;
}

} // namespace silences::test
