#include "waveform/waveform_canvas.h"

#include "waveform/canvas_drawing.h"
#include "waveform/palette.h"
#include "waveform/proposal_strip.h"
#include "waveform/view_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace silences {

const QColor WaveformCanvas::BG = palette::kBackground;
const QColor WaveformCanvas::WAVE = palette::kWave;
const QColor WaveformCanvas::CURSOR = palette::kPlayback;
const QColor WaveformCanvas::MARKER = palette::kMarker;
const QColor WaveformCanvas::SILENCE = palette::kSilence;
const QColor WaveformCanvas::SILENCE_SELECTED = palette::kSilenceSelected;
const QColor WaveformCanvas::SILENCE_PROVISIONAL = palette::kSilenceProvisional;

namespace {

const QString MARKER_TAG = QStringLiteral("marker");
const QString CURSOR_TAG = QStringLiteral("cursor");

// The scrollbar shows fractions of the timeline on this integer scale.
constexpr int SCROLL_SCALE = 1'000'000;

// Lines are painted with their ends held just outside the area: columns of huge samples keep
// their geometry in the items, while the painter never meets coordinates far off the device.
int paint_y(int y, int h) {
  return std::clamp(y, -2, h + 2);
}

// Pixels touched by a position line of width 2 at x, with a margin for the pen's rounding.
QRect line_strip(const CanvasItem& line) {
  return QRect(line.x1 - 2, 0, 5, line.y2 + 1);
}

void paint_item(QPainter& painter, const CanvasItem& item, int h) {
  switch (item.kind) {
  case CanvasItem::Kind::Rect:
    if (item.radius == 0 && !item.outline.isValid()) {
      painter.fillRect(QRect(QPoint(item.x1, item.y1), QPoint(item.x2 - 1, item.y2 - 1)),
                       item.color);
    } else {
      // Inset by half a pixel, so that the outline's pen lies inside the item's columns.
      const QRectF box = QRectF(item.x1, item.y1, item.x2 - item.x1, item.y2 - item.y1)
                             .adjusted(0.5, 0.5, -0.5, -0.5);
      painter.save();
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(item.outline.isValid() ? QPen(item.outline, 1) : QPen(Qt::NoPen));
      painter.setBrush(item.color);
      painter.drawRoundedRect(box, item.radius, item.radius);
      painter.restore();
    }
    break;
  case CanvasItem::Kind::Text: {
    painter.setPen(item.color);
    painter.setFont(item.font);
    // An empty box at the centre with no clipping centres the text on that point.
    painter.drawText(QRect(item.x1, item.y1, 0, 0), Qt::AlignCenter | Qt::TextDontClip, item.text);
    break;
  }
  case CanvasItem::Kind::Line: {
    QPen pen(item.color, item.width);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(item.x1, paint_y(item.y1, h), item.x2, paint_y(item.y2, h));
    break;
  }
  }
}

} // namespace

WaveformCanvas::WaveformCanvas(QWidget* parent) : QWidget(parent) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, BG);
  setPalette(palette);
  // paintEvent covers every pixel itself, so Qt need not fill the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true); // hovered() lets the window show what a press would take
}

void WaveformCanvas::set_scrollbar(QScrollBar* scrollbar) {
  if (_scrollbar) {
    disconnect(_scrollbar, nullptr, this, nullptr);
  }
  _scrollbar = scrollbar;
  if (!_scrollbar) {
    return;
  }
  // The bar's own context menu would move the slider without telling the view.
  _scrollbar->setContextMenuPolicy(Qt::NoContextMenu);
  connect(_scrollbar, &QAbstractSlider::actionTriggered, this,
          &WaveformCanvas::_on_scrollbar_action);
}

void WaveformCanvas::set_zoom_pivot_fn(
    std::function<double(double new_span, double view_start, double view_end)> fn) {
  _zoom_pivot_fn = std::move(fn);
}

std::pair<double, double> WaveformCanvas::get_view() const {
  return {_view_start, _view_end};
}

TimeAxis WaveformCanvas::axis() const {
  return {_view_start, _view_end, width()};
}

