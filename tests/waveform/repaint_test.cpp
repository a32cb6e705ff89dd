#include "tests/waveform/canvas_probe.h"
#include "waveform/waveform_canvas.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace silences {
namespace {

// Records the region of every paint event of the widget it watches.
class PaintRecorder : public QObject {
public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
  QRegion painted;
};

// A shown widget of 400 x 130 over a 4 s recording: a square wave of +-0.8, a band over [1, 2].
class Repaint : public ::testing::Test {
protected:
  Repaint() {
    std::vector<float> samples(4 * SR);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = (i % 200 < 100) ? 0.8f : -0.8f;
    }
    auto buffer = std::make_shared<const SampleBuffer>(std::move(samples));
    canvas.resize(400, 130);
    canvas.show();
    canvas.load(buffer, buffer->duration());
    canvas.set_silences({{1.0, 2.0}});
    settle();
    canvas.installEventFilter(&recorder);
  }

  void settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
    }
  }

  QApplication& app = test::qt_app(); // before any widget
  WaveformCanvas canvas;
  PaintRecorder recorder;
};

TEST_F(Repaint, CursorMoveRepaintsTwoStripsFromTheCachedLayer) {
  canvas.set_cursor(0.5);
  settle();
  const qint64 layer = WaveformCanvasProbe::static_layer(canvas).cacheKey();
  const std::size_t item_count = canvas.items().size();

  recorder.painted = QRegion();
  canvas.set_cursor(3.0);
  settle();
  EXPECT_EQ(WaveformCanvasProbe::static_layer(canvas).cacheKey(), layer) << "no column redrawn";
  EXPECT_EQ(canvas.items().size(), item_count);
  // Only the strips of the old line (x = 50) and the new one (x = 300) were repainted.
  EXPECT_FALSE(recorder.painted.isEmpty());
  EXPECT_EQ(
      recorder.painted.subtracted(QRegion(45, 0, 11, 131)).subtracted(QRegion(295, 0, 11, 131)),
      QRegion());

  canvas.set_silences({{0.0, 0.5}});
  settle();
  EXPECT_NE(WaveformCanvasProbe::static_layer(canvas).cacheKey(), layer)
      << "a full repaint rebuilds the layer";
}

TEST_F(Repaint, PaintedPixelsFollowTheItems) {
  canvas.set_marker(0.5);
  canvas.set_cursor(3.0);
  settle();
  const QImage image = canvas.grab().toImage();
  const auto at = [&](int x, int y) { return image.pixelColor(x, y); };
  EXPECT_EQ(at(150, 2), WaveformCanvas::SILENCE) << "band over [1, 2] s, above the columns";
  EXPECT_EQ(at(250, 2), WaveformCanvas::BG);
  EXPECT_EQ(at(250, 65), WaveformCanvas::WAVE) << "columns span -0.8 .. 0.8";
  EXPECT_EQ(at(50, 2), WaveformCanvas::MARKER);
  EXPECT_EQ(at(300, 2), WaveformCanvas::CURSOR);
}

TEST_F(Repaint, ResizeRepaintsEverythingAtTheNewWidth) {
  canvas.resize(200, 130);
  settle();
  ASSERT_FALSE(canvas.items().empty());
  EXPECT_EQ(canvas.items().front().x2, 200);
  int widest = 0;
  for (const CanvasItem& item : canvas.items()) {
    widest = std::max(widest, item.x2);
  }
  EXPECT_LE(widest, 200);
}

TEST_F(Repaint, LeftButtonReportsPressDragAndRelease) {
  std::vector<std::pair<char, int>> events;
  QObject::connect(&canvas, &WaveformCanvas::pressed, [&](int x) { events.emplace_back('p', x); });
  QObject::connect(&canvas, &WaveformCanvas::dragged, [&](int x) { events.emplace_back('d', x); });
  QObject::connect(&canvas, &WaveformCanvas::released, [&](int x) { events.emplace_back('r', x); });
  const auto send = [&](QEvent::Type type, double x, Qt::MouseButton button,
                        Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(x, 40), QPointF(x, 40), button, held, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &event);
  };
  send(QEvent::MouseButtonPress, 120, Qt::RightButton, Qt::RightButton);
  send(QEvent::MouseMove, 130, Qt::NoButton, Qt::RightButton);
  send(QEvent::MouseButtonRelease, 130, Qt::RightButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, 120, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, 90.5, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseMove, -7, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseMove, 450, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 450, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(events, (std::vector<std::pair<char, int>>{
                        {'p', 120}, {'d', 90}, {'d', -7}, {'d', 450}, {'r', 450}}));
}

} // namespace
} // namespace silences
