#include "tests/waveform/canvas_probe.h"
#include "waveform/view_window.h"
#include "waveform/waveform_canvas.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace silences {
namespace {

using Unit = WaveformCanvas::ScrollUnit;
using Window = std::pair<double, double>;

// A widget 1000 pixels wide with a recording of the given length and an attached scrollbar.
class ViewWindow : public ::testing::Test {
protected:
  ViewWindow() {
    canvas.resize(1000, 130);
    canvas.set_scrollbar(&bar);
  }

  void load_seconds(double seconds) {
    auto buffer = std::make_shared<const SampleBuffer>(
        std::vector<float>(static_cast<std::size_t>(seconds * SR), 0.25f));
    canvas.load(buffer, buffer->duration());
  }

  // The recording of 60 s seen through [10, 30].
  void from_10_30_of_60() {
    load_seconds(60.0);
    WaveformCanvasProbe::set_view(canvas, 10.0, 30.0);
  }

  void turn_wheel(int delta, double x = 500.0) { wheel(QPoint(0, delta), Qt::NoModifier, x); }

  void wheel(QPoint angle_delta, Qt::KeyboardModifiers modifiers, double x = 500.0) {
    QWheelEvent event(QPointF(x, 60.0), QPointF(x, 60.0), QPoint(), angle_delta, Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &event);
  }

  Window fractions() const {
    return WaveformCanvasProbe::scrollbar_fractions(canvas).value_or(Window{-1.0, -1.0});
  }

  void expect_window(Window expected, Window actual) {
    EXPECT_NEAR(actual.first, expected.first, 1e-9);
    EXPECT_NEAR(actual.second, expected.second, 1e-9);
  }

  QApplication& app = test::qt_app(); // before any widget
  WaveformCanvas canvas;
  QScrollBar bar{Qt::Horizontal};
};

TEST_F(ViewWindow, NewWidgetLeavesAnAttachedScrollbarAlone) {
  EXPECT_EQ(canvas.get_view(), Window(0.0, 1.0));
  QScrollBar fresh(Qt::Horizontal);
  EXPECT_EQ(bar.maximum(), fresh.maximum());
  EXPECT_EQ(bar.pageStep(), fresh.pageStep());
  EXPECT_EQ(bar.value(), fresh.value());
  EXPECT_FALSE(WaveformCanvasProbe::scrollbar_fractions(canvas));
}

TEST_F(ViewWindow, LoadShowsTheWholeRecordingAndHidesBothLines) {
  load_seconds(30.0);
  canvas.set_marker(3.0);
  canvas.set_cursor(4.0);
  load_seconds(60.0);
  EXPECT_EQ(canvas.get_view(), Window(0.0, 60.0));
  EXPECT_EQ(fractions(), Window(0.0, 1.0));
  EXPECT_EQ(bar.value(), 0);
  EXPECT_EQ(bar.maximum(), 0);
  for (const CanvasItem& item : canvas.items()) {
    EXPECT_TRUE(item.tag.isEmpty());
  }
}

struct Move {
  const char* name;
  std::function<void(WaveformCanvas&)> act;
  Window window;
};

TEST_F(ViewWindow, MovesKeepTheSpanInsideTheTimeline) {
  const std::vector<Move> moves = {
      {"one unit right", [](auto& c) { c.xview_scroll(1, Unit::Units); }, {12, 32}},
      {"one unit left", [](auto& c) { c.xview_scroll(-1, Unit::Units); }, {8, 28}},
      {"one page right", [](auto& c) { c.xview_scroll(1, Unit::Pages); }, {28, 48}},
      {"three pages right", [](auto& c) { c.xview_scroll(3, Unit::Pages); }, {40, 60}},
      {"one page left", [](auto& c) { c.xview_scroll(-1, Unit::Pages); }, {0, 20}},
      {"moveto 0.5", [](auto& c) { c.xview_moveto(0.5); }, {30, 50}},
      {"moveto 0.9", [](auto& c) { c.xview_moveto(0.9); }, {40, 60}},
      {"moveto -0.1", [](auto& c) { c.xview_moveto(-0.1); }, {0, 20}},
      {"scroll_to 45", [](auto& c) { c.scroll_to(45.0); }, {40, 60}},
      {"scroll_to -3", [](auto& c) { c.scroll_to(-3.0); }, {0, 20}},
      {"scroll_to NaN", [](auto& c) { c.scroll_to(std::nan("")); }, {0, 20}},
      {"pan left", [](auto& c) { c.pan(-0.25); }, {5, 25}},
      {"pan right", [](auto& c) { c.pan(0.25); }, {15, 35}},
      {"pan far right", [](auto& c) { c.pan(5.0); }, {40, 60}},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.name);
    from_10_30_of_60();
    move.act(canvas);
    expect_window(move.window, canvas.get_view());
    expect_window({move.window.first / 60.0, move.window.second / 60.0}, fractions());
    EXPECT_EQ(bar.value(), static_cast<int>(move.window.first / 60.0 * 1'000'000 + 0.5));
  }
}

