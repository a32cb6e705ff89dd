#include "tests/waveform/canvas_probe.h"
#include "waveform/canvas_drawing.h"
#include "waveform/waveform_canvas.h"

#include <QApplication>
#include <QWheelEvent>
#include <array>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace silences {
namespace {

using Kind = CanvasItem::Kind;

std::vector<float> noise(std::size_t count) {
  std::vector<float> samples(count);
  std::mt19937 random(11);
  std::uniform_real_distribution<float> level(-1.0f, 1.0f);
  for (float& sample : samples) {
    sample = level(random);
  }
  return samples;
}

// Where every chunk is made of whole blocks, the columns drawn from the index alone are those
// drawn from the samples; elsewhere each takes in the whole blocks it meets.
TEST(PeaksView, ColumnsFromTheIndexAreThoseOfTheSamplesOnBlockEdges) {
  const SampleBuffer buffer(noise(40 * BlockIndex::kSmallBlock + 100));
  const double seconds = 40.0 * BlockIndex::kSmallBlock / SR;
  std::vector<CanvasItem> from_samples, from_index;
  append_waveform_columns(from_samples, buffer, {0.0, seconds, 40}, 130, QColor(Qt::blue));
  append_waveform_columns(from_index, buffer.index(), {0.0, seconds, 40}, 130, QColor(Qt::blue));
  ASSERT_EQ(from_index.size(), 40u);
  const auto geometry = [](const std::vector<CanvasItem>& items) {
    std::vector<std::array<int, 4>> ends;
    for (const CanvasItem& item : items) {
      ends.push_back({item.x1, item.y1, item.x2, item.y2});
    }
    return ends;
  };
  EXPECT_EQ(geometry(from_index), geometry(from_samples));

  std::vector<CanvasItem> zoomed;
  append_waveform_columns(zoomed, buffer.index(), {0.0, 10.0 / SR, 10}, 130, QColor(Qt::blue));
  ASSERT_EQ(zoomed.size(), 10u); // ten columns of one sample, each drawn from block 0
  const auto [lo, hi] = buffer.min_max(0, BlockIndex::kSmallBlock);
  EXPECT_EQ(std::make_pair(zoomed[3].y1, zoomed[3].y2), column_ends(lo, hi, 130));
}

void wheel(WaveformCanvas& canvas, int delta) {
  QWheelEvent event(QPointF(50, 65), QPointF(50, 65), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&canvas, &event);
}

// The cached waveform is on screen before the samples: whole recording in view, no progress
// text over it, zoomable; the samples then take its place in the view that the user chose.
TEST(PeaksView, CanvasDrawsThePeaksAtOnceAndKeepsTheirViewForTheSamples) {
  test::qt_app();
  WaveformCanvas canvas;
  canvas.resize(100, 130);
  const std::vector<float> samples = noise(10 * SR);
  const auto buffer = std::make_shared<const SampleBuffer>(samples);
  canvas.clear();
  canvas.show_peaks(std::make_shared<const BlockIndex>(buffer->index()));
  EXPECT_TRUE(canvas.showing_peaks());
  EXPECT_EQ(canvas.get_view(), std::make_pair(0.0, 10.0));
  std::size_t columns = 0;
  for (const CanvasItem& item : canvas.items()) {
    EXPECT_NE(item.kind, Kind::Text);
    columns += item.kind == Kind::Line ? 1 : 0;
  }
  EXPECT_GE(columns, 100u);

  wheel(canvas, 120);
  const auto zoomed = canvas.get_view();
  EXPECT_LT(zoomed.second - zoomed.first, 10.0);
  canvas.load(buffer, 10.0);
  EXPECT_FALSE(canvas.showing_peaks());
  EXPECT_EQ(canvas.get_view(), zoomed);

  canvas.clear();
  canvas.show_peaks(std::make_shared<const BlockIndex>(buffer->index()));
  canvas.load(std::make_shared<const SampleBuffer>(noise(5 * SR)), 5.0); // not what was cached
  EXPECT_EQ(canvas.get_view(), std::make_pair(0.0, 5.0));
}

} // namespace
} // namespace silences
