#include "app/emoji_font.h"
#include "app/gui.h"
#include "app/transport_rules.h"
#include "ranges/time_text.h"
#include "waveform/waveform_canvas.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace silences {

std::optional<double> App::_get_play_position() const {
  return play_position(_is_playing, _play_offset, _play_start_time, _now(), _audio_duration);
}

void App::_play_pause() {
  if (!_audio_data) {
    return;
  }
  if (_is_playing) {
    _output->stop();
    const double elapsed = _now() - _play_start_time;
    _play_offset = paused_offset(_play_offset, elapsed, _audio_duration);
    _is_playing = false;
    _tick_timer->stop();
    btn_play->setText(pictogram(Pictogram::Play));
    // The last tick drew the position up to 50 ms before the one stored: show the stored one,
    // where a range added next will end.
    _set_playback_pos(_play_offset);
    return;
  }
  _play_offset = resume_offset(_play_offset, _audio_duration, _marker_sec);
  try {
    _output->start(_audio_data, first_sample_index(_play_offset));
  } catch (const std::exception& error) {
    _log(std::string("❌ Lecture audio : ") + error.what(), "err");
    return;
  }
  _play_start_time = _now();
  _is_playing = true;
  btn_play->setText(pictogram(Pictogram::Pause));
  _tick();
}

void App::_tick() {
  if (!_is_playing) {
    return;
  }
  const double pos = _play_offset + (_now() - _play_start_time);
  if (pos >= _audio_duration) {
    _stop_playback();
    return;
  }
  const auto [view_start, view_end] = waveform->get_view();
  if (should_page(pos, view_start, view_end)) {
    waveform->scroll_to(pos);
  }
  waveform->set_cursor(pos);
  lbl_current_ts->setText(QString::fromStdString(format_time(pos)));
  _tick_timer->start();
}

void App::_stop_playback() {
  if (_is_playing) {
    _output->stop();
    _is_playing = false;
  }
  _tick_timer->stop();
  _play_offset = 0.0;
  btn_play->setText(pictogram(Pictogram::Play));
  lbl_current_ts->setText(QString::fromStdString(format_time(0.0)));
  waveform->set_cursor(0.0);
}

} // namespace silences
