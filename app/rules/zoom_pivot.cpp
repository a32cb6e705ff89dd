#include "app/rules/zoom_pivot.h"

namespace silences {

double compute_zoom_start(double new_span, double view_start, double view_end,
                          std::optional<double> marker, std::optional<double> playback_pos) {
  const double center = (view_start + view_end) / 2.0;
  const auto in_view = [&](double t) { return view_start <= t && t <= view_end; };
  if (marker) {
    return in_view(*marker) ? *marker - 0.1 * new_span : center - 0.5 * new_span;
  }
  if (playback_pos) {
    return in_view(*playback_pos) ? *playback_pos - 0.5 * new_span : center - 0.5 * new_span;
  }
  if (view_start < 1e-9) {
    return 0.0;
  }
  return center - 0.5 * new_span;
}

} // namespace silences
