#include "waveform/loading_preview.h"

#include "media/sample_buffer.h"
#include "media/sample_time.h"
#include "waveform/canvas_drawing.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace silences {

LoadingPreview::LoadingPreview(double duration)
    : total_samples_(std::isfinite(duration) ? sample_at(duration) : 0),
      blocks_((total_samples_ + PREVIEW_BLOCK - 1) / PREVIEW_BLOCK) {}

void LoadingPreview::add(std::size_t first_block, std::span<const BlockExtremes> blocks,
                         std::size_t decoded_samples) {
  for (std::size_t i = 0; i < blocks.size() && first_block + i < blocks_.size(); ++i) {
    blocks_[first_block + i].add(blocks[i]);
  }
  decoded_ = std::max(decoded_, decoded_samples);
}

void LoadingPreview::restart() {
  std::fill(blocks_.begin(), blocks_.end(), BlockExtremes{});
  decoded_ = 0;
}

int LoadingPreview::percent() const {
  if (total_samples_ == 0) {
    return 0;
  }
  return static_cast<int>(std::min<std::size_t>(100, decoded_ * 100 / total_samples_));
}

TimeAxis LoadingPreview::axis(int w) const {
  return {0.0, static_cast<double>(total_samples_) / SR, w};
}

BlockExtremes LoadingPreview::extremes(std::size_t begin, std::size_t end) const {
  BlockExtremes result;
  const std::size_t last = std::min(blocks_.size(), (end + PREVIEW_BLOCK - 1) / PREVIEW_BLOCK);
  for (std::size_t b = begin / PREVIEW_BLOCK; b < last; ++b) {
    result.add(blocks_[b]);
  }
  return result;
}

QString loading_text(int percent) {
  return QStringLiteral("Chargement… %1 %").arg(percent);
}

void append_loading_items(std::vector<CanvasItem>& items, const LoadingPreview& preview, int w,
                          int h, const QColor& wave, const QColor& background) {
  if (w <= 0) {
    return;
  }
  const std::size_t total = preview.total_samples();
  const TimeAxis axis = preview.axis(w);
  const double duration = axis.end;
  CanvasItem fill = background_item(0, h, LOADING_FILL);
  std::vector<CanvasItem> columns;
  CanvasItem column;
  column.kind = CanvasItem::Kind::Line;
  column.color = wave;
  column.width = 1;
  int gap_start = -1; // first column of the current run without samples
  for (int x = 0; x <= w; ++x) {
    BlockExtremes arrived;
    if (x < w) {
      arrived = preview.extremes(sample_at(axis.time_at(x, duration), total),
                                 sample_at(axis.time_at(x + 1, duration), total));
    }
    if (x < w && arrived.empty()) {
      gap_start = gap_start < 0 ? x : gap_start;
      continue;
    }
    if (gap_start >= 0) {
      fill.x1 = gap_start;
      fill.x2 = x;
      items.push_back(fill);
      gap_start = -1;
    }
    if (x < w) {
      const auto [y1, y2] = column_ends(arrived.min, arrived.max, h);
      column.x1 = column.x2 = x;
      column.y1 = y1;
      column.y2 = y2;
      columns.push_back(column);
    }
  }
  items.insert(items.end(), columns.begin(), columns.end());
  CanvasItem text = placeholder_item(w, h);
  text.text = loading_text(preview.percent());
  // The text stands on a box of the background colour, so that the columns under it never
  // hide it.
  const QFontMetrics metrics(text.font);
  const int half_width = metrics.horizontalAdvance(text.text) / 2 + 4;
  const int half_height = metrics.height() / 2 + 1;
  CanvasItem box = background_item(0, 0, background);
  box.x1 = text.x1 - half_width;
  box.x2 = text.x1 + half_width;
  box.y1 = text.y1 - half_height;
  box.y2 = text.y1 + half_height;
  items.push_back(box);
  items.push_back(std::move(text));
}

} // namespace silences