void WaveformCanvas::scroll_to(double seconds) {
  if (_timeline() > 0.0) {
    xview_moveto(seconds / _timeline());
  }
}

void WaveformCanvas::set_view(double start, double end) {
  const double duration = _timeline();
  if (!(duration > 0.0)) {
    return;
  }
  _show_view(start, std::clamp(end - start, MIN_VIEW_SPAN, std::max(MIN_VIEW_SPAN, duration)));
}

void WaveformCanvas::pan(double fraction) {
  const double span = _view_end - _view_start;
  _show_view(_view_start + fraction * span, span);
}

void WaveformCanvas::load(std::shared_ptr<const SampleBuffer> data, double duration) {
  const bool usable = data && std::isfinite(duration) && duration > 0.0;
  const bool keep_view = showing_peaks() && usable && duration == _timeline();
  if (data) {
    _source = SamplesSource{std::move(data), usable ? duration : 0.0};
  } else {
    _source = EmptySource{};
  }
  if (!keep_view) {
    _view_start = 0.0;
    _view_end = _timeline();
  }
  _cursor_sec.reset();
  _marker_sec.reset();
  _draw();
  _update_scrollbar();
}

void WaveformCanvas::show_peaks(std::shared_ptr<const BlockIndex> peaks) {
  if (peaks) {
    _source = PeaksSource{std::move(peaks)};
  } else {
    _source = EmptySource{};
  }
  _view_start = 0.0;
  _view_end = _timeline();
  _draw();
  _update_scrollbar();
}

void WaveformCanvas::show_loading(double duration) {
  if (over_view(_source)) {
    return;
  }
  _source = LoadingSource{LoadingPreview(duration)};
  _draw();
}

void WaveformCanvas::add_loaded_blocks(std::size_t first_block,
                                       std::span<const BlockExtremes> blocks,
                                       std::size_t decoded_samples) {
  if (auto* loading = std::get_if<LoadingSource>(&_source)) {
    loading->preview.add(first_block, blocks, decoded_samples);
    _draw();
  }
}

void WaveformCanvas::restart_loading() {
  if (auto* loading = std::get_if<LoadingSource>(&_source)) {
    loading->preview.restart();
    _draw();
  }
}

void WaveformCanvas::clear() {
  _source = EmptySource{};
  _cursor_sec.reset();
  _marker_sec.reset();
  _silences.clear();
  _selected_silence.reset();
  _provisional_silence.reset();
  _proposals.clear();
  _current_proposal.reset();
  // The cached columns would otherwise keep the old samples in memory.
  _columns.clear();
  _columns_source.reset();
  _columns_area.reset();
  _draw();
  _update_scrollbar();
}

void WaveformCanvas::set_silences(std::vector<Region> regions) {
  _silences = std::move(regions);
  _draw();
}

namespace {

// A row with no band keeps its place as a NaN region, which no band is drawn for.
Region band_of_row(const std::optional<Region>& region) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  return region.value_or(Region{none, none});
}

} // namespace

void WaveformCanvas::set_silence_rows(const std::vector<std::optional<Region>>& rows) {
  _silences.clear();
  _silences.reserve(rows.size());
  for (const std::optional<Region>& region : rows) {
    _silences.push_back(band_of_row(region));
  }
  _draw();
}

void WaveformCanvas::insert_silences(std::size_t row,
                                     std::span<const std::optional<Region>> regions) {
  if (row <= _silences.size()) {
    std::vector<Region> bands;
    bands.reserve(regions.size());
    for (const std::optional<Region>& region : regions) {
      bands.push_back(band_of_row(region));
    }
    _silences.insert(_silences.begin() + static_cast<std::ptrdiff_t>(row), bands.begin(),
                     bands.end());
    _draw();
  }
}

void WaveformCanvas::remove_silences(std::size_t row, std::size_t count) {
  if (row < _silences.size()) {
    const auto first = _silences.begin() + static_cast<std::ptrdiff_t>(row);
    _silences.erase(first,
                    first + static_cast<std::ptrdiff_t>(std::min(count, _silences.size() - row)));
    _draw();
  }
}

