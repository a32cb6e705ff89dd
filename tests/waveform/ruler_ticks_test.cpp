#include "ranges/time_text.h"
#include "waveform/ruler_ticks.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace silences {
namespace {

constexpr std::int64_t S = 1000;
constexpr std::int64_t MIN = 60 * S;
constexpr std::int64_t H = 60 * MIN;

struct StepCase {
  double span;
  std::int64_t at_400;
  std::int64_t at_1920;
};

TEST(RulerStep, IsTheSmallestThatKeepsLabelsApart) {
  const StepCase cases[] = {
      {0.05, 10, 5},  // a recording of 50 ms, shown whole
      {0.5, 100, 50}, // the wheel's floor
      {1.0, 200, 50},
      {10.0, 2 * S, 500},
      {60.0, 15 * S, 5 * S},
      {600.0, 2 * MIN, 30 * S},
      {3600.0, 15 * MIN, 5 * MIN}, // a whole act of an hour
      {3 * 3600.0, H, 10 * MIN},   // three hours
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.span << " s");
    EXPECT_EQ(ruler_step_ms(c.span, 400), c.at_400);
    EXPECT_EQ(ruler_step_ms(c.span, 1920), c.at_1920);
  }
}

TEST(RulerStep, WholeHoursPastTheLastStepAndNoneForAnUnusableAxis) {
  EXPECT_EQ(ruler_step_ms(10 * 3600.0, 400), 2 * H); // an hour would be 40 px
  EXPECT_EQ(ruler_step_ms(3600.0, 20), 4 * H);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double span : {0.0, -1.0, nan, inf, 1e300}) {
    EXPECT_EQ(ruler_step_ms(span, 400), 0) << span;
  }
  EXPECT_EQ(ruler_step_ms(10.0, 0), 0);
  EXPECT_EQ(ruler_step_ms(10.0, -5), 0);
}

// The spans the wheel passes through from a whole act of three hours down to 50 ms, at each
// width, with views that start off the steps; and views whose labels fall exactly 80 px
// apart, on whole columns that the arithmetic can miss by a hair.
std::vector<TimeAxis> zoom_axes() {
  std::vector<TimeAxis> axes = {{0.0, 0.05, 400}, {0.0, 600.0, 400}, {0.0, 1.0, 800},
                                {0.0, 10.0, 400}, {0.0, 3.0, 2400},  {7.0, 13.0, 960}};
  for (const int width : {400, 1000, 1264, 1920}) {
    for (double span = 3 * 3600.0; span >= 0.05; span *= 0.7) {
      for (const double start : {0.0, 0.3337, 61.25, 1799.9999}) {
        axes.push_back({start, start + span, width});
      }
    }
  }
  return axes;
}

TEST(RulerTicks, LabelsReadTheirTimeAtTheirColumnAndStandApart) {
  for (const TimeAxis& axis : zoom_axes()) {
    SCOPED_TRACE(::testing::Message()
                 << axis.start << " to " << axis.end << " on " << axis.width << " px");
    const std::vector<RulerTick> ticks = ruler_ticks(axis);
    const std::int64_t step = ruler_step_ms(axis.span(), axis.width);
    ASSERT_FALSE(ticks.empty());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      const RulerTick& tick = ticks[i];
      EXPECT_EQ(tick.label.toStdString(), format_time(tick.seconds));
      EXPECT_EQ(axis.column_in_view(tick.seconds), tick.x);
      // The label reads the round multiple of the step that the tick marks.
      const auto ms = std::llround(parse_time(tick.label.toStdString()) * 1000);
      EXPECT_EQ(ms % step, 0) << tick.label.toStdString();
      EXPECT_NEAR(tick.seconds * 1000, static_cast<double>(ms), 1e-6);
      if (i > 0) {
        EXPECT_GT(tick.seconds, ticks[i - 1].seconds);
        EXPECT_GE(tick.x - ticks[i - 1].x, RULER_LABEL_GAP);
      }
    }
    // No multiple of the step in view is left out at either end.
    EXPECT_LT(ticks.front().seconds - axis.start, step / 1000.0);
    EXPECT_LT(axis.end - ticks.back().seconds, step / 1000.0);
  }
}

TEST(RulerTicks, MillisecondsStoredShortAreLabelledAsTheirRoundTime) {
  // 1.005 is stored a little below and would read 0:01:004.
  const std::vector<RulerTick> ticks = ruler_ticks({1.0, 1.02, 400});
  std::vector<QString> labels;
  for (const RulerTick& tick : ticks) {
    labels.push_back(tick.label);
  }
  EXPECT_EQ(labels,
            (std::vector<QString>{"0:01:000", "0:01:005", "0:01:010", "0:01:015", "0:01:020"}));
  EXPECT_EQ(ticks.front().x, 0);
  EXPECT_EQ(ticks.back().x, 400);
}

TEST(RulerTicks, MinorTicksFallBetweenTheLabels) {
  struct {
    TimeAxis axis;
    std::size_t between; // minor ticks between two labels
  } const cases[] = {
      {{0.0, 10.0, 1000}, 9},   // 1 s labels, 100 ms ticks
      {{0.0, 3600.0, 1920}, 9}, // 5 min labels, 30 s ticks
      {{0.0, 60.0, 400}, 2},    // 15 s labels, 5 s ticks
      {{0.0, 0.004, 400}, 0},   // 1 ms labels: no smaller step
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.axis.end << " s on " << c.axis.width << " px");
    const std::vector<RulerTick> ticks = ruler_ticks(c.axis);
    const std::vector<int> minor = ruler_minor_columns(c.axis);
    ASSERT_GE(ticks.size(), 2u);
    std::size_t between = 0;
    for (std::size_t i = 0; i < minor.size(); ++i) {
      if (i > 0) {
        EXPECT_GT(minor[i], minor[i - 1]);
      }
      for (const RulerTick& tick : ticks) {
        EXPECT_NE(minor[i], tick.x);
      }
      between += minor[i] > ticks[0].x && minor[i] < ticks[1].x;
    }
    EXPECT_EQ(between, c.between);
  }
}

TEST(RulerTicks, NoneForAnUnusableAxis) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TimeAxis axes[] = {{0.0, 0.0, 400},  {5.0, 2.0, 400},   {0.0, 10.0, 0},
                           {nan, 10.0, 400}, {0.0, 1e300, 400}, {1e300, 1e300 * 1.5, 400}};
  for (const TimeAxis& axis : axes) {
    EXPECT_TRUE(ruler_ticks(axis).empty()) << axis.start << " to " << axis.end;
    EXPECT_TRUE(ruler_minor_columns(axis).empty()) << axis.start << " to " << axis.end;
  }
}

} // namespace
} // namespace silences
