#include "waveform/time_axis.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace silences {
namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();

struct ColumnCase {
  const char* name;
  TimeAxis axis;
  double t;
  double column;              // the truncated column
  std::optional<int> in_view; // where a line at t is drawn and grabbed
  int clamped;                // the column held in [0, width]
};

TEST(TimeAxis, TimeToColumnTruncatesTowardZero) {
  const TimeAxis one_per_pixel{10.0, 30.0, 20}; // one second per pixel
  const TimeAxis hundred_per_second{0.0, 10.0, 1000};
  const TimeAxis hour{0.0, 3600.0, 1920};
  const ColumnCase cases[] = {
      {"left edge", one_per_pixel, 10.0, 0, 0, 0},
      {"middle", one_per_pixel, 20.0, 10, 10, 10},
      {"right edge, included", one_per_pixel, 30.0, 20, 20, 20},
      {"half a pixel before the start truncates to 0", one_per_pixel, 9.5, -0.0, 0, 0},
      {"a pixel and a half before the start", one_per_pixel, 8.5, -1, std::nullopt, 0},
      {"half a pixel past the end stays at the width", one_per_pixel, 30.5, 20, 20, 20},
      {"a pixel and a half past the end", one_per_pixel, 31.5, 21, std::nullopt, 20},
      {"fractions truncated", hundred_per_second, 2.509, 250, 250, 250},
      {"just before 0", hundred_per_second, -0.005, -0.0, 0, 0},
      {"over a pixel before 0", hundred_per_second, -0.015, -1, std::nullopt, 0},
      {"end of an hour", hour, 3600.0, 1920, 1920, 1920},
      {"half an hour", hour, 1800.0, 960, 960, 960},
      {"a far-off time does not overflow", hour, 1e300, 1e300 / 3600 * 1920, std::nullopt, 1920},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(c.axis.column(c.t), c.column);
    EXPECT_EQ(c.axis.column_in_view(c.t), c.in_view);
    EXPECT_EQ(c.axis.clamped_column(c.t), c.clamped);
  }
}

TEST(TimeAxis, NoColumnIsInViewForANanTimeOrAnEmptySpan) {
  const TimeAxis axes[] = {{10.0, 30.0, 20}, {3.0, 3.0, 20}, {3.0, 2.0, 20}, {kNan, 2.0, 20}};
  for (const TimeAxis& axis : axes) {
    SCOPED_TRACE(::testing::Message() << axis.start << " to " << axis.end);
    EXPECT_FALSE(axis.column_in_view(kNan));
    EXPECT_EQ(axis.clamped_column(kNan), 0);
  }
  EXPECT_FALSE((TimeAxis{3.0, 3.0, 20}.column_in_view(3.0)));
  EXPECT_FALSE((TimeAxis{3.0, 2.0, 20}.column_in_view(2.5)));
}

struct TimeCase {
  const char* name;
  TimeAxis axis;
  int x;
  double duration;
  double t;
};

TEST(TimeAxis, ColumnToTimeIsHeldWithinTheRecording) {
  const TimeAxis view{8.0, 24.0, 800}; // 50 px per second
  const TimeCase cases[] = {
      {"left edge", view, 0, 60.0, 8.0},
      {"inside", view, 200, 60.0, 12.0},
      {"right edge", view, 800, 60.0, 24.0},
      {"a drag left of the area", view, -100, 60.0, 6.0},
      {"held at 0", view, -5000, 60.0, 0.0},
      {"a drag right of the area", view, 1000, 60.0, 28.0},
      {"held at the duration", view, 5000, 60.0, 60.0},
      {"no width", TimeAxis{8.0, 24.0, 0}, 300, 60.0, 0.0},
      {"negative width", TimeAxis{8.0, 24.0, -4}, 300, 60.0, 0.0},
      {"a fractional division", TimeAxis{0.0, 1.0, 3}, 1, 60.0, 1.0 / 3.0},
      {"a negative duration holds at 0", view, 200, -1.0, 0.0},
      {"a view past a short recording", TimeAxis{0.0, 0.5, 500}, 400, 0.3, 0.3},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(c.axis.time_at(c.x, c.duration), c.t);
  }
}

TEST(TimeAxis, PlacesAreNotRoundedNorHeld) {
  const TimeAxis view{8.0, 24.0, 800};
  EXPECT_DOUBLE_EQ(view.place(12.01), 200.5);
  EXPECT_DOUBLE_EQ(view.place(6.0), -100.0);
  EXPECT_DOUBLE_EQ(view.time_of_place(200.5), 12.01);
  EXPECT_DOUBLE_EQ(view.time_of_place(5000.0), 108.0);
  EXPECT_DOUBLE_EQ(view.time_of_place(-1000.0), -12.0);
}

} // namespace
} // namespace silences
