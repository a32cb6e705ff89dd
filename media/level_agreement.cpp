#include "media/level_agreement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace silences {
namespace {

float peak_of(std::span<const float> samples) {
  float peak = 0.0f;
  for (const float sample : samples) {
    peak = std::max(peak, std::fabs(sample));
  }
  return peak;
}

bool windows_agree(std::span<const float> a, std::span<const float> b) {
  const float peak_a = peak_of(a);
  const float peak_b = peak_of(b);
  if (std::max(peak_a, peak_b) < LEVEL_FLOOR) {
    return true;
  }
  if (!(std::fabs(peak_db(a) - peak_db(b)) <= LEVEL_TOLERANCE_DB)) {
    return false; // also a window of NaN, or of silence against sound
  }
  double energy = 0.0;
  double difference = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    energy += static_cast<double>(a[i]) * a[i];
    const double d = static_cast<double>(a[i]) - b[i];
    difference += d * d;
  }
  return difference <= energy * std::pow(10.0, -LEVEL_DIFFERENCE_DB / 10.0);
}

} // namespace

double peak_db(std::span<const float> samples) {
  const float peak = peak_of(samples);
  return peak > 0.0f ? 20.0 * std::log10(static_cast<double>(peak))
                     : -std::numeric_limits<double>::infinity();
}

bool levels_agree(std::span<const float> a, std::span<const float> b, std::size_t first) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t at = 0; at < a.size();) {
    const std::size_t count = std::min(LEVEL_WINDOW - (first + at) % LEVEL_WINDOW, a.size() - at);
    if (!windows_agree(a.subspan(at, count), b.subspan(at, count))) {
      return false;
    }
    at += count;
  }
  return true;
}

} // namespace silences
