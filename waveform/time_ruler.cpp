#include "waveform/time_ruler.h"

#include "waveform/palette.h"
#include "waveform/waveform_canvas.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <cmath>

namespace silences {

namespace {

const QColor& RULER_BG = palette::kRulerBackground;
const QColor& RULER_TICK = palette::kRulerTick;
const QColor& RULER_TEXT = palette::kRulerText;

constexpr int MAJOR_TICK = 8; // pixels, from the bottom edge
constexpr int MINOR_TICK = 4;
constexpr int LABEL_MARGIN = 3;  // from a label's tick to its text
constexpr int TRIANGLE_HALF = 5; // half the base of a position's triangle
constexpr int TRIANGLE_HEIGHT = 7;

} // namespace

TimeRuler::TimeRuler(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void TimeRuler::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && _shown.axis) {
    emit pressed(static_cast<int>(std::floor(event->position().x())));
  }
  event->accept();
}

void TimeRuler::show_times(const ShownTimes& shown) {
  if (shown == _shown) {
    return;
  }
  if (shown.axis != _shown.axis) {
    _ticks = shown.axis ? ruler_ticks(*shown.axis) : std::vector<RulerTick>{};
    _minor = shown.axis ? ruler_minor_columns(*shown.axis) : std::vector<int>{};
  }
  _shown = shown;
  update();
}

QSize TimeRuler::sizeHint() const {
  return {RULER_LABEL_GAP, fontMetrics().height() + MAJOR_TICK + 2};
}

QSize TimeRuler::minimumSizeHint() const {
  return sizeHint();
}

void TimeRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), RULER_BG);
  if (!_shown.axis) {
    return;
  }
  _paint_ticks(painter);
  painter.setRenderHint(QPainter::Antialiasing);
  // The red line covers the orange one where they meet, as on the waveform.
  if (_shown.marker) {
    _paint_position(painter, *_shown.marker, WaveformCanvas::MARKER);
  }
  if (_shown.cursor) {
    _paint_position(painter, *_shown.cursor, WaveformCanvas::CURSOR);
  }
}

void TimeRuler::_paint_ticks(QPainter& painter) const {
  const int h = height();
  painter.setPen(RULER_TICK);
  for (const int x : _minor) {
    painter.drawLine(x, h - MINOR_TICK, x, h - 1);
  }
  const QFontMetrics metrics = fontMetrics();
  const int baseline = 1 + metrics.ascent();
  for (const RulerTick& tick : _ticks) {
    painter.setPen(RULER_TICK);
    painter.drawLine(tick.x, h - MAJOR_TICK, tick.x, h - 1);
    // A label that would run past the right edge is left out rather than cut.
    const int left = tick.x + LABEL_MARGIN;
    if (left + metrics.horizontalAdvance(tick.label) <= width()) {
      painter.setPen(RULER_TEXT);
      painter.drawText(left, baseline, tick.label);
    }
  }
}

void TimeRuler::_paint_position(QPainter& painter, double seconds, const QColor& color) const {
  const TimeAxis& axis = *_shown.axis;
  const int h = height();
  const int w = width();
  QPolygon triangle;
  if (const std::optional<int> x = axis.column_in_view(seconds)) {
    // Pointing down at the line, on the bottom edge.
    triangle << QPoint(*x - TRIANGLE_HALF, h - TRIANGLE_HEIGHT)
             << QPoint(*x + TRIANGLE_HALF, h - TRIANGLE_HEIGHT) << QPoint(*x, h);
  } else if (!(axis.span() > 0.0) || std::isnan(seconds)) {
    return;
  } else if (seconds < axis.start) {
    // Pointing out of the left edge, towards the line.
    triangle << QPoint(0, h - TRIANGLE_HALF) << QPoint(TRIANGLE_HEIGHT, h - 2 * TRIANGLE_HALF)
             << QPoint(TRIANGLE_HEIGHT, h);
  } else {
    triangle << QPoint(w, h - TRIANGLE_HALF) << QPoint(w - TRIANGLE_HEIGHT, h - 2 * TRIANGLE_HALF)
             << QPoint(w - TRIANGLE_HEIGHT, h);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPolygon(triangle);
}

} // namespace silences
