#include "app/gui.h"
#include "app/pointer_rules.h"
#include "app/zoom_pivot.h"
#include "ranges/time_text.h"
#include "waveform/waveform_canvas.h"

#include <QLabel>
#include <QPushButton>

namespace silences {

double App::_waveform_x_to_time(int x) const {
  return waveform->axis().time_at(x, _audio_duration);
}

void App::_on_waveform_click(int x) {
  // While an act loads the waveform shows its placeholder: there is nothing to point at.
  if (!_audio_data || _loading) {
    return;
  }
  const auto decision = decide_press(
      x, PressScene{waveform->axis(), _is_playing, _play_offset, _marker_sec, {}, false});
  if (!decision) {
    return;
  }
  _drag_mode = decision->mode;
  if (decision->mode == DragMode::Playback) {
    _click_start_x = x;
    _click_start_t = _now();
  } else if (decision->move_marker) {
    _set_marker(_waveform_x_to_time(x));
  }
}

void App::_on_waveform_drag(int x) {
  if (!_drag_mode || !_audio_data) {
    return;
  }
  const double pos = _waveform_x_to_time(x);
  if (*_drag_mode == DragMode::Marker) {
    _set_marker(pos);
  } else {
    _set_playback_pos(pos);
  }
}

void App::_on_waveform_release(int x) {
  if (_drag_mode == DragMode::Playback &&
      is_quick_click(_now() - _click_start_t, x - _click_start_x)) {
    _set_marker(_play_offset);
  }
  _drag_mode.reset();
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

double App::_compute_zoom_start(double new_span, double view_start, double view_end) const {
  return compute_zoom_start(new_span, view_start, view_end, _marker_sec, _get_play_position());
}

} // namespace silences
