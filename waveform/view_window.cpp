#include "waveform/view_window.h"

#include <algorithm>
#include <cmath>

namespace silences {

double clamp_view_start(double start, double duration, double span) {
  if (std::isnan(start)) {
    start = 0.0;
  }
  return std::max(0.0, std::min(duration - span, start));
}

double zoomed_span(double old_span, double duration, int delta) {
  const double factor = delta > 0 ? ZOOM_IN_FACTOR : ZOOM_OUT_FACTOR;
  return std::max(MIN_VIEW_SPAN, std::min(duration, old_span * factor));
}

double wheel_pan_fraction(int delta) {
  return -PAN_STEP * delta / WHEEL_NOTCH;
}

double pointer_anchored_start(double view_start, double old_span, double new_span, double pointer_x,
                              int width) {
  const double frac = width > 0 ? pointer_x / width : 0.5;
  const double pivot = view_start + frac * old_span;
  return pivot - frac * new_span;
}

std::pair<double, double> range_fit_view(double start, double end, double duration) {
  const double length = end - start;
  const double span =
      std::max(MIN_VIEW_SPAN, std::min(duration, length * (1 + 2 * RANGE_FIT_MARGIN)));
  const double view_start = clamp_view_start(start + 0.5 * length - 0.5 * span, duration, span);
  return {view_start, view_start + span};
}

} // namespace silences
