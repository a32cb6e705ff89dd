#include "app/gui.h"
#include "app/rules/transport_rules.h"
#include "app/window/emoji_font.h"
#include "media/sample_time.h"
#include "ranges/time_text.h"
#include "waveform/view_window.h"
#include "waveform/waveform_canvas.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace silences {

std::optional<double> App::_get_play_position() const {
  return play_position(_is_playing, _play_offset, _play_start_time, _now(), _audio_duration);
}

void App::_play_pause() {
  if (!_audio_ready()) {
    return;
  }
  if (_is_playing) {
    _output->stop();
    const double elapsed = _now() - _play_start_time;
    _play_offset = paused_offset(_play_offset, elapsed, _audio_duration);
    _is_playing = false;
    _listen_until.reset(); // a pause ends "Écouter la plage" where it is
    _tick_timer->stop();
    btn_play->setText(pictogram(Pictogram::Play));
    // The last tick drew the position up to 50 ms before the one stored: show the stored one,
    // where a range added next will end.
    _set_playback_pos(_play_offset);
    return;
  }
  _play_offset = resume_offset(_play_offset, _audio_duration, _marker_sec);
  _start_output();
}

bool App::_start_output() {
  try {
    _output->start(_audio_data, sample_at(_play_offset));
  } catch (const std::exception& error) {
    _log(error_line(std::string("Lecture audio : ") + error.what()));
    return false;
  }
  _play_start_time = _now();
  _is_playing = true;
  btn_play->setText(pictogram(Pictogram::Pause));
  _tick();
  return true;
}

void App::_play_range() {
  if (const std::optional<Region> range = _selected_region()) {
    _listen(range->first, range->second, kListenMargin);
  }
}

void App::_listen(double start, double end, double margin) {
  if (!_audio_ready()) {
    return;
  }
  // Pressed again while it plays, it starts over and still goes back to the first place.
  if (!_listen_until) {
    _listen_return = _get_play_position().value_or(_play_offset);
    _listen_view = waveform->get_view();
  }
  _listened_range = {start, end};
  if (_is_playing) {
    _output->stop();
    _is_playing = false;
  }
  const ListenSpan span = listen_span(start, end, _audio_duration, margin);
  _play_offset = span.from;
  _listen_until = span.until;
  if (!_start_output()) {
    _listen_until.reset();
    _set_playback_pos(_listen_return);
  }
}

void App::_end_listening() {
  _output->stop();
  _is_playing = false;
  _listen_until.reset();
  _tick_timer->stop();
  btn_play->setText(pictogram(Pictogram::Play));
  _set_playback_pos(_listen_return);
  // The view paged along with the sound: it comes back to frame the range, as it did before
  // when it did, else fitted to it.
  const auto frames = [this](const std::pair<double, double>& view) {
    return view.first <= _listened_range.first && _listened_range.second <= view.second;
  };
  if (!frames(waveform->get_view())) {
    const auto [start, end] =
        frames(_listen_view)
            ? _listen_view
            : range_fit_view(_listened_range.first, _listened_range.second, _audio_duration);
    waveform->set_view(start, end);
  }
}

void App::_tick() {
  if (!_is_playing) {
    return;
  }
  // While playing there always is a position; capped at the duration, it still meets the end
  // test below exactly when the uncapped sum would.
  const double pos = *_get_play_position();
  if (_listen_until && pos >= *_listen_until) {
    _end_listening();
    return;
  }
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
  _tick_timer->start(next_tick_ms(pos, _listen_until));
}

void App::_stop_playback() {
  if (_is_playing) {
    _output->stop();
    _is_playing = false;
  }
  _listen_until.reset();
  _tick_timer->stop();
  _play_offset = 0.0;
  btn_play->setText(pictogram(Pictogram::Play));
  lbl_current_ts->setText(QString::fromStdString(format_time(0.0)));
  waveform->set_cursor(0.0);
}

} // namespace silences
