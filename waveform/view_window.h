#pragma once

#include <utility>

namespace silences {

// Arithmetic of the waveform's view window over a timeline of a given duration, in seconds.

inline constexpr double MIN_VIEW_SPAN = 0.5;  // the wheel never zooms in further
inline constexpr double ZOOM_IN_FACTOR = 0.7; // wheel turned away from the user
inline constexpr double ZOOM_OUT_FACTOR = 1.4;
inline constexpr double UNIT_STEP = 0.1;        // of the span, per scrollbar arrow step
inline constexpr double PAGE_STEP = 0.9;        // of the span, per click in the scrollbar's trough
inline constexpr double PAN_STEP = 0.25;        // of the span, per pan button press or wheel notch
inline constexpr int WHEEL_NOTCH = 120;         // wheel delta of one notch, in eighths of a degree
inline constexpr double RANGE_FIT_MARGIN = 0.2; // of a range's length, each side, when fitted

// The start of a window of `span` seconds asked to begin at `start`, kept in
// [0, duration - span]; 0 wins when the span is longer than the duration. A NaN start (a
// caller's undefined time) gives 0.
double clamp_view_start(double start, double duration, double span);

// The span after one wheel step: 0.7 times the old span for a delta above 0, else 1.4 times,
// at most the duration and at least 0.5 s (the floor winning on recordings shorter than that).
double zoomed_span(double old_span, double duration, int delta);

// The pan fraction of a sideways wheel delta: PAN_STEP per notch, towards earlier times for a
// positive delta (left, or a wheel turned away from the user), pro rata for the small deltas
// of a trackpad.
double wheel_pan_fraction(int delta);

// The start that keeps the time under the pointer at its pixel when the span changes; the
// pointer is taken at the middle of an area of no width.
double pointer_anchored_start(double view_start, double old_span, double new_span, double pointer_x,
                              int width);

// The view window that fits the range start..end with RANGE_FIT_MARGIN of its length on each
// side, about the range's middle: at most the duration and at least MIN_VIEW_SPAN (the floor
// winning on recordings shorter than that), held inside the timeline as every move is.
std::pair<double, double> range_fit_view(double start, double end, double duration);

} // namespace silences
