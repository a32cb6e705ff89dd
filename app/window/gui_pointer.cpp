#include "app/gui.h"
#include "app/rules/pointer_rules.h"
#include "app/rules/zoom_pivot.h"
#include "ranges/time_text.h"
#include "waveform/sonogram_view.h"
#include "waveform/view_window.h"
#include "waveform/waveform_canvas.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <utility>

namespace silences {

double App::_waveform_x_to_time(int x) const {
  return waveform->axis().time_at(x, _audio_duration);
}

PressScene App::_press_scene(bool range_key) const {
  return {waveform->axis(), _is_playing, _play_offset, _marker_sec, _selected_region(), range_key};
}

void App::_on_waveform_click(int x, Qt::KeyboardModifiers modifiers) {
  // While an act loads the waveform shows its placeholder: there is nothing to point at.
  if (!_audio_ready()) {
    return;
  }
  const auto decision = decide_press(x, _press_scene(modifiers.testFlag(Qt::ShiftModifier)));
  if (!decision) {
    return;
  }
  const bool range_gesture =
      decision->mode == DragMode::NewRange || decision->mode == DragMode::RangeEdge;
  if (range_gesture && _ranges_reading) {
    return; // the list does not hold the file's lines yet
  }
  _drag_mode = decision->mode;
  switch (decision->mode) {
  case DragMode::Playback:
    _click_start_x = x;
    _click_start_t = _now();
    break;
  case DragMode::Marker:
    if (decision->move_marker) {
      _set_marker(_waveform_x_to_time(x));
      _select_band_at(x);
    }
    break;
  case DragMode::NewRange:
  case DragMode::RangeEdge:
    _start_range_drag(x, *decision);
    break;
  }
}

void App::_on_waveform_drag(int x) {
  if (!_drag_mode || !_audio_ready()) {
    return;
  }
  const double pos = _waveform_x_to_time(x);
  switch (*_drag_mode) {
  case DragMode::Marker:
    _set_marker(pos);
    break;
  case DragMode::Playback:
    _set_playback_pos(pos);
    break;
  case DragMode::NewRange:
    _range_drag->moving = pos;
    waveform->set_provisional_silence(_range_drag->band());
    break;
  case DragMode::RangeEdge:
    _range_drag->moving = pos;
    waveform->set_selected_silence(_range_drag->band());
    break;
  }
}

void App::_on_waveform_release(int x) {
  // Cleared first: a range drag may open the overlap dialog, whose event loop must not see a
  // drag still going on.
  const std::optional<DragMode> mode = std::exchange(_drag_mode, std::nullopt);
  if (mode == DragMode::Playback && is_quick_click(_now() - _click_start_t, x - _click_start_x)) {
    _set_marker(_play_offset);
  } else if (mode == DragMode::NewRange || mode == DragMode::RangeEdge) {
    _finish_range_drag(*mode, x);
  }
}

void App::_on_waveform_hover(int x) {
  std::optional<PressDecision> decision;
  if (_audio_ready() && !_drag_mode) {
    decision = decide_press(x, _press_scene(false));
  }
  // The spectrogram takes the same pointer, as a press on it does the same.
  for (QWidget* area : {static_cast<QWidget*>(waveform), static_cast<QWidget*>(spectrogram)}) {
    if (decision && decision->mode == DragMode::RangeEdge) {
      area->setCursor(Qt::SizeHorCursor);
    } else {
      area->unsetCursor();
    }
  }
}

void App::_select_band_at(int x) {
  const std::optional<std::size_t> selected = _selected_row();
  const auto row = band_at(x, waveform->axis(), _ranges.regions(), selected);
  if (row && row != selected) {
    // The band is in view, so choosing its line does not move the view.
    listbox->setCurrentIndex(listbox->model()->index(static_cast<int>(*row), 0));
  }
}

void App::_set_marker(double pos) {
  _marker_sec = pos;
  lbl_cursor_ts->setText(QString::fromStdString(format_time(pos)));
  btn_goto_cursor->setEnabled(true);
  waveform->set_marker(pos);
}

void App::_set_playback_pos(double pos) {
  _play_offset = pos;
  lbl_current_ts->setText(QString::fromStdString(format_time(pos)));
  waveform->set_cursor(pos);
}

void App::_goto_cursor() {
  if (!_marker_sec || _audio_duration <= 0.0) {
    return;
  }
  const auto [start, end] = waveform->get_view();
  waveform->scroll_to(*_marker_sec - 0.05 * (end - start));
}

void App::_goto_playback() {
  if (_audio_duration <= 0.0) {
    return;
  }
  const std::optional<double> pos = _get_play_position();
  if (!pos) {
    return;
  }
  const auto [start, end] = waveform->get_view();
  waveform->scroll_to(*pos - 0.5 * (end - start));
}

void App::_marker_to_playback() {
  if (!_audio_ready()) {
    return;
  }
  _set_marker(_get_play_position().value_or(_play_offset));
}

void App::_zoom_to_range() {
  const std::optional<Region> band = _selected_region();
  if (!_audio_ready() || !band) {
    return;
  }
  const auto [start, end] = range_fit_view(band->first, band->second, _audio_duration);
  waveform->set_view(start, end);
}

double App::_compute_zoom_start(double new_span, double view_start, double view_end) const {
  return compute_zoom_start(new_span, view_start, view_end, _marker_sec, _get_play_position());
}

} // namespace silences
