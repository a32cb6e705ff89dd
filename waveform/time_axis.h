#pragma once

#include <optional>

namespace silences {

// The one mapping between times and the pixel columns of an area that shows the seconds
// [start, end] over `width` pixels. The waveform's drawing, the pointer's hit tests, the
// loading preview and the time ruler all place times through it, so that a line is drawn,
// grabbed and labelled at the same column. A plain value: any thread, no failure.
struct TimeAxis {
  double start = 0.0;
  double end = 0.0;
  int width = 0;

  double span() const { return end - start; }

  // Where t falls on the area in pixels, not rounded: (t - start) / span * width.
  double place(double t) const;
  // The time at an unrounded place x: start + x / width * span, not held anywhere.
  double time_of_place(double x) const;

  // Time to column: the place truncated toward zero. Kept as a double, so that far-off times
  // cannot overflow.
  double column(double t) const;

  // The column of t when it lies in [0, width], both ends included: where a line at t is
  // drawn and can be grabbed. No value otherwise, also for a NaN time and a span that is not
  // positive.
  std::optional<int> column_in_view(double t) const;

  // The column of t held in [0, width], for the ends of a band already clipped to the view;
  // 0 for a NaN column.
  int clamped_column(double t) const;

  // Column to time, the pointer's rule: the time of place x, with x / width a fractional
  // division, then held in [0, duration]. 0.0 when the width is 0 or less.
  double time_at(int x, double duration) const;

  bool operator==(const TimeAxis&) const = default;
};

} // namespace silences
