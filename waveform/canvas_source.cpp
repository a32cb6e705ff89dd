#include "waveform/canvas_source.h"

#include "waveform/canvas_drawing.h"

namespace silences {

void EmptySource::append_items(std::vector<CanvasItem>& items, const TimeAxis& view, int h,
                               const QColor&, const QColor&) const {
  items.push_back(placeholder_item(view.width, h));
}

void LoadingSource::append_items(std::vector<CanvasItem>& items, const TimeAxis& view, int h,
                                 const QColor& wave, const QColor& background) const {
  append_loading_items(items, preview, view.width, h, wave, background);
}

void PeaksSource::append_items(std::vector<CanvasItem>& items, const TimeAxis& view, int h,
                               const QColor& wave, const QColor&) const {
  append_waveform_columns(items, *peaks, view, h, wave);
}

void SamplesSource::append_items(std::vector<CanvasItem>& items, const TimeAxis& view, int h,
                                 const QColor& wave, const QColor&) const {
  append_waveform_columns(items, *samples, view, h, wave);
}

double timeline(const CanvasSource& source) {
  return std::visit([](const auto& s) { return s.timeline(); }, source);
}

bool over_view(const CanvasSource& source) {
  return std::visit([](const auto& s) { return s.over_view(); }, source);
}

ShownTimes shown_times(const CanvasSource& source, const TimeAxis& view,
                       std::optional<double> marker, std::optional<double> cursor) {
  return std::visit(
      [&](const auto& s) {
        ShownTimes shown;
        shown.axis = s.shown_axis(view);
        if (s.shows_positions()) {
          shown.marker = marker;
          shown.cursor = cursor;
        }
        return shown;
      },
      source);
}

std::shared_ptr<const void> drawn_from(const CanvasSource& source) {
  return std::visit([](const auto& s) { return s.drawn_from(); }, source);
}

void append_items(std::vector<CanvasItem>& items, const CanvasSource& source, const TimeAxis& view,
                  int h, const QColor& wave, const QColor& background) {
  std::visit([&](const auto& s) { s.append_items(items, view, h, wave, background); }, source);
}

} // namespace silences