TEST_F(ViewWindow, ScrollbarActionsGoThroughTheProtocol) {
  const int scale = 1'000'000;
  const std::vector<std::pair<QAbstractSlider::SliderAction, Window>> actions = {
      {QAbstractSlider::SliderSingleStepAdd, {12, 32}},
      {QAbstractSlider::SliderSingleStepSub, {8, 28}},
      {QAbstractSlider::SliderPageStepAdd, {28, 48}},
      {QAbstractSlider::SliderPageStepSub, {0, 20}},
      {QAbstractSlider::SliderToMaximum, {40, 60}},
  };
  for (const auto& [action, window] : actions) {
    SCOPED_TRACE(action);
    from_10_30_of_60();
    canvas.xview_moveto(10.0 / 60.0);
    bar.triggerAction(action);
    expect_window(window, canvas.get_view());
    EXPECT_EQ(bar.value(), static_cast<int>(window.first / 60.0 * scale + 0.5));
    EXPECT_EQ(bar.sliderPosition(), bar.value());
    EXPECT_EQ(bar.pageStep(), static_cast<int>(20.0 / 60.0 * scale + 0.5));
  }

  from_10_30_of_60();
  canvas.xview_moveto(10.0 / 60.0);
  bar.setSliderPosition(scale / 2); // a drag of the slider
  expect_window({30, 50}, canvas.get_view());
  EXPECT_EQ(bar.value(), scale / 2);
}

TEST_F(ViewWindow, SliderAtItsRightEndShowsTheEndOfTheRecording) {
  // A span of two thirds: the page step rounds up, so the bar's maximum lies below 1/3.
  load_seconds(60.0);
  WaveformCanvasProbe::set_view(canvas, 0.0, 40.0);
  canvas.xview_moveto(0.0);
  bar.triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(canvas.get_view(), Window(20.0, 60.0));

  canvas.xview_moveto(0.0);
  bar.setSliderPosition(bar.maximum()); // dragged to the right end
  EXPECT_EQ(canvas.get_view(), Window(20.0, 60.0));
  EXPECT_EQ(bar.value(), bar.maximum());
}

TEST_F(ViewWindow, ScrollbarMovesAreIgnoredOnAnEmptyTimeline) {
  canvas.load(std::make_shared<const SampleBuffer>(std::vector<float>{}), 0.0);
  EXPECT_EQ(fractions(), Window(0.0, 1.0));
  const int shown = bar.value();
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  canvas.xview_moveto(0.5);
  canvas.xview_scroll(1, Unit::Units);
  canvas.scroll_to(3.0);
  EXPECT_EQ(canvas.get_view(), Window(0.0, 0.0));
  EXPECT_EQ(bar.value(), shown);
  EXPECT_EQ(bar.sliderPosition(), shown);

  turn_wheel(120);
  EXPECT_EQ(canvas.get_view(), Window(0.0, 0.5));
  EXPECT_EQ(fractions(), Window(0.0, 1.0));
}

