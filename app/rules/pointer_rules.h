#pragma once

#include "ranges/range_lines.h"
#include "waveform/time_axis.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace silences {

// The rules take what the waveform shows at the moment of a pointer event: its view window
// in seconds over its width in pixels, as a time axis. A line can be grabbed only where it is
// drawn, its column within [0, width].

// Reach of the red playback line, of the orange marker and of the selected range's edges for
// a press, in pixels, ends included. They are tested in this order, so a line wins over an
// edge that lies as close.
inline constexpr int kPlaybackReach = 10;
inline constexpr int kMarkerReach = 8;
inline constexpr int kEdgeReach = 6;
// A line this close to an edge of the selected range (in pixels, ends included) covers it:
// within the edge's reach a press then takes the edge rather than the line.
inline constexpr int kCoveredEdge = 1;

// A press on the red line that is released before this time and this travel (both strict)
// copies the playback position into the marker.
inline constexpr double kQuickClickSeconds = 0.3;
inline constexpr int kQuickClickPixels = 4;

// A Maj + press released less than this far from where it began (strict) is a click, which
// adds no range.
inline constexpr int kNewRangePixels = 3;

// Marker and Playback move their line; NewRange draws a range from the pressed time (Maj +
// press); RangeEdge moves one edge of the selected range.
enum class DragMode { Marker, Playback, NewRange, RangeEdge };

enum class RangeEdge { Start, End };

// What a left-button press does: the drag mode it starts, whether the marker jumps to the
// pressed time at once, and for RangeEdge the edge taken.
struct PressDecision {
  DragMode mode = DragMode::Marker;
  bool move_marker = false;
  RangeEdge edge = RangeEdge::Start;
};

// What a press meets on the waveform.
struct PressScene {
  TimeAxis view;
  bool playing = false;
  double play_offset = 0.0;
  std::optional<double> marker;
  std::optional<Region> selected; // the band of the selected line, when it reads
  bool range_key = false;         // Maj held at the press
};

// The press rule for a loaded recording. No value when the view is empty or has no width, in
// which case the press is ignored. With Maj held the press starts a new range, whatever lies
// under it. Otherwise an edge of the selected band within its reach that the marker or the
// red line (while nothing plays) covers is taken; then, while nothing plays, the red line at
// play_offset (0 included) wins within its reach; then the marker within its reach; then an edge of
// the selected band within its reach, the nearer one when both are (the end on a tie); otherwise
// the marker moves to the pressed time.
std::optional<PressDecision> decide_press(int x, const PressScene& scene);

// The quick-click rule for a release that ends a playback drag.
bool is_quick_click(double elapsed_seconds, int moved_pixels);

// The row whose band is drawn at column x, the bands given one per row of the range list (no
// value for a line that does not read); no value when x lies in none. A band covers the
// columns from its clipped start column up to, not including, its clipped end column, as it is
// drawn. The selected row's band, drawn over the others, wins; then the later of two
// overlapping bands, drawn over the earlier.
std::optional<std::size_t> band_at(int x, const TimeAxis& view,
                                   std::span<const std::optional<Region>> bands,
                                   std::optional<std::size_t> selected);

// A range that a drag makes or reshapes: one end held where it is, the other under the
// pointer. Either may be the earlier, so an edge dragged past the other one swaps their roles.
struct RangeDrag {
  double held = 0.0;   // the pressed time of a new range, or the edge that is not dragged
  double moving = 0.0; // the time under the pointer, or the dragged edge until the first motion
  int press_x = 0;
  Region band() const;
};

// The line that the release of a new-range drag at column x adds, each end the time of the
// drag rounded to the nearest millisecond: none for a click (less than kNewRangePixels of
// travel) or when both ends round to the same millisecond.
std::optional<std::string> released_new_line(const RangeDrag& drag, int x);

// The line that takes the place of `line` at the release of an edge drag. The edge that was
// not dragged keeps its text, `held_text` (of time drag.held); the dragged one is the time
// under the pointer rounded to the nearest millisecond; either may come first. None when the
// line would not change or when the two ends round to the same millisecond.
std::optional<std::string> released_edge_line(const RangeDrag& drag, std::string_view held_text,
                                              std::string_view line);

} // namespace silences
