#include "app/rules/pointer_rules.h"

#include "ranges/time_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace silences {

namespace {

// The distance in pixels from x to the line of time t, when that line can be grabbed.
std::optional<int> reach_distance(int x, double t, const TimeAxis& view) {
  const std::optional<int> column = view.column_in_view(t);
  if (!column) {
    return std::nullopt;
  }
  return std::abs(x - *column);
}

bool within_reach(int x, double t, const TimeAxis& view, int reach) {
  const std::optional<int> distance = reach_distance(x, t, view);
  return distance && *distance <= reach;
}

// The edge of the selected band that a press at x takes. A band narrower than twice the reach
// has both edges in reach: the nearer one is taken, so that the user can still grab either.
std::optional<RangeEdge> edge_in_reach(int x, const Region& band, const TimeAxis& view) {
  const std::optional<int> to_start = reach_distance(x, band.first, view);
  const std::optional<int> to_end = reach_distance(x, band.second, view);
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
  const TimeAxis& view = scene.view;
  if (view.span() <= 0.0 || view.width <= 0) {
    return std::nullopt;
  }
  // Maj + press makes a range where the user points: neither line is grabbed or moved.
  if (scene.range_key) {
    return PressDecision{DragMode::NewRange, false};
  }
  // An edge that a line covers is taken before the line: right after "Ajouter" both lines stand
  // on the new range's edges, which can then still be dragged.
  if (scene.selected) {
    if (const std::optional<RangeEdge> edge = edge_in_reach(x, *scene.selected, view)) {
      const double edge_time =
          *edge == RangeEdge::Start ? scene.selected->first : scene.selected->second;
      const auto covers = [&](double line) {
        const std::optional<int> line_column = view.column_in_view(line);
        const std::optional<int> edge_column = view.column_in_view(edge_time);
        return line_column && edge_column && std::abs(*line_column - *edge_column) <= kCoveredEdge;
      };
      if ((!scene.playing && covers(scene.play_offset)) ||
          (scene.marker && covers(*scene.marker))) {
        return PressDecision{DragMode::RangeEdge, false, *edge};
      }
    }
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
bool on_band(int x, const TimeAxis& view, const Region& band) {
  const double vs = std::max(band.first, view.start);
  const double ve = std::min(band.second, view.end);
  if (!(ve > vs)) {
    return false;
  }
  const int x1 = view.clamped_column(vs);
  const int x2 = view.clamped_column(ve);
  return x1 <= x && x < x2;
}

} // namespace

std::optional<std::size_t> band_at(int x, const TimeAxis& view,
                                   std::span<const std::optional<Region>> bands,
                                   std::optional<std::size_t> selected) {
  if (view.span() <= 0.0 || view.width <= 0) {
    return std::nullopt;
  }
  const auto drawn_at_x = [&](std::size_t row) {
    return bands[row] && on_band(x, view, *bands[row]);
  };
  if (selected && *selected < bands.size() && drawn_at_x(*selected)) {
    return selected;
  }
  for (std::size_t row = bands.size(); row-- > 0;) {
    if (drawn_at_x(row)) {
      return row;
    }
  }
  return std::nullopt;
}

Region RangeDrag::band() const {
  return std::minmax(held, moving);
}

std::optional<std::string> released_new_line(const RangeDrag& drag, int x) {
  const std::int64_t held = nearest_millisecond(drag.held);
  const std::int64_t moving = nearest_millisecond(drag.moving);
  const std::int64_t first = std::min(held, moving);
  const std::int64_t last = std::max(held, moving);
  if (std::abs(x - drag.press_x) < kNewRangePixels || first == last) {
    return std::nullopt;
  }
  return make_range_line(format_milliseconds(first), format_milliseconds(last));
}

std::optional<std::string> released_edge_line(const RangeDrag& drag, std::string_view held_text,
                                              std::string_view line) {
  const std::int64_t held = nearest_millisecond(drag.held);
  const std::int64_t moved = nearest_millisecond(drag.moving);
  if (moved == held) {
    return std::nullopt;
  }
  const std::string moved_text = format_milliseconds(moved);
  std::string reshaped = moved < held ? make_range_line(moved_text, held_text)
                                      : make_range_line(held_text, moved_text);
  if (reshaped == line) {
    return std::nullopt;
  }
  return reshaped;
}

} // namespace silences