TEST_F(ViewWindow, WheelKeepsTheTimeUnderThePointer) {
  from_10_30_of_60();
  turn_wheel(120, 250.0);
  expect_window({11.5, 25.5}, canvas.get_view());
  expect_window({11.5 / 60.0, 25.5 / 60.0}, fractions());

  from_10_30_of_60();
  turn_wheel(-120, 250.0);
  expect_window({8, 36}, canvas.get_view());

  from_10_30_of_60();
  turn_wheel(0, 250.0); // no delta zooms out
  expect_window({8, 36}, canvas.get_view());
}

TEST_F(ViewWindow, WheelZoomStopsAtHalfASecondAndAtTheWholeRecording) {
  load_seconds(60.0);
  double span = 60.0;
  for (int turn = 1; turn <= 16; ++turn) {
    turn_wheel(120);
    span = std::max(0.5, span * 0.7);
    const auto [start, end] = canvas.get_view();
    EXPECT_NEAR(end - start, span, 1e-9) << "turn " << turn;
    EXPECT_GE(start, 0.0);
    EXPECT_LE(end, 60.0 + 1e-9);
    if (turn == 13) {
      EXPECT_NEAR(end - start, 0.581, 0.001);
    }
    if (turn >= 14) {
      EXPECT_EQ(end - start, 0.5);
    }
  }
  for (int turn = 0; turn < 20; ++turn) {
    turn_wheel(-120, 900.0);
  }
  EXPECT_EQ(canvas.get_view(), Window(0.0, 60.0));
}

// A sideways swipe (horizontal delta alone) and Shift with the wheel pan by the pan buttons'
// quarter of the span per notch, earlier for a positive delta; the span stays.
TEST_F(ViewWindow, SidewaysWheelAndShiftWheelPan) {
  struct Case {
    QPoint delta;
    Qt::KeyboardModifiers modifiers;
    Window expected;
  };
  const Case cases[] = {
      {{120, 0}, Qt::NoModifier, {5, 25}},    // left, X11 button 6
      {{-120, 0}, Qt::NoModifier, {15, 35}},  // right, X11 button 7
      {{-240, 0}, Qt::NoModifier, {20, 40}},  // two notches at once
      {{-24, 0}, Qt::NoModifier, {11, 31}},   // a trackpad's small step, pro rata
      {{0, 120}, Qt::ShiftModifier, {5, 25}}, // Shift, wheel turned away from the user
      {{0, -120}, Qt::ShiftModifier, {15, 35}},
      {{-120, 0}, Qt::ShiftModifier, {15, 35}}, // Shift already turned sideways
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.delta.x() << ", " << c.delta.y());
    from_10_30_of_60();
    wheel(c.delta, c.modifiers);
    expect_window(c.expected, canvas.get_view());
    expect_window({c.expected.first / 60.0, c.expected.second / 60.0}, fractions());
  }
  from_10_30_of_60();
  for (int notch = 0; notch < 8; ++notch) {
    wheel({120, 0}, Qt::NoModifier);
  }
  EXPECT_EQ(canvas.get_view(), Window(0.0, 20.0)) << "held at the start";
  // Both deltas at once is a wheel turn with some sideways play: it zooms as before.
  from_10_30_of_60();
  wheel({30, 120}, Qt::NoModifier, 250.0);
  expect_window({11.5, 25.5}, canvas.get_view());
}

TEST_F(ViewWindow, RecordingShorterThanTheZoomFloor) {
  load_seconds(0.3);
  const double duration = 6615 / double(SR);
  turn_wheel(-120);
  EXPECT_EQ(canvas.get_view(), Window(0.0, 0.5));
  expect_window({0.0, 0.5 / duration}, fractions());
  EXPECT_EQ(bar.pageStep(), 1'000'000) << "the bar shows what fits";
  EXPECT_EQ(bar.value(), 0);

  canvas.xview_moveto(0.5);
  canvas.xview_scroll(1, Unit::Pages);
  canvas.pan(0.25);
  EXPECT_EQ(canvas.get_view(), Window(0.0, 0.5));
}

