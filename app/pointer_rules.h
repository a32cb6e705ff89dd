#pragma once

#include <optional>

namespace silences {

// What the waveform shows at the moment of a pointer event: its view window in seconds and
// its width in pixels.
struct WaveView {
  double start = 0.0;
  double end = 0.0;
  int width = 0;
};

// Reach of the red playback line and of the orange marker for a press, in pixels, ends
// included.
inline constexpr int kPlaybackReach = 10;
inline constexpr int kMarkerReach = 8;

// A press on the red line that is released before this time and this travel (both strict)
// copies the playback position into the marker.
inline constexpr double kQuickClickSeconds = 0.3;
inline constexpr int kQuickClickPixels = 4;

// The column at which a line for time t is drawn: (t - start) / (end - start) * width,
// truncated toward zero. Kept as a double so that far-off times cannot overflow.
double column_of_time(double t, const WaveView& view);

// True when a line at time t stands between column 0 and the width, both included, and can
// therefore be grabbed.
bool column_in_view(double t, const WaveView& view);

// Time under pointer column x: start + x / width * (end - start), held within 0..duration.
// A width of 0 or less maps every column to 0.0.
double waveform_x_to_time(int x, const WaveView& view, double duration);

enum class DragMode { Marker, Playback };

// What a left-button press does: the drag mode it starts and whether the marker jumps to the
// pressed time at once.
struct PressDecision {
  DragMode mode = DragMode::Marker;
  bool move_marker = false;
};

// The press rule for a loaded recording. No value when the view is empty or has no width, in
// which case the press is ignored. While nothing plays, the red line at play_offset (0
// included) wins within its reach; then the marker within its reach; otherwise the marker
// moves to the pressed time.
std::optional<PressDecision> decide_press(int x, const WaveView& view, bool playing,
                                          double play_offset, std::optional<double> marker);

// The quick-click rule for a release that ends a playback drag.
bool is_quick_click(double elapsed_seconds, int moved_pixels);

} // namespace silences
