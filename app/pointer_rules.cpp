#include "app/pointer_rules.h"

#include <cstdlib>

namespace silences {

namespace {

bool within_reach(int x, double t, const TimeAxis& view, int reach) {
  const std::optional<int> column = view.column_in_view(t);
  return column && std::abs(x - *column) <= reach;
}

} // namespace

std::optional<PressDecision> decide_press(int x, const TimeAxis& view, bool playing,
                                          double play_offset, std::optional<double> marker) {
  if (view.span() <= 0.0 || view.width <= 0) {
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