TEST_F(ViewWindow, PivotAnswerIsClampedToTheTimeline) {
  load_seconds(60.0);
  std::vector<std::array<double, 3>> calls;
  double answer = -5.0;
  canvas.set_zoom_pivot_fn([&](double new_span, double start, double end) {
    calls.push_back({new_span, start, end});
    return answer;
  });
  turn_wheel(120, 10.0);
  EXPECT_EQ(canvas.get_view(), Window(0.0, 42.0));
  answer = 1000.0;
  turn_wheel(120, 10.0);
  expect_window({60.0 - 29.4, 60.0}, canvas.get_view());
  answer = std::nan("");
  turn_wheel(-120, 10.0);
  expect_window({0.0, 29.4 * 1.4}, canvas.get_view());
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], (std::array<double, 3>{42.0, 0.0, 60.0}));
  EXPECT_NEAR(calls[1][0], 29.4, 1e-9);
  EXPECT_EQ(calls[1][1], 0.0);
  EXPECT_EQ(calls[1][2], 42.0);
}

TEST_F(ViewWindow, EmptyWidgetIgnoresTheWheelAndPansToZero) {
  turn_wheel(120);
  wheel({120, 0}, Qt::NoModifier);
  wheel({0, 120}, Qt::ShiftModifier);
  EXPECT_EQ(canvas.get_view(), Window(0.0, 1.0));
  EXPECT_FALSE(WaveformCanvasProbe::scrollbar_fractions(canvas));
  canvas.pan(0.25);
  EXPECT_EQ(canvas.get_view(), Window(0.0, 1.0));
  EXPECT_EQ(fractions(), Window(0.0, 1.0));
}

TEST_F(ViewWindow, ClearKeepsTheWindowAndForgetsTheRecording) {
  from_10_30_of_60();
  canvas.clear();
  EXPECT_EQ(canvas.get_view(), Window(10.0, 30.0));
  EXPECT_EQ(fractions(), Window(0.0, 1.0));
  EXPECT_EQ(canvas.items().back().kind, CanvasItem::Kind::Text);
  canvas.xview_moveto(0.5);
  EXPECT_EQ(canvas.get_view(), Window(10.0, 30.0));
  canvas.pan(0.25);
  EXPECT_EQ(canvas.get_view(), Window(0.0, 20.0));
}

TEST_F(ViewWindow, RegionsSurviveLoadButNotClear) {
  const auto bands = [&] {
    int count = 0;
    for (const CanvasItem& item : canvas.items()) {
      count += item.color == WaveformCanvas::SILENCE;
    }
    return count;
  };
  canvas.set_silences({{1.0, 2.0}, {3.0, 4.0}});
  EXPECT_EQ(bands(), 0) << "nothing loaded yet";
  load_seconds(10.0);
  EXPECT_EQ(bands(), 2) << "regions handed over while decoding";
  canvas.clear();
  load_seconds(10.0);
  EXPECT_EQ(bands(), 0) << "regions set before clear";
}

TEST_F(ViewWindow, SelectedBandLiesOverTheBandsAndUnderTheColumnsUntilClear) {
  const auto index_of = [&](const QColor& color) {
    const auto& items = canvas.items();
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](const CanvasItem& item) { return item.color == color; });
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
  };
  load_seconds(10.0);
  canvas.set_silences({{1.0, 2.0}, {3.0, 4.0}});
  canvas.set_selected_silence(Region{3.0, 4.0});
  const int selected = index_of(WaveformCanvas::SILENCE_SELECTED);
  ASSERT_GE(selected, 0);
  EXPECT_LT(index_of(WaveformCanvas::SILENCE), selected);
  EXPECT_LT(selected, index_of(WaveformCanvas::WAVE));
  EXPECT_EQ(canvas.items()[selected].x1, 300);
  EXPECT_EQ(canvas.items()[selected].x2, 400);
  canvas.set_selected_silence(std::nullopt);
  EXPECT_EQ(index_of(WaveformCanvas::SILENCE_SELECTED), -1);
  canvas.set_selected_silence(Region{1.0, 2.0});
  canvas.clear();
  load_seconds(10.0);
  EXPECT_EQ(index_of(WaveformCanvas::SILENCE_SELECTED), -1);
}

