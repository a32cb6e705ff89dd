#include "tests/waveform/canvas_probe.h"
#include "waveform/sonogram_colours.h"
#include "waveform/sonogram_transform.h"
#include "waveform/sonogram_view.h"
#include "waveform/waveform_canvas.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

namespace silences {
namespace {

// Runs the event loop until `done` holds; false when it still fails after a generous limit.
bool wait_until(const std::function<bool()>& done) {
  const QDeadlineTimer deadline(30000);
  while (!done()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A canvas of 400 x 130 and the spectrogram that follows it, 400 x 100, over 4 s of a 1 kHz
// tone, with a band over [1, 2], the marker at 0.5 s and the playback cursor at 3 s.
class SpectrogramViewTest : public ::testing::Test {
protected:
  SpectrogramViewTest() {
    std::vector<float> samples(4 * SR);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 1000.0 * i / SR));
    }
    buffer = std::make_shared<const SampleBuffer>(std::move(samples));
    const std::atomic<bool> stop{false};
    levels =
        std::make_shared<const SpectrogramLevels>(*compute_spectrogram(buffer->samples(), stop, 2));
    canvas.resize(400, 130);
    view.resize(400, 100);
    view.follow(&canvas);
    canvas.show();
    view.show();
    canvas.load(buffer, buffer->duration());
    view.show_levels(levels);
    view.set_samples(buffer);
    canvas.set_silences({{1.0, 2.0}});
    canvas.set_marker(0.5);
    canvas.set_cursor(3.0);
  }

  const CanvasItem& tagged(const QString& tag) const {
    for (const CanvasItem& item : canvas.items()) {
      if (item.tag == tag) {
        return item;
      }
    }
    throw std::runtime_error("no such line");
  }

  // The columns where two pictures differ at mid-height.
  static std::vector<int> differing_columns(const QImage& a, const QImage& b) {
    std::vector<int> columns;
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, a.height() / 2) != b.pixel(x, b.height() / 2)) {
        columns.push_back(x);
      }
    }
    return columns;
  }

  QApplication& app = test::qt_app(); // before any widget
  std::shared_ptr<const SampleBuffer> buffer;
  std::shared_ptr<const SpectrogramLevels> levels;
  WaveformCanvas canvas;
  SpectrogramView view;
};

TEST_F(SpectrogramViewTest, DrawsTheLinesAndBandsAtTheWaveformsColumns) {
  const QImage drawn = view.grab().toImage();
  for (const QString& tag : {QStringLiteral("marker"), QStringLiteral("cursor")}) {
    const CanvasItem& line = tagged(tag);
    SCOPED_TRACE(tag.toStdString());
    EXPECT_EQ(QColor(drawn.pixel(line.x1, 50)), line.color);
    EXPECT_EQ(QColor(drawn.pixel(line.x1 - 1, 50)), line.color);
    EXPECT_NE(QColor(drawn.pixel(line.x1 + 2, 50)), line.color);
  }

  canvas.set_silences({});
  const QImage bare = view.grab().toImage();
  canvas.set_silences({{1.0, 2.0}});
  const QImage banded = view.grab().toImage();
  const auto band =
      std::find_if(canvas.items().begin(), canvas.items().end(), [](const CanvasItem& i) {
        return i.kind == CanvasItem::Kind::Rect && i.color == WaveformCanvas::SILENCE;
      });
  ASSERT_NE(band, canvas.items().end());
  std::vector<int> expected;
  for (int x = band->x1; x < band->x2; ++x) {
    expected.push_back(x);
  }
  EXPECT_EQ(differing_columns(bare, banded), expected);
}

TEST_F(SpectrogramViewTest, ShowsTheToneAsALineAtItsHeight) {
  const QImage drawn = view.grab().toImage();
  const int y = static_cast<int>(100 * (1.0 - row_of_hz(1000.0) / SPECTROGRAM_ROWS));
  const int x = 250; // clear of the band and the lines
  int brightest = 0;
  for (int row = 0; row < drawn.height(); ++row) {
    if (qGray(drawn.pixel(x, row)) > qGray(drawn.pixel(x, brightest))) {
      brightest = row;
    }
  }
  EXPECT_NEAR(brightest, y, 1);
}

TEST_F(SpectrogramViewTest, TheWheelOverItZoomsTheWaveform) {
  const auto [start, end] = canvas.get_view();
  QWheelEvent wheel(QPointF(200, 50), QPointF(200, 50), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&view, &wheel);
  const auto [new_start, new_end] = canvas.get_view();
  EXPECT_NEAR(new_end - new_start, 0.7 * (end - start), 1e-9);
  EXPECT_NEAR((new_start + new_end) / 2, (start + end) / 2, 1e-9); // about the pointer
}

TEST_F(SpectrogramViewTest, APressDragAndReleaseTellTheirColumns) {
  std::vector<std::pair<const char*, int>> told;
  QObject::connect(&view, &SpectrogramView::pressed,
                   [&](int x, Qt::KeyboardModifiers) { told.emplace_back("pressed", x); });
  QObject::connect(&view, &SpectrogramView::dragged,
                   [&](int x) { told.emplace_back("dragged", x); });
  QObject::connect(&view, &SpectrogramView::released,
                   [&](int x) { told.emplace_back("released", x); });
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(120.6, 10), QPointF(120.6, 10),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent move(QEvent::MouseMove, QPointF(150, 10), QPointF(150, 10), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(151, 10), QPointF(151, 10),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &press);
  QApplication::sendEvent(&view, &move);
  QApplication::sendEvent(&view, &release);
  const std::vector<std::pair<const char*, int>> expected{
      {"pressed", 120}, {"dragged", 150}, {"released", 151}};
  EXPECT_EQ(told, expected);
}

TEST_F(SpectrogramViewTest, CloseViewsArriveFromTheSamplesAfterTheStoredLevels) {
  EXPECT_FALSE(view.picture_from_samples());
  canvas.set_view(1.0, 2.0); // 2.5 ms per column: far closer than a stored column
  view.grab();
  EXPECT_FALSE(view.picture_from_samples()); // the stored levels stand in meanwhile
  ASSERT_TRUE(wait_until([&] {
    view.grab();
    return view.picture_from_samples();
  }));
  view.clear();
  const QImage empty = view.grab().toImage();
  EXPECT_EQ(empty.pixel(200, 50), magma(0));
}

} // namespace
} // namespace silences
