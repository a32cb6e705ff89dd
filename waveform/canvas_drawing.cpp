#include "waveform/canvas_drawing.h"

#include "media/sample_time.h"
#include "waveform/courier_font.h"
#include "waveform/palette.h"

#include <QFont>
#include <algorithm>
#include <cmath>

namespace silences {

namespace {

const QColor& PLACEHOLDER_COLOR = palette::kPlaceholderText;

int column_y(double y) {
  return static_cast<int>(std::clamp(std::trunc(y), -COLUMN_Y_LIMIT, COLUMN_Y_LIMIT));
}

} // namespace

CanvasItem background_item(int w, int h, const QColor& color) {
  CanvasItem item;
  item.kind = CanvasItem::Kind::Rect;
  item.x2 = w;
  item.y2 = h;
  item.color = color;
  return item;
}

CanvasItem placeholder_item(int w, int h) {
  CanvasItem item;
  item.kind = CanvasItem::Kind::Text;
  item.x1 = w / 2;
  item.y1 = h / 2;
  item.x2 = item.x1;
  item.y2 = item.y1;
  item.color = PLACEHOLDER_COLOR;
  item.text = QStringLiteral("Aucun fichier chargé");
  item.font = courier_font(9);
  return item;
}

void append_silence_bands(std::vector<CanvasItem>& items, const std::vector<Region>& regions,
                          double duration, const TimeAxis& axis, int h, const QColor& color) {
  if (regions.empty() || !(duration > 0.0) || !(axis.span() > 0.0) || axis.width <= 0) {
    return;
  }
  CanvasItem band = background_item(0, h, color);
  // The columns of the bands narrower than a pixel, each painted once, as runs.
  std::vector<bool> narrow(static_cast<std::size_t>(axis.width), false);
  bool any_narrow = false;
  for (const auto& [start, end] : regions) {
    const double vs = std::max(start, axis.start);
    const double ve = std::min(end, axis.end);
    if (!(ve > vs)) { // outside the window, touching an edge, reversed, or NaN
      continue;
    }
    // Both ends lie in [0, w] up to rounding; the clamp keeps the conversion defined.
    band.x1 = axis.clamped_column(vs);
    if (axis.pixels(ve - vs) >= 1.0) {
      band.x2 = axis.clamped_column(ve);
      items.push_back(band);
    } else {
      narrow[static_cast<std::size_t>(std::min(band.x1, axis.width - 1))] = true;
      any_narrow = true;
    }
  }
  for (int x = 0; any_narrow && x < axis.width; ++x) {
    if (narrow[static_cast<std::size_t>(x)]) {
      band.x1 = x;
      while (x < axis.width && narrow[static_cast<std::size_t>(x)]) {
        ++x;
      }
      band.x2 = x;
      items.push_back(band);
    }
  }
}

SampleRange view_samples(std::size_t sample_count, double view_start, double view_end) {
  const std::size_t i0 = sample_at(view_start, sample_count);
  const std::size_t i1 = sample_at(view_end, sample_count);
  return {i0, i1 > i0 ? i1 - i0 : 0};
}

std::pair<int, int> column_ends(float lo, float hi, int h) {
  const double mid = h / 2.0;
  const double scale = mid * 0.85;
  const double top = std::isnan(hi) ? 0.0 : hi;
  const double bottom = std::isnan(lo) ? 0.0 : lo;
  const int y1 = column_y(mid - top * scale);
  int y2 = column_y(mid - bottom * scale);
  if (y1 == y2) {
    y2 = y1 + 1;
  }
  return {y1, y2};
}

namespace {

// The columns of a view over sample_count samples, each chunk's extremes from min_max.
template <typename MinMax>
void append_columns(std::vector<CanvasItem>& items, std::size_t sample_count, const MinMax& min_max,
                    const TimeAxis& axis, int h, const QColor& color) {
  const SampleRange view = view_samples(sample_count, axis.start, axis.end);
  if (view.count == 0 || axis.width <= 0) {
    return;
  }
  // Columns are placed by their index over the whole width, not by time, so that they fill
  // the width even when the window runs past the end of the buffer.
  const std::size_t width = static_cast<std::size_t>(axis.width);
  const std::size_t chunk_size = std::max<std::size_t>(1, view.count / width);
  const std::size_t n_chunks = view.count / chunk_size;
  items.reserve(items.size() + n_chunks + 2);
  CanvasItem column;
  column.kind = CanvasItem::Kind::Line;
  column.color = color;
  column.width = 1;
  std::size_t begin = view.begin;
  for (std::size_t i = 0; i < n_chunks; ++i, begin += chunk_size) {
    const auto [lo, hi] = min_max(begin, begin + chunk_size);
    const auto [y1, y2] = column_ends(lo, hi, h);
    column.x1 = static_cast<int>(i * width / n_chunks);
    column.x2 = column.x1;
    column.y1 = y1;
    column.y2 = y2;
    items.push_back(column);
  }
}

} // namespace

void append_waveform_columns(std::vector<CanvasItem>& items, const SampleBuffer& data,
                             const TimeAxis& axis, int h, const QColor& color) {
  append_columns(
      items, data.samples().size(),
      [&data](std::size_t begin, std::size_t end) { return data.min_max(begin, end); }, axis, h,
      color);
}

void append_waveform_columns(std::vector<CanvasItem>& items, const BlockIndex& peaks,
                             const TimeAxis& axis, int h, const QColor& color) {
  append_columns(
      items, peaks.sample_count(),
      [&peaks](std::size_t begin, std::size_t end) { return peaks.covering_min_max(begin, end); },
      axis, h, color);
}

std::optional<CanvasItem> position_line(std::optional<double> seconds, double duration,
                                        const TimeAxis& axis, int h, const QColor& color,
                                        const QString& tag) {
  if (!seconds || duration == 0.0 || !(axis.span() > 0.0)) {
    return std::nullopt;
  }
  const std::optional<int> x = axis.column_in_view(*seconds);
  if (!x) {
    return std::nullopt;
  }
  CanvasItem line;
  line.kind = CanvasItem::Kind::Line;
  line.x1 = *x;
  line.x2 = *x;
  line.y2 = h;
  line.color = color;
  line.width = 2;
  line.tag = tag;
  return line;
}

} // namespace silences
