#pragma once

#include "waveform/time_axis.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace silences {

// The ticks of the time ruler over a time axis, computed without a widget. Any thread; no
// failure: an axis without a positive finite span or without width has no ticks.

// A labelled tick: its column by the time axis, its time, and the time text of that time.
struct RulerTick {
  int x;
  double seconds;
  QString label;
  bool operator==(const RulerTick&) const = default;
};

inline constexpr int RULER_LABEL_GAP = 80; // least distance between two labels, in pixels
inline constexpr int RULER_MINOR_GAP = 10; // least distance between two minor ticks

// The labels' step in milliseconds: the smallest of 1, 2, 5 x 10^k ms up to 10 s, then 15 s,
// 30 s, 1, 2, 5, 10, 15, 30 min and 1 h that puts labels RULER_LABEL_GAP pixels or more apart
// over `span` seconds on `width` pixels. Past the hour, the smallest whole number of hours
// that does. 0 when the span is not positive and finite or the width is below 1.
std::int64_t ruler_step_ms(double span, int width);

// The labelled ticks of the axis, at the multiples of its step that lie in view (column in
// [0, width]), in increasing order. A tick's time is its multiple of the step, moved up by
// the few units in the last place that keep the truncations of format_time and of the axis
// from reading it a millisecond or a column short: its label reads the round time it marks,
// and labels one step apart stand RULER_LABEL_GAP columns apart or more.
std::vector<RulerTick> ruler_ticks(const TimeAxis& axis);

// The columns of the minor ticks between the labels: the multiples, labels left out, of the
// smallest step of the same list that divides the labels' step and puts ticks RULER_MINOR_GAP
// pixels or more apart; none when no such step is smaller than the labels' step.
std::vector<int> ruler_minor_columns(const TimeAxis& axis);

} // namespace silences