void WaveformCanvas::replace_silence(std::size_t row, std::optional<Region> region) {
  if (row < _silences.size()) {
    _silences[row] = band_of_row(region);
    _draw();
  }
}

void WaveformCanvas::set_selected_silence(std::optional<Region> region) {
  if (region == _selected_silence) {
    return;
  }
  _selected_silence = region;
  _draw();
}

void WaveformCanvas::set_proposals(std::vector<Proposal> proposals,
                                   std::optional<std::size_t> current) {
  _proposals = std::move(proposals);
  _current_proposal = current && *current < _proposals.size() ? current : std::nullopt;
  _draw();
}

void WaveformCanvas::set_provisional_silence(std::optional<Region> region) {
  if (region == _provisional_silence) {
    return;
  }
  _provisional_silence = region;
  _draw();
}

void WaveformCanvas::set_cursor(std::optional<double> seconds) {
  _cursor_sec = seconds;
  _redraw_cursor();
}

void WaveformCanvas::set_marker(std::optional<double> seconds) {
  _marker_sec = seconds;
  _redraw_marker();
}

void WaveformCanvas::xview_moveto(double fraction) {
  if (!(_timeline() > 0.0)) {
    return;
  }
  _show_view(fraction * _timeline(), _view_end - _view_start);
}

void WaveformCanvas::xview_scroll(int count, ScrollUnit unit) {
  if (!(_timeline() > 0.0)) {
    return;
  }
  const double span = _view_end - _view_start;
  const double step = (unit == ScrollUnit::Units ? UNIT_STEP : PAGE_STEP) * span;
  _show_view(_view_start + count * step, span);
}

const std::vector<CanvasItem>& WaveformCanvas::items() const {
  return _items;
}

void WaveformCanvas::_show_view(double start, double span) {
  _view_start = clamp_view_start(start, _timeline(), span);
  _view_end = _view_start + span;
  _draw();
  _update_scrollbar();
}

void WaveformCanvas::_draw() {
  _items.clear();
  _static_layer_stale = true;
  update();
  _announce_times();
  emit drawing_changed();
  const int w = width();
  const int h = height();
  if (w < 2 || h < 2) {
    return;
  }
  _items.push_back(background_item(w, h, BG));
  if (!over_view(_source)) { // the placeholder, or the whole recording as it arrives
    append_items(_items, _source, {_view_start, _view_end, w}, h, WAVE, BG);
    return;
  }
  _draw_silences(w, h);
  _draw_proposal_tint(w, h);
  _draw_waveform(w, h);
  _draw_proposals(w);
  _redraw_marker();
  _redraw_cursor();
}

void WaveformCanvas::_draw_silences(int w, int h) {
  const TimeAxis view{_view_start, _view_end, w};
  const double duration = _timeline();
  append_silence_bands(_items, _silences, duration, view, h, SILENCE);
  if (_selected_silence) {
    append_silence_bands(_items, {*_selected_silence}, duration, view, h, SILENCE_SELECTED);
  }
  if (_provisional_silence) {
    append_silence_bands(_items, {*_provisional_silence}, duration, view, h, SILENCE_PROVISIONAL);
  }
}

void WaveformCanvas::_draw_waveform(int w, int h) {
  const TimeAxis axis{_view_start, _view_end, w};
  std::shared_ptr<const void> source = drawn_from(_source);
  if (_columns_source != source || _columns_area != std::pair{axis, h}) {
    _columns.clear();
    append_items(_columns, _source, axis, h, WAVE, BG);
    _columns_source = std::move(source);
    _columns_area = std::pair{axis, h};
  }
  _items.insert(_items.end(), _columns.begin(), _columns.end());
}

void WaveformCanvas::_draw_proposal_tint(int w, int h) {
  if (_current_proposal) {
    append_proposal_tint(_items, _proposals[*_current_proposal], {_view_start, _view_end, w}, h);
  }
}

