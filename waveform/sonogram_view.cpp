#include "waveform/sonogram_view.h"

#include "waveform/sonogram_colours.h"
#include "waveform/sonogram_picture.h"
#include "waveform/sonogram_transform.h"
#include "waveform/waveform_canvas.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>
#include <cmath>
#include <exception>

namespace silences {
namespace {

// The bands are drawn over the picture in their waveform colour, the picture showing through.
constexpr int kBandAlpha = 100;

struct FrequencyLabel {
  double hz;
  const char* text;
};
constexpr FrequencyLabel kLabels[] = {{100.0, "100"}, {1000.0, "1 k"}, {10000.0, "10 k"}};

int pointer_x(const QMouseEvent* event) {
  return static_cast<int>(std::floor(event->position().x()));
}

} // namespace

SpectrogramView::SpectrogramView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  _colours = level_colours(0, 255);
}

SpectrogramView::~SpectrogramView() = default;

void SpectrogramView::follow(WaveformCanvas* canvas) {
  if (_canvas) {
    disconnect(_canvas, nullptr, this, nullptr);
  }
  _canvas = canvas;
  if (_canvas) {
    connect(_canvas, &WaveformCanvas::drawing_changed, this, qOverload<>(&QWidget::update));
  }
  update();
}

void SpectrogramView::show_levels(std::shared_ptr<const SpectrogramLevels> levels) {
  _levels = std::move(levels);
  const auto [low, high] =
      _levels ? _levels->level_range() : std::pair<std::uint8_t, std::uint8_t>{0, 255};
  _colours = level_colours(low, high);
  _picture_area.reset();
  update();
}

void SpectrogramView::set_samples(std::shared_ptr<const SampleBuffer> samples) {
  _samples = std::move(samples);
  _sample_columns.reset();
  _asked_axis.reset();
  _picture_area.reset();
  update();
}

void SpectrogramView::clear() {
  _levels.reset();
  _samples.reset();
  _sample_columns.reset();
  _asked_axis.reset();
  _picture = QImage();
  _picture_area.reset();
  update();
}

TimeAxis SpectrogramView::_axis() const {
  TimeAxis axis = _canvas ? _canvas->axis() : TimeAxis{};
  axis.width = width();
  return axis;
}

void SpectrogramView::_rebuild_picture(const TimeAxis& axis) {
  const bool close = _samples && needs_samples(axis);
  const bool ready = close && _sample_columns && _sample_columns->axis == axis &&
                     _sample_columns->samples == _samples;
  const auto area = std::tuple{axis, height(), ready};
  if (_picture_area == area) {
    return;
  }
  if (close && !ready) {
    _ask_sample_columns(axis);
  }
  // The stored levels stand in while the closer view is computed.
  const std::vector<std::uint8_t> columns =
      ready ? _sample_columns->columns : view_columns(*_levels, axis);
  _picture = spectrogram_image(columns, axis.width, height(), _colours);
  _picture_from_samples = ready;
  _picture_area = area;
}

void SpectrogramView::_ask_sample_columns(const TimeAxis& axis) {
  if (_asked_axis == axis) {
    return;
  }
  _asked_axis = axis;
  _worker.run([this, axis, samples = _samples] {
    try {
      SpectrogramTransform transform;
      auto columns = sample_columns(samples->samples(), axis, transform);
      QMetaObject::invokeMethod(
          this,
          [this, axis, samples, columns = std::move(columns)]() mutable {
            if (samples == _samples) {
              _sample_columns = SampleColumns{axis, samples, std::move(columns)};
              update();
            }
          },
          Qt::QueuedConnection);
    } catch (const std::exception&) {
      // Out of memory: the stored levels stay on screen.
    }
  });
}

void SpectrogramView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const TimeAxis axis = _axis();
  if (!_levels || !(axis.span() > 0.0) || width() < 2 || height() < 2) {
    painter.fillRect(rect(), QColor::fromRgb(magma(0)));
    return;
  }
  _rebuild_picture(axis);
  painter.drawImage(0, 0, _picture);
  _paint_overlay(painter);
  _paint_frequency_labels(painter);
}

// The waveform's bands and lines, at the columns the waveform draws them, over the full height.
void SpectrogramView::_paint_overlay(QPainter& painter) const {
  if (!_canvas) {
    return;
  }
  const int h = height();
  for (const CanvasItem& item : _canvas->items()) {
    const bool band =
        item.kind == CanvasItem::Kind::Rect &&
        (item.color == WaveformCanvas::SILENCE || item.color == WaveformCanvas::SILENCE_SELECTED ||
         item.color == WaveformCanvas::SILENCE_PROVISIONAL);
    if (band) {
      QColor color = item.color;
      color.setAlpha(kBandAlpha);
      painter.fillRect(QRect(QPoint(item.x1, 0), QPoint(item.x2 - 1, h - 1)), color);
    } else if (!item.tag.isEmpty()) {
      QPen pen(item.color, item.width);
      pen.setCapStyle(Qt::FlatCap);
      painter.setPen(pen);
      painter.drawLine(item.x1, 0, item.x2, h);
    }
  }
}

void SpectrogramView::_paint_frequency_labels(QPainter& painter) const {
  const int h = height();
  QFont font = painter.font();
  font.setPointSize(7);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  for (const FrequencyLabel& label : kLabels) {
    const int y = static_cast<int>(std::lround(h * (1.0 - row_of_hz(label.hz) / SPECTROGRAM_ROWS)));
    painter.setPen(QColor(255, 255, 255, 200));
    painter.drawLine(0, y, 4, y);
    const QString text = QString::fromLatin1(label.text);
    const int top = std::clamp(y - metrics.height() / 2, 0, std::max(0, h - metrics.height()));
    const QRect box(6, top, metrics.horizontalAdvance(text) + 4, metrics.height());
    painter.fillRect(box, QColor(0, 0, 0, 120));
    painter.drawText(box, Qt::AlignCenter, text);
  }
}

void SpectrogramView::wheelEvent(QWheelEvent* event) {
  if (_canvas) {
    // The two areas share their columns, so the pointer's x means the same on the canvas.
    QCoreApplication::sendEvent(_canvas, event);
  }
  event->accept();
}

void SpectrogramView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    emit pressed(pointer_x(event), event->modifiers());
  }
}

void SpectrogramView::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    emit dragged(pointer_x(event));
  } else if (event->buttons() == Qt::NoButton) {
    emit hovered(pointer_x(event));
  }
}

void SpectrogramView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    emit released(pointer_x(event));
  }
}

} // namespace silences
