#include "waveform/canvas_drawing.h"

#include "waveform/courier_font.h"

#include <QFont>
#include <algorithm>
#include <cmath>

namespace silences {

namespace {

const QColor PLACEHOLDER_COLOR(0x9e, 0x9e, 0x9e);

// A sample index for the time t: t * SR truncated toward zero, held in [0, sample_count].
std::size_t sample_index(double t, std::size_t sample_count) {
  const double index = std::trunc(t * SR);
  if (!(index > 0.0)) {
    return 0;
  }
  if (index >= static_cast<double>(sample_count)) {
    return sample_count;
  }
  return static_cast<std::size_t>(index);
}

int column_y(double y) {
  return static_cast<int>(std::clamp(std::trunc(y), -COLUMN_Y_LIMIT, COLUMN_Y_LIMIT));
}

} // namespace

std::optional<int> line_pixel(double t, double view_start, double span, int w) {
  const double x = std::trunc((t - view_start) / span * w);
  if (!(x >= 0.0 && x <= w)) {
    return std::nullopt;
  }
  return static_cast<int>(x);
}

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
                          double duration, double view_start, double view_end, int w, int h,
                          const QColor& color) {
  const double span = view_end - view_start;
  if (regions.empty() || !(duration > 0.0) || !(span > 0.0)) {
    return;
  }
  CanvasItem band = background_item(0, h, color);
  for (const auto& [start, end] : regions) {
    const double vs = std::max(start, view_start);
    const double ve = std::min(end, view_end);
    if (!(ve > vs)) { // outside the window, touching an edge, reversed, or NaN
      continue;
    }
    // Both ends lie in [0, w] up to rounding; the clamp keeps the conversion defined.
    const auto pixel = [&](double t) {
      return static_cast<int>(std::clamp(std::trunc((t - view_start) / span * w), 0.0, 1.0 * w));
    };
    band.x1 = pixel(vs);
    band.x2 = pixel(ve);
    if (band.x2 > band.x1) {
      items.push_back(band);
    }
  }
}

SampleRange view_samples(std::size_t sample_count, double view_start, double view_end) {
  const std::size_t i0 = sample_index(view_start, sample_count);
  const std::size_t i1 = sample_index(view_end, sample_count);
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

void append_waveform_columns(std::vector<CanvasItem>& items, const SampleBuffer& data,
                             double view_start, double view_end, int w, int h,
                             const QColor& color) {
  const SampleRange view = view_samples(data.samples().size(), view_start, view_end);
  if (view.count == 0 || w <= 0) {
    return;
  }
  const std::size_t width = static_cast<std::size_t>(w);
  const std::size_t chunk_size = std::max<std::size_t>(1, view.count / width);
  const std::size_t n_chunks = view.count / chunk_size;
  items.reserve(items.size() + n_chunks + 2);
  CanvasItem column;
  column.kind = CanvasItem::Kind::Line;
  column.color = color;
  column.width = 1;
  std::size_t begin = view.begin;
  for (std::size_t i = 0; i < n_chunks; ++i, begin += chunk_size) {
    const auto [lo, hi] = data.min_max(begin, begin + chunk_size);
    const auto [y1, y2] = column_ends(lo, hi, h);
    column.x1 = static_cast<int>(i * width / n_chunks);
    column.x2 = column.x1;
    column.y1 = y1;
    column.y2 = y2;
    items.push_back(column);
  }
}

std::optional<CanvasItem> position_line(std::optional<double> seconds, double duration,
                                        double view_start, double view_end, int w, int h,
                                        const QColor& color, const QString& tag) {
  const double span = view_end - view_start;
  if (!seconds || duration == 0.0 || !(span > 0.0)) {
    return std::nullopt;
  }
  const std::optional<int> x = line_pixel(*seconds, view_start, span, w);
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
