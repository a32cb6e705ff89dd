#pragma once

#include "media/sample_buffer.h"
#include "media/sample_time.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace silences {

// The waveform columns computed the plain way: every chunk's samples scanned one by one.
struct NaiveColumn {
  int x, y1, y2;
  bool operator==(const NaiveColumn&) const = default;
};

inline std::vector<NaiveColumn> naive_columns(std::span<const float> samples, double view_start,
                                              double view_end, int w, int h) {
  std::vector<NaiveColumn> columns;
  const std::size_t i0 = sample_at(view_start, samples.size());
  const std::size_t i1 = sample_at(view_end, samples.size());
  const std::size_t count = i1 > i0 ? i1 - i0 : 0;
  if (count == 0) {
    return columns;
  }
  const std::size_t chunk_size = std::max<std::size_t>(1, count / w);
  const std::size_t n_chunks = count / chunk_size;
  const double mid = h / 2.0;
  const double scale = mid * 0.85;
  // A NaN sample is never an extreme; a chunk of NaN samples only is drawn as 0. Ends are held
  // within +-1e6 pixels.
  const auto y_of = [&](double v) {
    const double y = std::trunc(mid - (std::isnan(v) ? 0.0 : v) * scale);
    return static_cast<int>(std::max(-1e6, std::min(1e6, y)));
  };
  for (std::size_t i = 0; i < n_chunks; ++i) {
    float lo = std::numeric_limits<float>::quiet_NaN();
    float hi = lo;
    for (std::size_t k = i0 + i * chunk_size; k < i0 + (i + 1) * chunk_size; ++k) {
      const float s = samples[k];
      if (std::isnan(s)) {
        continue;
      }
      if (std::isnan(lo) || s < lo) {
        lo = s;
      }
      if (std::isnan(hi) || s > hi) {
        hi = s;
      }
    }
    NaiveColumn column{static_cast<int>(i * w / n_chunks), y_of(hi), y_of(lo)};
    if (column.y1 == column.y2) {
      column.y2 = column.y1 + 1;
    }
    columns.push_back(column);
  }
  return columns;
}

} // namespace silences
