/*
 * Checks how the window answers the canvas's pressed, dragged and released signals, emitted here
 * by hand with column numbers instead of real mouse events. A press chooses what is held, the red
 * playback line or the marker, and records it in _drag_mode; drags move that line and the release
 * ends the gesture. Results are read from the marker, the play offset and the visible span, which
 * the goto buttons and the wheel change as well. Audio has to be loaded first, since without it
 * the signals have no effect.
 */
#include "app/gui.h"
#include "app/rules/pointer_rules.h"
#include "app_test_support.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace silences {
namespace {

// A window over a folder with no act, handed silent samples directly, with a clock the test
// moves by hand.
class WindowPointer : public test::WindowTest {
protected:
  // Showing the window and draining its events lets the layout settle, so the canvas has its width
  // before a test turns times into columns.
  void SetUp() override {
    app_ = new_window();
    app_->show();
    test::drain_events();
  }

  // Calls the window's handler directly, so nothing is decoded; the vector's floats start at zero,
  // hence the silence. load(60 * SR) gives a recording of 60 s.
  void load(std::size_t samples) {
    app_->_on_audio_loaded(std::make_shared<const SampleBuffer>(std::vector<float>(samples)),
                           static_cast<double>(samples) / SR);
  }

  std::pair<double, double> view() const { return app_->waveform->get_view(); }
  QString cursor_text() const { return app_->lbl_cursor_ts->text(); }
  QString current_text() const { return app_->lbl_current_ts->text(); }

