#include "tests/waveform/canvas_probe.h"
#include "tests/waveform/naive_columns.h"
#include "waveform/canvas_drawing.h"
#include "waveform/waveform_canvas.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace silences {
namespace {

using Kind = CanvasItem::Kind;

std::vector<NaiveColumn> columns_of(const std::vector<CanvasItem>& items) {
  std::vector<NaiveColumn> columns;
  for (const CanvasItem& item : items) {
    if (item.kind == Kind::Line && item.tag.isEmpty()) {
      EXPECT_EQ(item.x1, item.x2);
      EXPECT_EQ(item.width, 1);
      EXPECT_EQ(item.color, WaveformCanvas::WAVE);
      columns.push_back({item.x1, item.y1, item.y2});
    }
  }
  return columns;
}

class CanvasDrawing : public ::testing::Test {
protected:
  // Loads the samples as the editor does (duration = count / SR) on an area of w x h.
  void load(std::vector<float> samples, int w, int h = 130) {
    canvas.resize(w, h);
    auto buffer = std::make_shared<const SampleBuffer>(std::move(samples));
    canvas.load(buffer, buffer->duration());
  }

  QApplication& app = test::qt_app(); // before any widget
  WaveformCanvas canvas;
};

struct ColumnCase {
  const char* name;
  std::vector<float> samples;
  int width;
  std::vector<NaiveColumn> columns;
};

TEST_F(CanvasDrawing, ColumnsFollowTheChunkRule) {
  const std::vector<ColumnCase> cases = {
      {"seven samples, chunks of two",
       {0.0f, 0.5f, -0.5f, 1.0f, 0.2f, 0.2f, -1.0f},
       3,
       {{0, 37, 65}, {1, 9, 92}, {2, 53, 54}}},
      {"eleven samples on four pixels",
       {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
       4,
       {{0, 65, 66}, {0, 65, 66}, {1, 65, 66}, {2, 65, 66}, {3, 65, 66}}},
      {"three samples spread over ten pixels",
       {1.0f, -1.0f, 0.0f},
       10,
       {{0, 9, 10}, {3, 120, 121}, {6, 65, 66}}},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.samples, c.width);
    EXPECT_EQ(columns_of(canvas.items()), c.columns);
  }
}

TEST_F(CanvasDrawing, NanAndHugeSamplesGiveDefinedColumns) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Chunks of two: all NaN, NaN beside 0.5, +-inf, a huge finite value.
  load({nan, nan, nan, 0.5f, inf, -inf, 3e38f, 0.0f}, 4);
  const std::vector<NaiveColumn> expected = {
      {0, 65, 66}, // only NaN: drawn as 0
      {1, 37, 38}, // the NaN is passed over
      {2, static_cast<int>(-COLUMN_Y_LIMIT), static_cast<int>(COLUMN_Y_LIMIT)}, // held
      {3, static_cast<int>(-COLUMN_Y_LIMIT), 65},
  };
  EXPECT_EQ(columns_of(canvas.items()), expected);
}

TEST_F(CanvasDrawing, ColumnsEqualThePlainScanForRandomViews) {
  std::mt19937 rng(20240607);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int round = 0; round < 200; ++round) {
    // Mostly small buffers, some past two large summary blocks so every level is crossed.
    const std::size_t count =
        round % 10 == 0 ? 140'000 + rng() % 60'000 : static_cast<std::size_t>(rng() % 5000);
    std::vector<float> samples(count);
    std::normal_distribution<float> noise(0.0f, 0.4f);
    for (float& s : samples) {
      s = rng() % 500 == 0 ? std::numeric_limits<float>::quiet_NaN() : noise(rng);
    }
    const int w = 2 + static_cast<int>(rng() % 500);
    const int h = 2 + static_cast<int>(rng() % 200);
    load(samples, w, h);
    const double duration = count / double(SR);
    const double start = unit(rng) * duration * 1.1;
    const double end = start + std::max(1e-4, unit(rng) * duration * 1.3);
    WaveformCanvasProbe::set_view(canvas, start, end);
    SCOPED_TRACE(::testing::Message() << "round " << round << ", " << count << " samples, view ["
                                      << start << ", " << end << "], " << w << " x " << h);
    ASSERT_EQ(columns_of(canvas.items()), naive_columns(samples, start, end, w, h));
  }
}

TEST_F(CanvasDrawing, EmptyAreaShowsThePlaceholderCentred) {
  canvas.resize(301, 130);
  canvas.clear();
  const auto& items = canvas.items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, Kind::Rect);
  EXPECT_EQ(std::tie(items[0].x1, items[0].y1, items[0].x2, items[0].y2),
            std::make_tuple(0, 0, 301, 130));
  EXPECT_EQ(items[0].color, WaveformCanvas::BG);
  EXPECT_EQ(items[1].kind, Kind::Text);
  EXPECT_EQ(std::tie(items[1].x1, items[1].y1), std::make_tuple(150, 65));
  EXPECT_EQ(items[1].text, QString::fromUtf8("Aucun fichier chargé"));
  EXPECT_EQ(items[1].color, QColor(0x9e, 0x9e, 0x9e));
  EXPECT_EQ(items[1].font.family(), QStringLiteral("Courier"));
  EXPECT_EQ(items[1].font.pointSize(), 9);
}

