#include "waveform/ruler_ticks.h"

#include "ranges/time_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace silences {

namespace {

constexpr std::int64_t SECOND = 1000;
constexpr std::int64_t MINUTE = 60 * SECOND;
constexpr std::int64_t HOUR = 60 * MINUTE;

// The steps, in milliseconds, from the smallest.
constexpr std::array<std::int64_t, 22> STEPS = {
    1,          2,          5,           10,          20,          50,          100,         200,
    500,        SECOND,     2 * SECOND,  5 * SECOND,  10 * SECOND, 15 * SECOND, 30 * SECOND, MINUTE,
    2 * MINUTE, 5 * MINUTE, 10 * MINUTE, 15 * MINUTE, 30 * MINUTE, HOUR};

bool usable(double span, int width) {
  return std::isfinite(span) && span > 0.0 && width >= 1;
}

// Pixels between two ticks `step` milliseconds apart.
double gap(std::int64_t step, double span, int width) {
  return TimeAxis{0.0, span, width}.place(static_cast<double>(step) / SECOND);
}

// Below this fraction of a pixel under a whole column, a tick's column is a rounding of its
// exact place on it.
constexpr double COLUMN_ROUNDING = 1e-6;

// The time of the tick at `ms` milliseconds: ms / 1000, moved up by the little that keeps it
// from falling a hair short of what it marks, which the truncations would make a whole unit
// less. Short of its millisecond, format_time would label it one less (1.005 is stored a
// little below); short of its column (0.6 s at 800 px per second computes as column
// 479.99999999999994), two labels one step apart could stand a pixel closer than the step.
double tick_seconds(std::int64_t ms, const TimeAxis& axis) {
  double seconds = static_cast<double>(ms) / SECOND;
  const double place = axis.place(seconds);
  const double column = std::round(place);
  const double up = std::numeric_limits<double>::infinity();
  if (column > place && column - place < COLUMN_ROUNDING) {
    seconds = std::max(seconds, axis.time_of_place(column));
    for (int i = 0; i < 16 && axis.column(seconds) < column; ++i) {
      seconds = std::nextafter(seconds, up);
    }
  }
  for (int i = 0; i < 16 && std::llround(parse_time(format_time(seconds)) * SECOND) < ms; ++i) {
    seconds = std::nextafter(seconds, up);
  }
  return seconds;
}

// Calls visit(ms) for the multiples of `step` milliseconds from the axis's start (0 at the
// earliest) to its end. The count is that of the ticks that fit the width; times too far off
// for milliseconds in 64 bits have none.
template <typename Visit>
void for_each_multiple(const TimeAxis& axis, std::int64_t step, Visit visit) {
  const double first = std::ceil(std::max(axis.start, 0.0) * SECOND / step);
  const double last = std::floor(axis.end * SECOND / step);
  if (!(last * static_cast<double>(step) < 9.0e18)) {
    return;
  }
  for (double k = first; k <= last; ++k) {
    visit(static_cast<std::int64_t>(k) * step);
  }
}

} // namespace

std::int64_t ruler_step_ms(double span, int width) {
  if (!usable(span, width)) {
    return 0;
  }
  for (const std::int64_t step : STEPS) {
    if (gap(step, span, width) >= RULER_LABEL_GAP) {
      return step;
    }
  }
  const double hours = std::ceil(RULER_LABEL_GAP * span / width / 3600.0);
  return hours < 1.0e12 ? HOUR * static_cast<std::int64_t>(hours) : 0;
}

std::vector<RulerTick> ruler_ticks(const TimeAxis& axis) {
  std::vector<RulerTick> ticks;
  const std::int64_t step = ruler_step_ms(axis.span(), axis.width);
  if (step == 0) {
    return ticks;
  }
  for_each_multiple(axis, step, [&](std::int64_t ms) {
    const double seconds = tick_seconds(ms, axis);
    if (const std::optional<int> x = axis.column_in_view(seconds)) {
      ticks.push_back({*x, seconds, QString::fromStdString(format_time(seconds))});
    }
  });
  return ticks;
}

std::vector<int> ruler_minor_columns(const TimeAxis& axis) {
  std::vector<int> columns;
  const std::int64_t step = ruler_step_ms(axis.span(), axis.width);
  if (step == 0) {
    return columns;
  }
  for (const std::int64_t minor : STEPS) {
    if (minor >= step) {
      break;
    }
    if (step % minor == 0 && gap(minor, axis.span(), axis.width) >= RULER_MINOR_GAP) {
      for_each_multiple(axis, minor, [&](std::int64_t ms) {
        const std::optional<int> x = axis.column_in_view(static_cast<double>(ms) / SECOND);
        if (x && ms % step != 0) {
          columns.push_back(*x);
        }
      });
      break;
    }
  }
  return columns;
}

} // namespace silences