  void wheel_in() {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(app_->waveform, &event);
  }
};

TEST_F(WindowPointer, NothingHappensBeforeAudioArrives) {
  emit app_->waveform->pressed(20);
  emit app_->waveform->dragged(40);
  emit app_->waveform->released(40);
  EXPECT_FALSE(app_->_marker_sec);
  EXPECT_FALSE(app_->_drag_mode);
  EXPECT_EQ(cursor_text(), "-:--:---");
  EXPECT_FALSE(app_->btn_goto_cursor->isEnabled());
}

TEST_F(WindowPointer, QuickClickOnTheRedLineCopiesItIntoTheMarker) {
  load(60 * SR);
  ASSERT_GT(app_->waveform->width(), 100);
  // The rows sit on both sides of each limit: 0.29 s still copies and 0.30 s does not, 3 px still
  // copies and 4 px does not.
  struct {
    double held;
    int travel;
    bool copies;
  } const cases[] = {{0.29, 3, true}, {0.30, 3, false}, {0.29, 4, false}, {0.0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " s, " << c.travel << " px");
    // Both lines are put back for each row; a marker left by the row before would make has_value()
    // true without any copy.
    app_->_marker_sec.reset();
    app_->_set_playback_pos(20.0);
    const int x = column(20.0) + 10; // the reach of the red line, end included
    now_ = 10.0;
    emit app_->waveform->pressed(x);
    ASSERT_EQ(app_->_drag_mode, App::DragMode::Playback);
    EXPECT_EQ(app_->_play_offset, 20.0); // nothing moves at the press
    if (c.travel != 0) {
      emit app_->waveform->dragged(x + c.travel);
    }
    now_ = 10.0 + c.held;
    emit app_->waveform->released(x + c.travel);
    EXPECT_FALSE(app_->_drag_mode);
    EXPECT_EQ(app_->_marker_sec.has_value(), c.copies);
    // The copy takes the offset after the drag: in the first row that is the time of x + 3, not
    // 20.0.
    if (c.copies) {
      EXPECT_EQ(*app_->_marker_sec, app_->_play_offset);
      EXPECT_EQ(cursor_text(), current_text());
    }
    if (c.travel != 0) {
      EXPECT_DOUBLE_EQ(app_->_play_offset, app_->_waveform_x_to_time(x + c.travel));
    }
  }
}

TEST_F(WindowPointer, MarkerReachAndPlayingPresses) {
  load(60 * SR);
  app_->_set_marker(30.0);
  // The marker's reach is 8 px: pressed there it is held where it stands, while 9 px away, further
  // down, it goes to the pressed column.
  emit app_->waveform->pressed(column(30.0) - 8);
  EXPECT_EQ(app_->_marker_sec, 30.0); // grabbed, not moved
  emit app_->waveform->dragged(column(30.0) + 50);
  EXPECT_DOUBLE_EQ(*app_->_marker_sec, app_->_waveform_x_to_time(column(30.0) + 50));
  emit app_->waveform->released(0);

  app_->_set_marker(30.0);
  const int far = column(30.0) + 9;
  emit app_->waveform->pressed(far);
  emit app_->waveform->released(far);
  EXPECT_DOUBLE_EQ(*app_->_marker_sec, app_->_waveform_x_to_time(far));

  // While playing the red line cannot be grabbed: the press concerns the marker.
  app_->_set_playback_pos(10.0);
  app_->_play_pause();
  ASSERT_TRUE(app_->_is_playing);
  emit app_->waveform->pressed(column(10.0));
  EXPECT_EQ(app_->_drag_mode, App::DragMode::Marker);
  EXPECT_DOUBLE_EQ(*app_->_marker_sec, app_->_waveform_x_to_time(column(10.0)));
  emit app_->waveform->released(column(10.0));
}

TEST_F(WindowPointer, DragsPastTheEdgesStopAtTheRecordingAndKeepTheView) {
  load(60 * SR);
  emit app_->waveform->pressed(column(30.0));
  const auto before = view();
  emit app_->waveform->dragged(app_->waveform->width() + 5000);
  EXPECT_EQ(*app_->_marker_sec, 60.0);
  emit app_->waveform->dragged(-5000);
  EXPECT_EQ(*app_->_marker_sec, 0.0);
  emit app_->waveform->released(-5000);
  EXPECT_EQ(view(), before);
}

TEST_F(WindowPointer, PositionZeroIsGrabbedAtTheLeftEdgeAfterLoading) {
  load(60 * SR);
  emit app_->waveform->pressed(5);
  EXPECT_EQ(app_->_drag_mode, App::DragMode::Playback);
  emit app_->waveform->released(5);
  EXPECT_EQ(app_->_marker_sec, 0.0);
  EXPECT_EQ(cursor_text(), "0:00:000");

  // A drag from there moves the red line, not the marker; dragged back to 0 there is no
  // playback position left.
  emit app_->waveform->pressed(5);
  // Marker and red line both stand at 0 here, 5 px from the press, and the red line wins.
  emit app_->waveform->dragged(column(12.0));
  EXPECT_EQ(app_->_marker_sec, 0.0);
  EXPECT_GT(app_->_play_offset, 11.0);
  emit app_->waveform->dragged(-100);
  emit app_->waveform->released(-100);
  EXPECT_EQ(app_->_play_offset, 0.0);
  const auto before = view();
  app_->btn_goto_playback->click();
  EXPECT_EQ(view(), before);
  EXPECT_FALSE(app_->_get_play_position());
}

TEST_F(WindowPointer, GotoButtonsAndTheInstalledZoomPivot) {
  // 720000 samples: two zoom steps of 0.7 give a span of 16 s.
  load(720000);
  app_->_set_marker(12.0);
  wheel_in();
  wheel_in();
  app_->waveform->scroll_to(8.0);
  ASSERT_NEAR(view().first, 8.0, 1e-9);
  ASSERT_NEAR(view().second, 24.0, 1e-9);

  // The marker goes to 5 % of the span: 12.0 - 0.05 * 16 = 11.2, and the right end follows at
  // 27.2.
  app_->btn_goto_cursor->click();
  EXPECT_NEAR(view().first, 11.2, 1e-9);
  EXPECT_NEAR(view().second, 27.2, 1e-9);

  // The wheel asks the window where to start: the marker lands at 10 % of the new span.
  app_->waveform->scroll_to(8.0);
  wheel_in();
  EXPECT_NEAR(view().first, 12.0 - 0.1 * 16.0 * 0.7, 1e-9);

  // The span is now 16 * 0.7 = 11.2 s, so the view would start at 0.3 - 0.56 = -0.26; it stops at
  // 0 instead.
  app_->_set_marker(0.3);
  app_->btn_goto_cursor->click();
  EXPECT_EQ(view().first, 0.0);

  app_->_set_playback_pos(20.0);
  app_->btn_goto_playback->click();
  const double span = view().second - view().first;
  EXPECT_NEAR(view().first, 20.0 - 0.5 * span, 1e-9);

  app_->btn_stop->click();
  const auto stopped = view();
  app_->btn_goto_playback->click();
  EXPECT_EQ(view(), stopped);
}

} // namespace
} // namespace silences