TEST_F(CanvasDrawing, AreaBelowTwoPixelsHoldsNoItem) {
  for (const QSize size : {QSize(1, 130), QSize(301, 1), QSize(0, 0)}) {
    SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
    load(std::vector<float>(1000, 0.5f), size.width(), size.height());
    canvas.set_silences({{0.0, 1.0}});
    canvas.set_cursor(0.01);
    WaveformCanvasProbe::draw(canvas);
    EXPECT_TRUE(canvas.items().empty());
  }
}

TEST_F(CanvasDrawing, LoadedBufferWithoutSamplesShowsTheBackgroundAlone) {
  load({}, 301);
  canvas.set_silences({{0.0, 1.0}});
  canvas.set_marker(0.0);
  ASSERT_EQ(canvas.items().size(), 1u);
  EXPECT_EQ(canvas.items()[0].kind, Kind::Rect);
  EXPECT_EQ(canvas.items()[0].color, WaveformCanvas::BG);
}

TEST(SilenceBands, FollowTheTimeAxisOfTheWindow) {
  test::qt_app();
  const std::vector<Region> regions = {{5, 15},  {29.5, 40},         {10.1, 10.5}, {30, 35},
                                       {25, 22}, {std::nan(""), 12}, {11, 12.5}};
  std::vector<CanvasItem> items;
  append_silence_bands(items, regions, 60.0, {10.0, 30.0, 20}, 130, WaveformCanvas::SILENCE);
  std::vector<std::pair<int, int>> bands;
  for (const CanvasItem& band : items) {
    EXPECT_EQ(band.kind, Kind::Rect);
    EXPECT_EQ(std::tie(band.y1, band.y2), std::make_tuple(0, 130));
    EXPECT_EQ(band.color, WaveformCanvas::SILENCE);
    bands.emplace_back(band.x1, band.x2);
  }
  EXPECT_EQ(bands, (std::vector<std::pair<int, int>>{{0, 5}, {19, 20}, {1, 2}}));

  items.clear();
  append_silence_bands(items, regions, 0.0, {10.0, 30.0, 20}, 130, WaveformCanvas::SILENCE);
  EXPECT_TRUE(items.empty()) << "an empty timeline draws no band";
}

TEST(PositionLines, AreDrawnInsideTheWindowAndItsRightEdge) {
  test::qt_app();
  const double nan = std::nan("");
  const std::vector<std::pair<double, std::optional<int>>> cases = {
      {30.0, 20},
      {30.5, 20},
      {9.5, 0},
      {8.5, std::nullopt},
      {31.5, std::nullopt},
      {20.0, 10},
      {nan, std::nullopt},
      {1e300, std::nullopt},
  };
  for (const auto& [t, x] : cases) {
    SCOPED_TRACE(::testing::Message() << "line at " << t);
    const auto line = position_line(t, 60.0, {10.0, 30.0, 20}, 130, WaveformCanvas::MARKER,
                                    QStringLiteral("marker"));
    ASSERT_EQ(line.has_value(), x.has_value());
    if (line) {
      EXPECT_EQ(std::tie(line->x1, line->y1, line->x2, line->y2), std::make_tuple(*x, 0, *x, 130));
      EXPECT_EQ(line->width, 2);
      EXPECT_EQ(line->tag, QStringLiteral("marker"));
    }
  }
  EXPECT_FALSE(position_line(std::nullopt, 60.0, {10, 30, 20}, 130, WaveformCanvas::CURSOR, {}));
  EXPECT_FALSE(position_line(20.0, 0.0, {10, 30, 20}, 130, WaveformCanvas::CURSOR, {}));
  EXPECT_FALSE(position_line(20.0, 60.0, {30, 30, 20}, 130, WaveformCanvas::CURSOR, {}));
}

TEST_F(CanvasDrawing, LinesStackInTheOrderTheyWereLastDrawn) {
  load(std::vector<float>(22050 * 4, 0.1f), 400);
  const auto tags = [&] {
    std::vector<QString> tags;
    for (const CanvasItem& item : canvas.items()) {
      if (!item.tag.isEmpty()) {
        tags.push_back(item.tag);
      }
    }
    return tags;
  };
  const std::vector<QString> marker_on_top = {QStringLiteral("cursor"), QStringLiteral("marker")};
  const std::vector<QString> cursor_on_top = {QStringLiteral("marker"), QStringLiteral("cursor")};

  canvas.set_cursor(2.0);
  canvas.set_marker(2.0);
  EXPECT_EQ(tags(), marker_on_top);
  WaveformCanvasProbe::draw(canvas);
  EXPECT_EQ(tags(), cursor_on_top) << "a full repaint puts the cursor above the marker";
  canvas.set_marker(1.0);
  EXPECT_EQ(tags(), marker_on_top);
  canvas.set_cursor(3.0);
  EXPECT_EQ(tags(), cursor_on_top);
  EXPECT_EQ(canvas.items().back().x1, 300);
  canvas.set_cursor(std::nullopt);
  EXPECT_EQ(tags(), std::vector<QString>{QStringLiteral("marker")});
  EXPECT_EQ(canvas.items().back().x1, 100);
}

} // namespace
} // namespace silences