void WaveformCanvas::_draw_proposals(int w) {
  append_proposal_strip(_items, _proposals, _current_proposal, {_view_start, _view_end, w});
}

void WaveformCanvas::_redraw_marker() {
  _redraw_line(_marker_sec, MARKER, MARKER_TAG);
}

void WaveformCanvas::_redraw_cursor() {
  _redraw_line(_cursor_sec, CURSOR, CURSOR_TAG);
}

void WaveformCanvas::_redraw_line(const std::optional<double>& seconds, const QColor& color,
                                  const QString& tag) {
  _announce_times();
  // Tagged lines always follow the untagged items, so they are searched from the back only.
  for (auto it = _items.end(); it != _items.begin() && !std::prev(it)->tag.isEmpty();) {
    --it;
    if (it->tag == tag) {
      update(line_strip(*it));
      it = _items.erase(it);
    }
  }
  std::optional<CanvasItem> line =
      position_line(seconds, _timeline(), axis(), height(), color, tag);
  if (line) {
    update(line_strip(*line));
    _items.push_back(std::move(*line));
  }
  emit drawing_changed();
}

void WaveformCanvas::_announce_times() {
  const ShownTimes shown = shown_times(_source, axis(), _marker_sec, _cursor_sec);
  if (shown != _announced) {
    _announced = shown;
    emit times_shown(shown);
  }
}

void WaveformCanvas::_update_scrollbar() {
  if (!_scrollbar) {
    return;
  }
  const double duration = _timeline();
  if (!(duration > 0.0)) {
    _show_scrollbar(0.0, 1.0);
  } else {
    _show_scrollbar(_view_start / duration, _view_end / duration);
  }
}

void WaveformCanvas::_show_scrollbar(double first, double last) {
  _scrollbar_fractions = {first, last};
  // The bar shows what fits of the fractions: a page of at most the whole, inside the range.
  const double page = std::clamp(last - first, 0.0, 1.0);
  const int page_step = std::max(1, static_cast<int>(std::lround(page * SCROLL_SCALE)));
  const int maximum = SCROLL_SCALE - std::min(page_step, SCROLL_SCALE);
  const double value = std::clamp(first, 0.0, 1.0) * SCROLL_SCALE;
  const QSignalBlocker blocker(_scrollbar);
  _scrollbar->setRange(0, maximum);
  _scrollbar->setPageStep(page_step);
  _scrollbar->setSingleStep(std::max(1, page_step / 10));
  _scrollbar->setValue(std::clamp(static_cast<int>(std::lround(value)), 0, maximum));
}

void WaveformCanvas::_on_scrollbar_action(int action) {
  switch (action) {
  case QAbstractSlider::SliderSingleStepAdd:
    xview_scroll(1, ScrollUnit::Units);
    break;
  case QAbstractSlider::SliderSingleStepSub:
    xview_scroll(-1, ScrollUnit::Units);
    break;
  case QAbstractSlider::SliderPageStepAdd:
    xview_scroll(1, ScrollUnit::Pages);
    break;
  case QAbstractSlider::SliderPageStepSub:
    xview_scroll(-1, ScrollUnit::Pages);
    break;
  default: { // drags, the bar's own wheel steps, Home and End
    // The page step is rounded to the scale, so the bar's maximum can fall a little short of
    // the last start: the slider at its right end always shows the end of the recording.
    const int position = _scrollbar->sliderPosition();
    xview_moveto(position >= _scrollbar->maximum() ? 1.0
                                                   : static_cast<double>(position) / SCROLL_SCALE);
    break;
  }
  }
  // The bar has already moved its slider for the action; put it where the view says (the
  // value still holds what was shown when the call was ignored).
  _scrollbar->setSliderPosition(_scrollbar->value());
}

void WaveformCanvas::_on_scroll(int delta, double pointer_x, bool at_pointer) {
  if (!over_view(_source)) {
    return;
  }
  const double old_span = _view_end - _view_start;
  const double new_span = zoomed_span(old_span, _timeline(), delta);
  const double start =
      _zoom_pivot_fn && !at_pointer
          ? _zoom_pivot_fn(new_span, _view_start, _view_end)
          : pointer_anchored_start(_view_start, old_span, new_span, pointer_x, width());
  _show_view(start, new_span);
}

