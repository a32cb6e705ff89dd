#include "app/gui.h"
#include "app/window/emoji_font.h"
#include "app_test_support.h"
#include "media/sample_time.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>

namespace silences {
namespace {

// A window over acte1 and its 60 s of audio on a fake output, with a clock the test moves by
// hand; the ticks are run by the test at the times it chooses.
class WindowListening : public test::WindowTest {
protected:
  void SetUp() override {
    write_act("acte1",
              R"([["0:10:000", "0:12:000"], ["0:01:000", "0:02:000"], ["0:57:000", "0:59:000"]])");
    open_over_acts();
  }
};

TEST_F(WindowListening, PlaysTwoSecondsEachSideThenPutsTheRedLineBack) {
  EXPECT_FALSE(app_->btn_play_range->isEnabled()) << "no line chosen";
  struct {
    int row;
    double from, until;
  } const cases[] = {
      {0, 8.0, 14.0},  // 0:10:000 to 0:12:000
      {1, 0.0, 4.0},   // held at the start of the act
      {2, 55.0, 60.0}, // and at its end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    test::select_row(*app_, c.row);
    ASSERT_TRUE(app_->btn_play_range->isEnabled());
    app_->_set_playback_pos(30.0);
    const QString shown = app_->lbl_current_ts->text();
    const std::optional<int> back_x = red_line_x();
    const int stops = output_->stops;

    app_->btn_play_range->click();
    ASSERT_TRUE(app_->_is_playing);
    EXPECT_EQ(output_->starts.back().first, sample_at(c.from));
    now_ += c.until - c.from - 0.001;
    app_->_tick();
    EXPECT_TRUE(app_->_is_playing) << "a millisecond before the end";
    now_ += 0.001;
    app_->_tick();
    EXPECT_FALSE(app_->_is_playing);
    EXPECT_EQ(output_->stops, stops + 1);
    EXPECT_EQ(app_->_play_offset, 30.0);
    EXPECT_EQ(app_->lbl_current_ts->text(), shown);
    EXPECT_EQ(red_line_x(), back_x);
    EXPECT_EQ(app_->btn_play->text(), pictogram(Pictogram::Play));
  }
}

TEST_F(WindowListening, WhilePlayingItGoesBackToTheLivePositionAndAPauseEndsIt) {
  test::select_row(*app_, 0);
  app_->_set_playback_pos(30.0);
  app_->_play_pause();
  now_ += 5.0; // playing at 35 s
  app_->btn_play_range->click();
  app_->btn_play_range->click(); // again: it starts over and still goes back to 35 s
  EXPECT_EQ(output_->starts.back().first, sample_at(8.0));
  now_ += 6.0;
  app_->_tick();
  EXPECT_FALSE(app_->_is_playing);
  EXPECT_EQ(app_->_play_offset, 35.0);

  // A pause during the listening is an ordinary pause where it stands.
  app_->btn_play_range->click();
  now_ += 1.5;
  app_->_play_pause();
  EXPECT_EQ(app_->_play_offset, 9.5);
  app_->_play_pause();
  now_ += 10.0;
  app_->_tick();
  EXPECT_TRUE(app_->_is_playing) << "no longer bounded by the range";
}

TEST_F(WindowListening, AFailedStartLeavesTheRedLineWhereItWas) {
  test::select_row(*app_, 0);
  app_->_set_playback_pos(30.0);
  output_->failure = "Périphérique absent";
  app_->btn_play_range->click();
  EXPECT_FALSE(app_->_is_playing);
  EXPECT_EQ(app_->_play_offset, 30.0);
  test::drain_events();
  EXPECT_TRUE(test::console_lines(*app_).contains("❌ Lecture audio : Périphérique absent"));
}

} // namespace
} // namespace silences
