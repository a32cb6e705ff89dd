#include "app/gui.h"
#include "app_test_support.h"
#include "ranges/time_text.h"
#include "waveform/sonogram_transform.h"
#include "waveform/sonogram_view.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace silences {
namespace {

// A window over acte1, its 60 s of audio handed over, the settings in a folder of the test's.
class WindowSpectrogram : public test::WindowTest {
protected:
  void SetUp() override {
    keep_settings_apart();
    write_act();
    open_over_acts();
  }

  // The left edge of a widget in the window's coordinates.
  int left_of(const QWidget* widget) const { return widget->mapTo(app_.get(), QPoint(0, 0)).x(); }
};

TEST_F(WindowSpectrogram, ShownAndHiddenByItsButtonAndVAndRemembered) {
  EXPECT_TRUE(app_->btn_spectrogram->isCheckable());
  EXPECT_EQ(app_->btn_spectrogram->text(), "Spectrogramme");
  EXPECT_FALSE(app_->spectrogram->isVisible());
  EXPECT_EQ(app_->waveform->height(), 130);

  app_->btn_spectrogram->click();
  test::drain_events();
  EXPECT_TRUE(app_->spectrogram->isVisible());
  EXPECT_EQ(app_->waveform->height(), 130);
  EXPECT_GT(app_->spectrogram->height(), 40);
  test::type_key(app_.get(), Qt::Key_V);
  EXPECT_FALSE(app_->spectrogram->isVisible());
  test::type_key(app_.get(), Qt::Key_V);
  EXPECT_TRUE(app_->spectrogram->isVisible());

  app_.reset();
  app_ = test::open_window(dir_.path(), services_);
  EXPECT_TRUE(app_->btn_spectrogram->isChecked());
  EXPECT_TRUE(app_->spectrogram->isVisible());
}

// The grip under the areas makes the lower one taller: the waveform while the spectrogram is
// hidden, else the spectrogram; a new window has the heights the user left.
TEST_F(WindowSpectrogram, TheGripUnderThemMakesTheLowerOneTallerAndIsRemembered) {
  QWidget* grip = app_->findChild<QWidget*>(QStringLiteral("waveform_grip"));
  ASSERT_NE(grip, nullptr);
  const auto drag = [&](int dy) {
    const QPoint from(grip->width() / 2, grip->height() / 2);
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, dy)),
                     grip->mapToGlobal(QPointF(from + QPoint(0, dy))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, dy));
    test::drain_events();
  };
  drag(30);
  EXPECT_EQ(app_->waveform->height(), 160);
  app_->btn_spectrogram->click();
  test::drain_events();
  const int spectrogram = app_->spectrogram->height();
  drag(-20);
  EXPECT_EQ(app_->spectrogram->height(), spectrogram - 20);
  EXPECT_EQ(app_->waveform->height(), 160);

  app_.reset();
  app_ = test::open_window(dir_.path(), services_);
  EXPECT_EQ(app_->waveform->height(), 160);
  EXPECT_EQ(app_->spectrogram->height(), spectrogram - 20);
}

// A window too short for the spectrogram and the rows under it grows when it is shown: else
// the spectrogram would be cut at the bottom, its low frequencies out of sight. It grows no
// taller than its screen, whose bottom rows would be out of reach.
TEST_F(WindowSpectrogram, ShownInAShortWindowIsWhollyInSight) {
  app_->resize(app_->width(), 560);
  test::drain_events();
  app_->btn_spectrogram->click();
  test::drain_events();
  const int room = app_->screen()->availableGeometry().height() -
                   (app_->frameGeometry().height() - app_->height());
  const auto needed = [&] { return app_->layout()->totalMinimumSize().height(); };
  // The window's layout settles over a few turns of the event loop: the window as tall as its
  // content needs, and the spectrogram whole, unless the screen is shorter than that.
  EXPECT_TRUE(test::wait_until([&] {
    const bool whole =
        app_->spectrogram->visibleRegion().boundingRect().size() == app_->spectrogram->size();
    return app_->height() == std::min(needed(), room) && (whole || needed() > room);
  })) << app_->height()
      << " for " << needed() << " needed, " << room << " on the screen";
  const int grown = app_->height();
  EXPECT_GT(grown, 560);

  // Hidden again, it lets the window be made short again.
  app_->btn_spectrogram->click();
  EXPECT_TRUE(test::wait_until([&] { return app_->minimumHeight() < grown; }));
}

TEST_F(WindowSpectrogram, APressOnItSetsTheMarkerAsOnTheWaveform) {
  app_->btn_spectrogram->click();
  test::drain_events();
  EXPECT_EQ(left_of(app_->spectrogram), left_of(app_->waveform));
  EXPECT_EQ(app_->spectrogram->width(), app_->waveform->width());

  const int x = app_->waveform->width() / 3;
  QTest::mouseClick(app_->spectrogram, Qt::LeftButton, Qt::NoModifier, QPoint(x, 20));
  const double expected = app_->waveform->axis().time_at(x, 60.0);
  EXPECT_EQ(app_->lbl_cursor_ts->text(), QString::fromStdString(format_time(expected)));
  // The waveform draws the marker there, and the spectrogram over the same column.
  const auto marker = std::find_if(app_->waveform->items().begin(), app_->waveform->items().end(),
                                   [](const CanvasItem& item) { return item.tag == "marker"; });
  ASSERT_NE(marker, app_->waveform->items().end());
  EXPECT_EQ(marker->x1, x);
  const std::vector<float> silence(60 * SR, 0.0f);
  const std::atomic<bool> stop{false};
  app_->spectrogram->show_levels(
      std::make_shared<const SpectrogramLevels>(*compute_spectrogram(silence, stop, 2)));
  const QImage drawn = app_->spectrogram->grab().toImage();
  EXPECT_EQ(QColor(drawn.pixel(x, 30)), WaveformCanvas::MARKER);
}

} // namespace
} // namespace silences