TEST_F(ViewWindow, ProvisionalBandLiesOverTheSelectedBandUntilClear) {
  const auto index_of = [&](const QColor& color) {
    const auto& items = canvas.items();
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](const CanvasItem& item) { return item.color == color; });
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
  };
  load_seconds(10.0);
  canvas.set_silences({{1.0, 2.0}});
  canvas.set_selected_silence(Region{1.0, 2.0});
  canvas.set_provisional_silence(Region{1.5, 6.25});
  const int provisional = index_of(WaveformCanvas::SILENCE_PROVISIONAL);
  ASSERT_GE(provisional, 0);
  EXPECT_LT(index_of(WaveformCanvas::SILENCE_SELECTED), provisional);
  EXPECT_LT(provisional, index_of(WaveformCanvas::WAVE));
  EXPECT_EQ(canvas.items()[provisional].x1, 150);
  EXPECT_EQ(canvas.items()[provisional].x2, 625);
  canvas.set_provisional_silence(std::nullopt);
  EXPECT_EQ(index_of(WaveformCanvas::SILENCE_PROVISIONAL), -1);
  canvas.set_provisional_silence(Region{1.0, 2.0});
  canvas.clear();
  load_seconds(10.0);
  EXPECT_EQ(index_of(WaveformCanvas::SILENCE_PROVISIONAL), -1);
}

TEST(RangeFitView, TwentyPercentEachSideInsideTheTimeline) {
  struct {
    double start, end, duration;
    Window view;
  } const cases[] = {
      {10.0, 20.0, 60.0, {8.0, 22.0}},  // 2 s of margin each side
      {1.0, 11.0, 60.0, {0.0, 14.0}},   // held at the start, the span kept
      {50.0, 59.0, 60.0, {47.4, 60.0}}, // held at the end
      {5.0, 5.1, 60.0, {4.8, 5.3}},     // the zoom floor, about the middle
      {0.0, 50.0, 60.0, {0.0, 60.0}},   // longer than the recording: all of it
      {0.0, 0.2, 0.3, {0.0, 0.5}},      // a recording shorter than the floor
  };
  for (const auto& c : cases) {
    const Window view = range_fit_view(c.start, c.end, c.duration);
    EXPECT_NEAR(view.first, c.view.first, 1e-9) << c.start;
    EXPECT_NEAR(view.second, c.view.second, 1e-9) << c.start;
  }
}

TEST_F(ViewWindow, SetViewHoldsTheWindowInsideTheTimeline) {
  canvas.set_view(2.0, 4.0);
  EXPECT_EQ(canvas.get_view(), Window(0.0, 1.0)) << "nothing loaded";
  load_seconds(60.0);
  canvas.set_view(8.0, 22.0);
  expect_window({8.0, 22.0}, canvas.get_view());
  expect_window({8.0 / 60.0, 22.0 / 60.0}, fractions());
  canvas.set_view(55.0, 65.0);
  expect_window({50.0, 60.0}, canvas.get_view());
  canvas.set_view(5.0, 5.1);
  expect_window({5.0, 5.5}, canvas.get_view());
  canvas.set_view(-10.0, 100.0);
  expect_window({0.0, 60.0}, canvas.get_view());
}

TEST_F(ViewWindow, UnusableLoadsGiveAnEmptyTimeline) {
  const auto buffer = std::make_shared<const SampleBuffer>(std::vector<float>(100, 0.0f));
  for (const double duration : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    canvas.load(buffer, duration);
    EXPECT_EQ(canvas.get_view(), Window(0.0, 0.0));
    EXPECT_EQ(fractions(), Window(0.0, 1.0));
  }
  canvas.load(nullptr, 5.0);
  EXPECT_EQ(canvas.get_view(), Window(0.0, 0.0));
  EXPECT_EQ(canvas.items().back().kind, CanvasItem::Kind::Text) << "placeholder";
}

} // namespace
} // namespace silences