void WaveformCanvas::_on_wheel_pan(int delta) {
  if (!over_view(_source)) {
    return;
  }
  pan(wheel_pan_fraction(delta));
}

void WaveformCanvas::_rebuild_static_layer() {
  const qreal ratio = devicePixelRatioF();
  // Rounded up, so that a fractional scale leaves no device pixel of the area unpainted.
  const QSize pixels(static_cast<int>(std::ceil(width() * ratio)),
                     static_cast<int>(std::ceil(height() * ratio)));
  if (_static_layer.size() != pixels || _static_layer.devicePixelRatio() != ratio) {
    _static_layer = QPixmap(pixels);
    _static_layer.setDevicePixelRatio(ratio);
  }
  _static_layer.fill(BG);
  QPainter painter(&_static_layer);
  const int h = height();
  for (const CanvasItem& item : _items) {
    if (!item.tag.isEmpty()) {
      break;
    }
    if (item.kind == CanvasItem::Kind::Line && item.width == 1 && item.x1 == item.x2) {
      // A column: a one-pixel wide rectangle, the raster engine's fastest fill.
      const int top = paint_y(item.y1, h);
      painter.fillRect(item.x1, top, 1, paint_y(item.y2, h) - top + 1, item.color);
    } else {
      paint_item(painter, item, h);
    }
  }
  _static_layer_stale = false;
}

void WaveformCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (_items.empty()) { // too small to draw: only the background colour shows
    painter.fillRect(rect(), BG);
    return;
  }
  // A window moved to a screen of another scale repaints without a resize: the layer then
  // has the old ratio and is rebuilt from the items, without a rescan of the samples.
  if (_static_layer_stale || _static_layer.devicePixelRatio() != devicePixelRatioF()) {
    _rebuild_static_layer();
  }
  painter.drawPixmap(0, 0, _static_layer);
  const int h = height();
  for (const CanvasItem& item : _items) {
    if (!item.tag.isEmpty()) {
      paint_item(painter, item, h);
    }
  }
}

void WaveformCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _draw();
}

void WaveformCanvas::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  if (event->modifiers() & Qt::ShiftModifier) {
    // Shift turns the wheel sideways; some platforms deliver it as a horizontal delta already.
    _on_wheel_pan(delta.y() != 0 ? delta.y() : delta.x());
  } else if (delta.x() != 0 && delta.y() == 0) { // a sideways swipe or tilt of the wheel
    _on_wheel_pan(delta.x());
  } else {
    _on_scroll(delta.y(), event->position().x(), event->modifiers().testFlag(Qt::ControlModifier));
  }
  event->accept();
}

namespace {

int pointer_x(const QMouseEvent* event) {
  return static_cast<int>(std::floor(event->position().x()));
}

} // namespace

void WaveformCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  if (event->modifiers() == Qt::NoModifier) {
    if (const auto index = proposal_at(pointer_x(event), event->position().toPoint().y())) {
      emit proposal_pressed(*index);
      return;
    }
  }
  emit pressed(pointer_x(event), event->modifiers());
}

std::optional<std::size_t> WaveformCanvas::proposal_at(int x, int y) const {
  // The strip is drawn over a recording only.
  if (!over_view(_source) || y < 0 || y >= PROPOSAL_STRIP_HEIGHT) {
    return std::nullopt;
  }
  for (std::size_t index = 0; index < _proposals.size(); ++index) {
    const auto columns = proposal_columns(_proposals[index].start, _proposals[index].end, axis());
    if (columns && x >= columns->x1 && x < columns->x2) {
      return index;
    }
  }
  return std::nullopt;
}

void WaveformCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    emit dragged(pointer_x(event));
  } else if (event->buttons() == Qt::NoButton) {
    emit hovered(pointer_x(event));
  }
}

void WaveformCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    emit released(pointer_x(event));
  }
}

} // namespace silences
