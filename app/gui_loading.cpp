#include "app/act_loader.h"
#include "app/background_thread.h"
#include "app/gui.h"
#include "ranges/range_lines.h"
#include "ranges/ranges_file.h"
#include "ranges/time_text.h"
#include "waveform/waveform_canvas.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <chrono>

namespace silences {

void App::_load_json() {
  const std::string act = acte_var();
  listbox->clear();
  const RangesRead read = _read_ranges(act);
  for (const std::string& line : read.lines) {
    listbox->addItem(QString::fromStdString(line));
  }
  _reset_range_history();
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

  // The older load is no longer wanted: its ffmpeg processes end now, and its memory goes
  // with its thread.
  _end_audio_load(false);
  _audio_load = std::make_shared<ActLoadHandle>();

  // The loader holds copies only. What it reports is posted to the application object and
  // applied only when the window still exists and no later load has started since.
  const std::uint64_t number = ++_load_number;
  const auto post = [target = _self, number](auto step) {
    _post_step(target, [number, step = std::move(step)](App& app) {
      if (app._load_number == number) {
        step(app);
      }
    });
  };
  ActLoadEvents events;
  events.log = _log_poster();
  events.decode.duration = [post](double duration) {
    post([duration](App& app) { app.waveform->show_loading(duration); });
  };
  events.decode.progress = [post](const DecodeProgress& progress) {
    post([progress](App& app) {
      if (progress.restart) {
        app.waveform->restart_loading();
      }
      app.waveform->add_loaded_blocks(progress.first_block, progress.blocks,
                                      progress.decoded_samples);
    });
  };
  events.loaded = [post](std::shared_ptr<const SampleBuffer> samples) {
    post([samples = std::move(samples)](App& app) {
      app._on_audio_loaded(samples, static_cast<double>(samples->samples().size()) / SR);
    });
  };
  auto loader = [handle = _audio_load, work_dir = WORK_DIR, act, events = std::move(events)] {
    run_act_load(work_dir, act, default_piece_rule(), handle->stop, events);
    handle->finish();
  };
  if (const auto refused = start_background_thread(std::move(loader), _start_thread)) {
    _audio_load->finish();
    _log("❌ " + *refused, "err");
  }
}

void App::_end_audio_load(bool wait) {
  if (!_audio_load) {
    return;
  }
  _audio_load->stop = true;
  if (wait) {
    _audio_load->wait_finished(std::chrono::seconds(1));
  }
  _audio_load.reset();
}

void App::_on_audio_loaded(std::shared_ptr<const SampleBuffer> samples, double duration) {
  _audio_data = std::move(samples);
  _audio_duration = duration;
  _play_offset = 0.0;
  _loading = false;
  _audio_load.reset();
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
  _sync_preview(regions);
  waveform->set_silences(std::move(regions));
}

} // namespace silences
