#include "app/gui.h"
#include "app/window/emoji_font.h"
#include "app_test_support.h"
#include "waveform/canvas_drawing.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace silences {
namespace {

// The transport of a window holding a ten-second buffer, on a fake clock and a fake output.
class Transport : public test::WindowTest {
protected:
  void SetUp() override { open_with_samples(10.0); }

  void play() { app_->btn_play->click(); }
  void stop() { app_->btn_stop->click(); }
  QString current() const { return app_->lbl_current_ts->text(); }
};

TEST_F(Transport, StartsAtTheMarkerOrAtZero) {
  struct Case {
    std::optional<double> marker;
    std::size_t first;
    const char* shown;
  };
  for (const Case& c : {Case{std::nullopt, 0, "0:00:000"}, Case{2.5, 55125, "0:02:500"}}) {
    app_->_marker_sec = c.marker;
    play();
    ASSERT_FALSE(output_->starts.empty());
    EXPECT_EQ(output_->starts.back().first, c.first);
    EXPECT_EQ(output_->starts.back().buffer, buffer_);
    EXPECT_TRUE(app_->_is_playing);
    EXPECT_EQ(app_->btn_play->text(), pictogram(Pictogram::Pause));
    EXPECT_EQ(current(), c.shown); // the first tick runs at once
    EXPECT_EQ(app_->_get_play_position(), c.marker.value_or(0.0));
    stop();
  }
}

TEST_F(Transport, PauseAndResumeWhereItWas) {
  play();
  now_ += 1.5;
  EXPECT_EQ(app_->_get_play_position(), 1.5);
  play(); // pause
  EXPECT_FALSE(app_->_is_playing);
  EXPECT_EQ(output_->stops, 1);
  EXPECT_DOUBLE_EQ(app_->_play_offset, 1.5);
  EXPECT_EQ(app_->btn_play->text(), "▶");
  app_->_marker_sec = 6.0; // a marker set while paused does not move the resume point
  now_ += 30.0;
  play();
  EXPECT_EQ(output_->starts.back().first, std::size_t(1.5 * SR));
  EXPECT_EQ(app_->_get_play_position(), 1.5);
}

TEST_F(Transport, PauseShowsTheStoredPositionWhereTheNextRangeEnds) {
  play();
  now_ += 1.0;
  app_->_tick();
  ASSERT_EQ(current(), "0:01:000");
  now_ += 0.037; // played on after the last tick
  play();        // pause
  const double stored = app_->_play_offset;
  ASSERT_NEAR(stored, 1.037, 1e-9);
  EXPECT_EQ(current(), "0:01:037");
  const TimeAxis axis = app_->waveform->axis();
  EXPECT_EQ(red_line_x(), axis.column_in_view(stored));
  EXPECT_NE(red_line_x(), axis.column_in_view(1.0));

  app_->_set_marker(5.0);
  app_->btn_add->click();
  ASSERT_EQ(test::list_lines(*app_).size(), 1);
  EXPECT_EQ(test::list_lines(*app_)[0], "0:01:037  ->  0:05:000");
}

TEST_F(Transport, PauseAtOrAfterTheEndRestartsAtMarkerOrZero) {
  for (const std::optional<double> marker : {std::optional<double>{3.0}, std::optional<double>{}}) {
    app_->_marker_sec.reset();
    play();
    now_ += 12.0; // the audio ran out before the next tick
    play();       // pause
    EXPECT_DOUBLE_EQ(app_->_play_offset, 10.0);
    app_->_marker_sec = marker;
    play();
    EXPECT_EQ(output_->starts.back().first, marker ? std::size_t(3 * SR) : 0u);
    stop();
  }
}

TEST_F(Transport, TickAtTheEndStopsAndRewinds) {
  play();
  now_ += 10.0;
  app_->_tick();
  EXPECT_FALSE(app_->_is_playing);
  EXPECT_EQ(output_->stops, 1);
  EXPECT_EQ(app_->btn_play->text(), "▶");
  EXPECT_EQ(current(), "0:00:000");
  EXPECT_EQ(app_->_get_play_position(), std::nullopt);
  EXPECT_EQ(red_line_x(), 0); // the red line stands at 0 s, shown since the view starts at 0
  app_->_tick();              // a leftover tick does nothing
  EXPECT_EQ(output_->stops, 1);
}

TEST_F(Transport, MarkerAtTheVeryEndStopsOnTheFirstTick) {
  app_->_marker_sec = 10.0;
  play();
  EXPECT_FALSE(app_->_is_playing);
  EXPECT_EQ(current(), "0:00:000");
}

TEST_F(Transport, PagesAtNinetyFivePercentOnlyInsideTheView) {
  // Zoom in at the left edge: the view keeps starting at 0 and gets shorter.
  for (int step = 0; step < 3; ++step) {
    QWheelEvent wheel(QPointF(0, 60), app_->waveform->mapToGlobal(QPointF(0, 60)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(app_->waveform, &wheel);
  }
  const auto [start, end] = app_->waveform->get_view();
  const double span = end - start;
  ASSERT_DOUBLE_EQ(start, 0.0);
  ASSERT_LT(span, 5.0);

  play();
  now_ += 0.9 * span;
  app_->_tick();
  EXPECT_EQ(app_->waveform->get_view(), std::make_pair(start, end));

  now_ += 0.06 * span;
  app_->_tick();
  const double pos = 0.96 * span;
  EXPECT_NEAR(app_->waveform->get_view().first, pos, 1e-9);
  EXPECT_NEAR(app_->waveform->get_view().second - app_->waveform->get_view().first, span, 1e-9);
  EXPECT_EQ(red_line_x(), 0);

  // Scrolled away from the playback position: the view stays where the user put it.
  app_->waveform->xview_moveto(0.7);
  const auto away = app_->waveform->get_view();
  ASSERT_GT(away.first, pos + 0.5);
  now_ += 0.5;
  app_->_tick();
  EXPECT_EQ(app_->waveform->get_view(), away);
  EXPECT_EQ(red_line_x(), std::nullopt);
}

TEST_F(Transport, StopWithNothingPlayingRewindsThePause) {
  play();
  now_ += 2.0;
  play(); // pause at 2 s
  stop();
  EXPECT_EQ(output_->stops, 1); // nothing was playing at the stop
  EXPECT_EQ(app_->_get_play_position(), std::nullopt);
  EXPECT_EQ(current(), "0:00:000");
  EXPECT_EQ(app_->btn_play->text(), "▶");
}

TEST_F(Transport, OutputThatCannotStartIsReported) {
  output_->failure = "Device unavailable";
  app_->_marker_sec = 4.0;
  app_->console->clear();
  play();
  EXPECT_FALSE(app_->_is_playing);
  EXPECT_EQ(app_->btn_play->text(), "▶");
  EXPECT_DOUBLE_EQ(app_->_play_offset, 4.0);
  test::drain_events();
  EXPECT_EQ(test::console_lines(*app_), QStringList{"❌ Lecture audio : Device unavailable"});
  EXPECT_EQ(test::console_format(*app_, 0).foreground().color(), QColor("#f48771"));
}

TEST_F(Transport, NoBufferNoPlayButStopStillResets) {
  test::TempDir empty;
  AppServices services;
  services.output = output_;
  App bare(empty.path(), nullptr, services);
  bare._play_pause();
  EXPECT_TRUE(output_->starts.empty());
  bare._stop_playback();
  EXPECT_EQ(bare.lbl_current_ts->text(), "0:00:000");
}

} // namespace
} // namespace silences
