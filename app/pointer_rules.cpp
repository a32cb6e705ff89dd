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

// The distance in pixels from x to the line of time t, when that line can be grabbed.
std::optional<double> reach_distance(int x, double t, const WaveView& view) {
  if (!column_in_view(t, view)) {
    return std::nullopt;
  }
  return std::abs(x - column_of_time(t, view));
}

bool within_reach(int x, double t, const WaveView& view, int reach) {
  const std::optional<double> distance = reach_distance(x, t, view);
  return distance && *distance <= reach;
}

// The edge of the selected band that a press at x takes. A band narrower than twice the reach
// has both edges in reach: the nearer one is taken, so that the user can still grab either.
std::optional<RangeEdge> edge_in_reach(int x, const Region& band, const WaveView& view) {
  const std::optional<double> to_start = reach_distance(x, band.first, view);
  const std::optional<double> to_end = reach_distance(x, band.second, view);
  const bool start_ok = to_start && *to_start <= kEdgeReach;
  const bool end_ok = to_end && *to_end <= kEdgeReach;
  if (start_ok && (!end_ok || *to_start < *to_end)) {
    return RangeEdge::Start;
  }
  if (end_ok) {
    return RangeEdge::End;
  }
  return std::nullopt;
}

} // namespace

std::optional<PressDecision> decide_press(int x, const PressScene& scene) {
  const WaveView& view = scene.view;
  if (view.end - view.start <= 0.0 || view.width <= 0) {
    return std::nullopt;
  }
  // Maj + press makes a range where the user points: neither line is grabbed or moved.
  if (scene.range_key) {
    return PressDecision{DragMode::NewRange, false};
  }
  if (!scene.playing && within_reach(x, scene.play_offset, view, kPlaybackReach)) {
    return PressDecision{DragMode::Playback, false};
  }
  if (scene.marker && within_reach(x, *scene.marker, view, kMarkerReach)) {
    return PressDecision{DragMode::Marker, false};
  }
  if (scene.selected) {
    if (const std::optional<RangeEdge> edge = edge_in_reach(x, *scene.selected, view)) {
      return PressDecision{DragMode::RangeEdge, false, *edge};
    }
  }
  return PressDecision{DragMode::Marker, true};
}

bool is_quick_click(double elapsed_seconds, int moved_pixels) {
  return elapsed_seconds < kQuickClickSeconds && std::abs(moved_pixels) < kQuickClickPixels;
}

namespace {

// Whether column x lies on the drawn band of `band`: from its clipped start column up to, not
// including, its clipped end column, the pixels that the band fills.
bool on_band(int x, const WaveView& view, const Region& band) {
  const double vs = std::max(band.first, view.start);
  const double ve = std::min(band.second, view.end);
  if (!(ve > vs)) {
    return false;
  }
  const double x1 = std::clamp(column_of_time(vs, view), 0.0, 1.0 * view.width);
  const double x2 = std::clamp(column_of_time(ve, view), 0.0, 1.0 * view.width);
  return x1 <= x && x < x2;
}

} // namespace

std::optional<std::size_t> band_at(int x, const WaveView& view, std::span<const Region> bands,
                                   std::optional<std::size_t> selected) {
  if (view.end - view.start <= 0.0 || view.width <= 0) {
    return std::nullopt;
  }
  if (selected && *selected < bands.size() && on_band(x, view, bands[*selected])) {
    return selected;
  }
  for (std::size_t i = bands.size(); i-- > 0;) {
    if (on_band(x, view, bands[i])) {
      return i;
    }
  }
  return std::nullopt;
}

Region RangeDrag::band() const {
  return std::minmax(held, moving);
}

std::optional<Region> released_new_range(const RangeDrag& drag, int x) {
  const Region band = drag.band();
  if (std::abs(x - drag.press_x) < kNewRangePixels || band.second - band.first < kShortestRange) {
    return std::nullopt;
  }
  return band;
}

std::optional<Region> released_edge_range(const RangeDrag& drag, const Region& original) {
  const Region band = drag.band();
  if (band == original || band.second - band.first < kShortestRange) {
    return std::nullopt;
  }
  return band;
}

} // namespace silences
