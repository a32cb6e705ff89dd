#pragma once

#include "waveform/time_axis.h"

#include <optional>

namespace silences {

// The rules take what the waveform shows at the moment of a pointer event: its view window
// in seconds over its width in pixels, as a time axis.

// Reach of the red playback line and of the orange marker for a press, in pixels, ends
// included.
inline constexpr int kPlaybackReach = 10;
inline constexpr int kMarkerReach = 8;

// A press on the red line that is released before this time and this travel (both strict)
// copies the playback position into the marker.
inline constexpr double kQuickClickSeconds = 0.3;
inline constexpr int kQuickClickPixels = 4;

enum class DragMode { Marker, Playback };

// What a left-button press does: the drag mode it starts and whether the marker jumps to the
// pressed time at once.
struct PressDecision {
  DragMode mode = DragMode::Marker;
  bool move_marker = false;
};

// The press rule for a loaded recording. No value when the view is empty or has no width, in
// which case the press is ignored. A line can be grabbed only where it is drawn, its column
// within [0, width]. While nothing plays, the red line at play_offset (0 included) wins
// within its reach; then the marker within its reach; otherwise the marker moves to the
// pressed time.
std::optional<PressDecision> decide_press(int x, const TimeAxis& view, bool playing,
                                          double play_offset, std::optional<double> marker);

// The quick-click rule for a release that ends a playback drag.
bool is_quick_click(double elapsed_seconds, int moved_pixels);

} // namespace silences
