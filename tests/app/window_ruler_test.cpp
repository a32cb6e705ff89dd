#include "app/gui.h"
#include "app_test_support.h"
#include "waveform/ruler_ticks.h"
#include "waveform/time_ruler.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

namespace silences {
namespace {

// A window holding two minutes of samples, on a fake clock and a fake output.
class WindowRuler : public test::WindowTest {
protected:
  void SetUp() override { open_with_samples(120.0); }

  void wheel(int delta) {
    QWheelEvent event(QPointF(500, 60), app_->waveform->mapToGlobal(QPointF(500, 60)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(app_->waveform, &event);
  }

  // The ruler shows the ticks of what the waveform shows, now.
  void expect_ruler_follows(const TimeAxis& axis) {
    const std::vector<RulerTick> ticks = app_->time_ruler->ticks();
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks, ruler_ticks(axis));
    EXPECT_GE(ticks.front().seconds, axis.start);
    EXPECT_LE(ticks.back().seconds, axis.end);
  }

  QRgb ruler_pixel(int x, int y) const { return app_->time_ruler->grab().toImage().pixel(x, y); }
};

TEST_F(WindowRuler, StandsBetweenTheTransportRowAndTheWaveform) {
  const TimeRuler* ruler = app_->findChild<TimeRuler*>(QStringLiteral("time_ruler"));
  ASSERT_EQ(ruler, app_->time_ruler);
  const QRect strip(ruler->mapTo(app_.get(), QPoint(0, 0)), ruler->size());
  const QRect wave(app_->waveform->mapTo(app_.get(), QPoint(0, 0)), app_->waveform->size());
  const QRect play(app_->btn_play->mapTo(app_.get(), QPoint(0, 0)), app_->btn_play->size());
  EXPECT_LE(play.bottom(), strip.top());
  EXPECT_EQ(strip.bottom() + 1, wave.top());
  EXPECT_EQ(strip.left(), wave.left());
  EXPECT_EQ(strip.width(), wave.width());
  EXPECT_GT(strip.height(), ruler->fontMetrics().height());
  EXPECT_EQ(wave.height(), 130);
}

TEST_F(WindowRuler, FollowsEveryMoveOfTheViewInTheSameEvent) {
  wheel(120);
  wheel(120);
  const std::pair<const char*, std::function<void()>> moves[] = {
      {"wheel zoom in", [&] { wheel(120); }},
      {"scrollbar page", [&] { app_->wave_scroll->triggerAction(QScrollBar::SliderPageStepAdd); }},
      {"scrollbar arrow",
       [&] { app_->wave_scroll->triggerAction(QScrollBar::SliderSingleStepSub); }},
      {"pan button", [&] { app_->btn_pan_right->click(); }},
      {"Voir curseur",
       [&] {
         app_->_set_marker(100.0);
         app_->btn_goto_cursor->click();
       }},
      {"Voir lecture",
       [&] {
         app_->_marker_sec.reset();
         app_->_set_playback_pos(20.0);
         app_->btn_goto_playback->click();
       }},
      {"paging while playing",
       [&] {
         app_->btn_play->click(); // from 20 s, in the middle of the view
         const auto [start, end] = app_->waveform->get_view();
         now_ += 0.47 * (end - start);
         app_->_tick();
       }},
      {"wheel zoom out", [&] { wheel(-120); }},
  };
  for (const auto& [name, move] : moves) {
    SCOPED_TRACE(name);
    const TimeAxis before = app_->waveform->axis();
    move();
    const TimeAxis after = app_->waveform->axis();
    ASSERT_NE(after, before) << "the view should have moved";
    expect_ruler_follows(after);
  }
}

TEST_F(WindowRuler, ShowsTheWholeActWhileItLoadsAndNothingOverThePlaceholder) {
  wheel(120);
  app_->waveform->clear();
  EXPECT_TRUE(app_->time_ruler->ticks().empty());
  app_->waveform->show_loading(3600.0);
  expect_ruler_follows({0.0, 3600.0, app_->waveform->width()});
  EXPECT_EQ(app_->time_ruler->ticks().front().label, QStringLiteral("0:00:000"));

  // An act opened before is drawn from its cached levels while it decodes: the ruler follows.
  const auto peaks = std::make_shared<const BlockIndex>(
      SampleBuffer(std::vector<float>(static_cast<std::size_t>(90 * SR))).index());
  app_->waveform->show_peaks(peaks);
  expect_ruler_follows({0.0, 90.0, app_->waveform->width()});
}

TEST_F(WindowRuler, MarksTheMarkerAndTheRedLineAlsoOutOfView) {
  wheel(120);
  wheel(120);
  app_->waveform->xview_moveto(0.4);
  const TimeAxis axis = app_->waveform->axis();
  ASSERT_GT(axis.start, 1.0);
  ASSERT_LT(axis.end, 119.0);
  const int w = app_->time_ruler->width();
  const int row = app_->time_ruler->height() - 5; // inside the triangles, clear of their edges
  const double inside = (axis.start + axis.end) / 2;
  const int x = *axis.column_in_view(inside);

  app_->_set_marker(inside);
  EXPECT_EQ(ruler_pixel(x, row), WaveformCanvas::MARKER.rgb());
  app_->_set_playback_pos(inside);
  EXPECT_EQ(ruler_pixel(x, row), WaveformCanvas::CURSOR.rgb()) << "the red line on top";

  app_->_set_marker(axis.end + 5.0);
  app_->_set_playback_pos(0.5);
  EXPECT_NE(ruler_pixel(x, row), WaveformCanvas::MARKER.rgb());
  EXPECT_NE(ruler_pixel(x, row), WaveformCanvas::CURSOR.rgb());
  EXPECT_EQ(ruler_pixel(w - 4, row), WaveformCanvas::MARKER.rgb()) << "beyond the right";
  EXPECT_EQ(ruler_pixel(3, row), WaveformCanvas::CURSOR.rgb()) << "before the left";
}

} // namespace
} // namespace silences
