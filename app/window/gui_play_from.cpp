#include "app/gui.h"
#include "app/window/emoji_font.h"
#include "waveform/time_ruler.h"

#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace silences {

void App::_play_from(double pos) {
  if (_is_playing) {
    _output->stop();
    _is_playing = false;
    _tick_timer->stop();
  }
  _listen_until.reset();
  _set_playback_pos(pos);
  if (!_start_output()) {
    btn_play->setText(pictogram(Pictogram::Play));
  }
}

void App::_on_ruler_press(int x) {
  if (!_audio_ready()) {
    return;
  }
  const double pos = _waveform_x_to_time(x);
  if (_is_playing) {
    _play_from(pos);
  } else {
    _set_playback_pos(pos);
  }
}

void App::_play_from_marker() {
  if (!_audio_ready() || !_marker_sec) {
    return;
  }
  _play_from(*_marker_sec);
}

void App::_build_play_from_keys() {
  connect(time_ruler, &TimeRuler::pressed, this, &App::_on_ruler_press);
  time_ruler->setToolTip(QStringLiteral("Cliquer pour placer le trait rouge"));
  auto* from_marker = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Space), this);
  from_marker->setAutoRepeat(false);
  connect(from_marker, &QShortcut::activated, this, &App::_play_from_marker);
}

} // namespace silences
