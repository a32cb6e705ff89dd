#include "tests/waveform/canvas_probe.h"
#include "waveform/canvas_drawing.h"
#include "waveform/loading_preview.h"
#include "waveform/waveform_canvas.h"

#include <gtest/gtest.h>
#include <vector>

namespace silences {
namespace {

using Kind = CanvasItem::Kind;

// A 10 s recording whose first half has arrived as blocks of +-0.5.
std::vector<BlockExtremes> first_half() {
  return std::vector<BlockExtremes>(5 * SR / PREVIEW_BLOCK, BlockExtremes{-0.5f, 0.5f});
}

TEST(LoadingPreview, ShowsArrivedColumnsAPlaceholderForTheRestAndThePercentOnTop) {
  test::qt_app(); // for the text's size
  LoadingPreview preview(10.0);
  const std::vector<BlockExtremes> blocks = first_half();
  preview.add(0, blocks, blocks.size() * PREVIEW_BLOCK);
  std::vector<CanvasItem> items;
  append_loading_items(items, preview, 100, 130, WaveformCanvas::WAVE, WaveformCanvas::BG);

  // The 53 arrived blocks end a little short of 5 s, inside column 49: 50 columns, then one
  // fill to the edge, then the text on its box.
  ASSERT_EQ(items.size(), 1u + 50u + 2u);
  EXPECT_EQ(items[0].kind, Kind::Rect);
  EXPECT_EQ(items[0].color, LOADING_FILL);
  EXPECT_EQ(std::make_pair(items[0].x1, items[0].x2), std::make_pair(50, 100));
  const auto [y1, y2] = column_ends(-0.5f, 0.5f, 130);
  for (int x = 0; x < 50; ++x) {
    const CanvasItem& column = items[1 + x];
    EXPECT_EQ(column.kind, Kind::Line);
    EXPECT_EQ(std::make_tuple(column.x1, column.x2, column.y1, column.y2),
              std::make_tuple(x, x, y1, y2));
  }
  const CanvasItem& box = items[items.size() - 2];
  EXPECT_EQ(box.kind, Kind::Rect);
  EXPECT_EQ(box.color, WaveformCanvas::BG);
  EXPECT_LT(box.x1, 50);
  EXPECT_GT(box.x2, 50);
  EXPECT_EQ(box.x1 + box.x2, 100); // centred on the text
  EXPECT_EQ(box.y1 + box.y2, 130);
  const CanvasItem& text = items.back();
  EXPECT_EQ(text.kind, Kind::Text);
  EXPECT_EQ(text.text, QStringLiteral("Chargement… 49 %"));
  EXPECT_EQ(text.color, placeholder_item(100, 130).color);
  EXPECT_EQ(std::make_pair(text.x1, text.y1), std::make_pair(50, 65));
}

TEST(LoadingPreview, PercentAndSharedBlocks) {
  EXPECT_EQ(loading_text(0), QStringLiteral("Chargement… 0 %"));
  LoadingPreview preview(1.0);
  EXPECT_EQ(preview.percent(), 0);
  // A block at a cut comes from both pieces: its extremes are those of both halves.
  const BlockExtremes left{-0.25f, 0.1f}, right{-0.1f, 0.75f};
  preview.add(3, std::span(&left, 1), 11025);
  preview.add(3, std::span(&right, 1), 22050);
  const BlockExtremes both = preview.extremes(3 * PREVIEW_BLOCK, 4 * PREVIEW_BLOCK);
  EXPECT_EQ(std::make_pair(both.min, both.max), std::make_pair(-0.25f, 0.75f));
  EXPECT_TRUE(preview.extremes(0, 3 * PREVIEW_BLOCK).empty());
  EXPECT_EQ(preview.percent(), 100);
  preview.add(0, std::span(&left, 1), 99'999); // never above 100
  EXPECT_EQ(preview.percent(), 100);
  preview.restart();
  EXPECT_EQ(preview.percent(), 0);
  EXPECT_TRUE(preview.extremes(0, SR).empty());
}

TEST(LoadingPreview, CanvasShowsItUntilTheSamplesAreLoaded) {
  test::qt_app();
  WaveformCanvas canvas;
  canvas.resize(100, 130);
  canvas.show_loading(10.0);
  const std::vector<BlockExtremes> blocks = first_half();
  canvas.add_loaded_blocks(0, blocks, blocks.size() * PREVIEW_BLOCK);
  ASSERT_FALSE(canvas.items().empty());
  EXPECT_EQ(canvas.items().back().text, QStringLiteral("Chargement… 49 %"));
  EXPECT_EQ(canvas.get_view(), std::make_pair(0.0, 1.0)); // the view window waits for the samples

  canvas.load(std::make_shared<const SampleBuffer>(std::vector<float>(10 * SR, 0.25f)), 10.0);
  for (const CanvasItem& item : canvas.items()) {
    EXPECT_NE(item.kind, Kind::Text);
    EXPECT_NE(item.color, LOADING_FILL);
  }
  // Blocks that come late are dropped; clear ends the preview too.
  canvas.add_loaded_blocks(0, blocks, 0);
  canvas.clear();
  canvas.add_loaded_blocks(0, blocks, 0);
  EXPECT_EQ(canvas.items().back().text, QStringLiteral("Aucun fichier chargé"));
}

} // namespace
} // namespace silences
