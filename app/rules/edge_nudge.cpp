#include "app/rules/edge_nudge.h"

#include "ranges/time_text.h"

#include <algorithm>
#include <cmath>

namespace silences {

std::optional<std::string> nudged_line(const RangeList& lines, std::size_t row, RangeEdge edge,
                                       std::int64_t step_ms, double act_duration) {
  const std::optional<Region>& region = lines.region(row);
  const auto texts = split_range_line(lines.line(row));
  if (!region || !texts || step_ms == 0) {
    return std::nullopt;
  }
  const std::int64_t start = nearest_millisecond(region->first);
  const std::int64_t end = nearest_millisecond(region->second);
  if (start >= end) {
    return std::nullopt;
  }
  // How far the edge may go on each side: the other edge, the act's bounds, and the nearest
  // range beyond it (one that already overlaps this one does not hold it back).
  std::int64_t lowest = 0;
  std::int64_t highest = static_cast<std::int64_t>(std::floor(act_duration * 1000.0));
  for (std::size_t other = 0; other < lines.size(); ++other) {
    const std::optional<Region>& neighbour = lines.region(other);
    if (other == row || !neighbour) {
      continue;
    }
    const std::int64_t neighbour_start = nearest_millisecond(neighbour->first);
    const std::int64_t neighbour_end = nearest_millisecond(neighbour->second);
    if (edge == RangeEdge::Start && neighbour_end <= start) {
      lowest = std::max(lowest, neighbour_end);
    } else if (edge == RangeEdge::End && neighbour_start >= end) {
      highest = std::min(highest, neighbour_start);
    }
  }
  if (edge == RangeEdge::Start) {
    highest = end - 1;
  } else {
    lowest = start + 1;
  }
  const std::int64_t from = edge == RangeEdge::Start ? start : end;
  // A step never moves the edge backwards, even where it already lies beyond a bound.
  const std::int64_t to = step_ms > 0 ? std::max(from, std::min(from + step_ms, highest))
                                      : std::min(from, std::max(from + step_ms, lowest));
  if (to == from) {
    return std::nullopt;
  }
  return edge == RangeEdge::Start ? make_range_line(format_milliseconds(to), texts->second)
                                  : make_range_line(texts->first, format_milliseconds(to));
}

} // namespace silences
