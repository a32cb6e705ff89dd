#include "app/background_thread.h"
#include "app/gui.h"
#include "media/ffmpeg_tool.h"
#include "ranges/path_text.h"
#include "ranges/range_lines.h"
#include "ranges/ranges_file.h"
#include "ranges/time_text.h"
#include "waveform/waveform_canvas.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <new>

namespace silences {

void App::_load_json() {
  const std::string act = acte_var();
  listbox->clear();
  RangesRead read;
  try {
    read = read_ranges_file(ranges_file_path(WORK_DIR, act));
  } catch (const std::exception& error) {
    read.error = error.what();
  }
  for (const std::string& line : read.lines) {
    listbox->addItem(QString::fromStdString(line));
  }
  _reset_range_history();
  if (read.error) {
    _unread_ranges_acts.insert(act);
    _log("Erreur lecture JSON : " + *read.error);
  } else {
    _unread_ranges_acts.erase(act);
  }
  _stop_playback();
  _load_audio(act);
  _sync_silences();
}

void App::_load_audio(const std::string& act) {
  _marker_sec.reset();
  lbl_cursor_ts->setText(QString::fromLatin1(NO_MARKER_TEXT));
  btn_goto_cursor->setEnabled(false);
  waveform->clear();
  btn_play->setEnabled(false);
  btn_stop->setEnabled(false);
  lbl_current_ts->setText(QString::fromLatin1(NO_AUDIO_TEXT));
  _loading = true;

  // The loader holds copies only. Its result is posted to the application object and applied
  // only when the window still exists and no later load has started since.
  const std::uint64_t number = ++_load_number;
  auto loader = [target = _self, work_dir = WORK_DIR, act, number, log = _log_poster()] {
    for (const char* ext : {".mp3", ".mp4"}) {
      const std::filesystem::path file = work_dir / path_of_utf8(act + ext);
      if (std::error_code ec; !std::filesystem::exists(file, ec)) {
        continue;
      }
      log("Chargement de la forme d'onde (" + utf8_of(file.filename()) + ")…", {});
      try {
        auto samples = std::make_shared<const SampleBuffer>(_load_audio_data(file));
        const double duration = static_cast<double>(samples->samples().size()) / SR;
        QMetaObject::invokeMethod(
            qApp,
            [target, samples = std::move(samples), duration, number] {
              if (target && target->_load_number == number) {
                target->_on_audio_loaded(samples, duration);
              }
            },
            Qt::QueuedConnection);
      } catch (const std::bad_alloc&) {
        log("❌ Mémoire insuffisante pour le chargement de " + utf8_of(file.filename()), "err");
      } catch (const std::exception& error) {
        log(std::string("❌ Chargement audio : ") + error.what(), "err");
      }
      return;
    }
  };
  if (const auto refused = start_background_thread(std::move(loader), _start_thread)) {
    _log("❌ " + *refused, "err");
  }
}

void App::_on_audio_loaded(std::shared_ptr<const SampleBuffer> samples, double duration) {
  _audio_data = std::move(samples);
  _audio_duration = duration;
  _play_offset = 0.0;
  _loading = false;
  btn_play->setEnabled(true);
  btn_stop->setEnabled(true);
  btn_goto_playback->setEnabled(true);
  lbl_current_ts->setText(QString::fromStdString(format_time(0.0)));
  waveform->load(_audio_data, _audio_duration);
}

void App::_sync_silences() {
  std::vector<Region> regions;
  for (const std::string& line : _range_lines()) {
    if (auto region = region_of_line(line)) {
      regions.push_back(*region);
    }
  }
  waveform->set_silences(std::move(regions));
}

} // namespace silences
