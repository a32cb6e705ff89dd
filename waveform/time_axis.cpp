#include "waveform/time_axis.h"

#include <algorithm>
#include <cmath>

namespace silences {

double TimeAxis::column(double t) const {
  return std::trunc((t - start) / span() * width);
}

std::optional<int> TimeAxis::column_in_view(double t) const {
  const double x = column(t);
  if (!(span() > 0.0 && x >= 0.0 && x <= width)) { // also false for NaN
    return std::nullopt;
  }
  return static_cast<int>(x);
}

int TimeAxis::clamped_column(double t) const {
  const double x = column(t);
  return std::isnan(x) ? 0 : static_cast<int>(std::clamp(x, 0.0, 1.0 * std::max(width, 0)));
}

double TimeAxis::time_at(int x, double duration) const {
  if (width <= 0) {
    return 0.0;
  }
  const double t = start + static_cast<double>(x) / width * span();
  return std::clamp(t, 0.0, std::max(duration, 0.0));
}

} // namespace silences
