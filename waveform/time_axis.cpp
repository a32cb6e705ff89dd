#include "waveform/time_axis.h"

#include <algorithm>
#include <cmath>

namespace silences {

double TimeAxis::place(double t) const {
  return (t - start) / span() * width;
}

double TimeAxis::time_of_place(double x) const {
  return start + x / width * span();
}

double TimeAxis::column(double t) const {
  return std::trunc(place(t));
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
  return std::clamp(time_of_place(x), 0.0, std::max(duration, 0.0));
}

} // namespace silences
