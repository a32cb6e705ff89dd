#include "app/pointer_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace silences {

double column_of_time(double t, const WaveView& view) {
  return std::trunc((t - view.start) / (view.end - view.start) * view.width);
}

bool column_in_view(double t, const WaveView& view) {
  const double c = column_of_time(t, view);
  return c >= 0.0 && c <= view.width;
}

double waveform_x_to_time(int x, const WaveView& view, double duration) {
  if (view.width <= 0) {
    return 0.0;
  }
  const double t = view.start + static_cast<double>(x) / view.width * (view.end - view.start);
  return std::clamp(t, 0.0, std::max(duration, 0.0));
}

namespace {

bool within_reach(int x, double t, const WaveView& view, int reach) {
  return column_in_view(t, view) && std::abs(x - column_of_time(t, view)) <= reach;
}

} // namespace

std::optional<PressDecision> decide_press(int x, const WaveView& view, bool playing,
                                          double play_offset, std::optional<double> marker) {
  if (view.end - view.start <= 0.0 || view.width <= 0) {
    return std::nullopt;
  }
  if (!playing && within_reach(x, play_offset, view, kPlaybackReach)) {
    return PressDecision{DragMode::Playback, false};
  }
  if (marker && within_reach(x, *marker, view, kMarkerReach)) {
    return PressDecision{DragMode::Marker, false};
  }
  return PressDecision{DragMode::Marker, true};
}

bool is_quick_click(double elapsed_seconds, int moved_pixels) {
  return elapsed_seconds < kQuickClickSeconds && std::abs(moved_pixels) < kQuickClickPixels;
}

} // namespace silences
