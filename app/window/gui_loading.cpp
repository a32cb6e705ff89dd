#include "app/gui.h"
#include "app/jobs/act_loader.h"
#include "app/jobs/background_thread.h"
#include "app/window/proposal_layer.h"
#include "app/window/range_bands_feed.h"
#include "ranges/act_files.h"
#include "ranges/ranges_file.h"
#include "ranges/ranges_reading.h"
#include "ranges/review_file.h"
#include "ranges/time_text.h"
#include "waveform/loading_preview.h"
#include "waveform/sonogram_view.h"
#include "waveform/waveform_canvas.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>
#include <chrono>

namespace silences {

void App::_load_json() {
  const std::string act = acte_var();
  // The earlier act's lines go at once. Until the new ones arrive the list is empty and counts
  // as not read whole, so that even a save that got through would keep the file aside.
  _ranges.reset({}, false);
  _enable_range_commands(false);
  _reset_range_history();
  _start_review();
  _stop_playback();
  _load_audio(act);
  _sync_silences();
}

void App::_on_ranges_read(const std::string& act, RangesReading reading) {
  _note_ranges_reading(act, reading);
  // A file that failed to read, or stopped early, is kept aside by the next save instead of
  // being replaced by what was never read.
  const bool read_whole = !reading.read.error;
  _ranges.reset(std::move(reading.read.lines), std::move(reading.regions), read_whole,
                std::move(reading.notes));
  _enable_range_commands(true);
  _sync_silences();
  _show_review();
}

void App::_enable_range_commands(bool on) {
  _ranges_reading = !on;
  listbox->setEnabled(on);
  btn_add->setEnabled(on);
  btn_save->setEnabled(on);
  btn_generate->setEnabled(on);
  btn_import->setEnabled(on);
  btn_export->setEnabled(on);
  btn_remove->setEnabled(on && _selected_row().has_value());
}

void App::_load_audio(const std::string& act) {
  _marker_sec.reset();
  lbl_cursor_ts->setText(QString::fromLatin1(NO_MARKER_TEXT));
  btn_goto_cursor->setEnabled(false);
  waveform->clear();
  _proposal_layer->set_proposals(std::nullopt);
  spectrogram->clear();
  btn_play->setEnabled(false);
  btn_stop->setEnabled(false);
  lbl_current_ts->setText(QString::fromLatin1(NO_AUDIO_TEXT));
  _audio_phase = AudioPhase::Loading;
  _end_load_progress();
  _room_tone.reset();
  _room_tone_lacking.reset();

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
  // The loader's thread reads the ranges file first: a big one no longer holds up the window,
  // and its lines, in one reset, and its log line still come before anything of the recording.
  auto loader = [handle = _audio_load, work_dir = WORK_DIR, act, events = _audio_load_events(post),
                 cache = _peak_cache, find_proposals = _find_proposals, post,
                 ranges_file = ranges_file_path(WORK_DIR, act),
                 review_file = review_file_path(WORK_DIR, act),
                 notes_file = notes_file_path(WORK_DIR, act)] {
    auto reading = std::make_shared<RangesReading>(read_ranges_for_list(ranges_file, notes_file));
    const std::optional<LogLine> read_error = _ranges_error_line(*reading);
    post([act, reading](App& app) { app._on_ranges_read(act, std::move(*reading)); });
    if (read_error) {
      events.log(*read_error);
    }
    auto rejections = std::make_shared<RejectionsRead>(read_review_file(review_file));
    post([rejections](App& app) { app._on_rejections_read(std::move(*rejections)); });
    run_act_load(work_dir, act, default_piece_rule(), handle->stop, events, &cache, find_proposals);
    post([](App& app) { app._on_audio_load_ended(); });
    handle->finish();
  };
  if (const auto refused = start_background_thread(std::move(loader), _start_thread)) {
    _audio_load->finish();
    _audio_phase = AudioPhase::Failed;
    RangesReading reading =
        read_ranges_for_list(ranges_file_path(WORK_DIR, act), notes_file_path(WORK_DIR, act));
    if (const auto line = _ranges_error_line(reading)) {
      _log(*line);
    }
    _on_ranges_read(act, std::move(reading));
    _on_rejections_read(read_review_file(review_file_path(WORK_DIR, act)));
    _log(error_line(*refused));
  }
}

template <typename Post> ActLoadEvents App::_audio_load_events(const Post& post) const {
  ActLoadEvents events;
  events.log = _log_poster();
  events.peaks = [post](std::shared_ptr<const BlockIndex> peaks) {
    post([peaks = std::move(peaks)](App& app) { app._on_peaks_cached(peaks); });
  };
  events.decode.duration = [post](double duration) {
    post([duration](App& app) {
      if (!app.waveform->showing_peaks()) {
        app.waveform->show_loading(duration);
      }
    });
  };
  events.decode.progress = [post](const DecodeProgress& progress) {
    post([progress](App& app) { app._on_audio_progress(progress); });
  };
  events.spectrogram = [post](std::shared_ptr<const SpectrogramLevels> levels) {
    post([levels = std::move(levels)](App& app) { app._on_spectrogram_computed(levels); });
  };
  events.loaded = [post](std::shared_ptr<const SampleBuffer> samples) {
    post([samples = std::move(samples)](App& app) {
      app._on_audio_loaded(samples, static_cast<double>(samples->samples().size()) / SR);
    });
  };
  events.room_tone = [post](std::shared_ptr<const RoomTone> tone, const std::string& recording) {
    post([tone = std::move(tone), recording](App& app) {
      app._on_room_tone_learned(tone, recording);
    });
  };
  events.proposals = [post](std::vector<Proposal> proposals) {
    post([proposals = std::move(proposals)](App& app) { app._on_proposals_found(proposals); });
  };
  events.failed = [post](const std::string& reason) {
    post([reason](App& app) { app._on_audio_failed(reason); });
  };
  return events;
}

void App::_on_peaks_cached(std::shared_ptr<const BlockIndex> peaks) {
  _cached_samples = peaks->sample_count();
  waveform->show_peaks(std::move(peaks));
  _show_load_progress(0);
  _release_earlier_audio();
}

void App::_on_audio_progress(const DecodeProgress& progress) {
  if (waveform->showing_peaks()) {
    _show_load_progress(progress.decoded_samples);
    return;
  }
  if (progress.restart) {
    waveform->restart_loading();
  }
  waveform->add_loaded_blocks(progress.first_block, progress.blocks, progress.decoded_samples);
  if (!progress.blocks.empty()) {
    _release_earlier_audio();
  }
}

void App::_show_load_progress(std::size_t decoded_samples) {
  if (_load_progress_label == nullptr) {
    _load_progress_label = new QLabel(this);
    _load_progress_label->setObjectName(QStringLiteral("loading_progress"));
    statusBar()->addWidget(_load_progress_label);
  }
  const std::size_t total = std::max<std::size_t>(1, _cached_samples);
  _load_progress_label->setText(
      loading_text(static_cast<int>(std::min<std::size_t>(100, decoded_samples * 100 / total))));
}

void App::_end_load_progress() {
  if (_load_progress_label != nullptr) {
    statusBar()->removeWidget(_load_progress_label);
    delete _load_progress_label;
    _load_progress_label = nullptr;
  }
}

void App::_release_earlier_audio() {
  // The new act's waveform is on screen: the earlier act's samples, which nothing can play
  // or point at any more, go now rather than when the new ones have all arrived.
  if (_audio_phase == AudioPhase::Loading) {
    _audio_data.reset();
  }
}

void App::_on_audio_failed(const std::string& reason) {
  _log(error_line(reason));
  _audio_phase = AudioPhase::Failed;
}

void App::_on_audio_load_ended() {
  // Held until now, after the samples too: the act's proposals are found meanwhile, and a
  // new act or closing the window stops that as it stops the decode.
  _audio_load.reset();
  _end_load_progress();
  if (_audio_ready()) {
    return;
  }
  // A load that ends without samples has failed, also when its recording went meanwhile and
  // there is no reason to tell. One whose cached waveform was shown leaves the placeholder.
  _audio_phase = AudioPhase::Failed;
  if (waveform->showing_peaks()) {
    waveform->clear();
    spectrogram->clear();
    _sync_silences();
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
  _end_load_progress();
  _audio_data = std::move(samples);
  _audio_duration = duration;
  _play_offset = 0.0;
  _audio_phase = AudioPhase::Ready;
  btn_play->setEnabled(true);
  btn_stop->setEnabled(true);
  btn_goto_playback->setEnabled(true);
  lbl_current_ts->setText(QString::fromStdString(format_time(0.0)));
  waveform->load(_audio_data, _audio_duration);
  spectrogram->set_samples(_audio_data);
}

void App::_sync_silences() {
  _bands_feed->show_all();
  _proposal_layer->show_all();
  _sync_preview();
}

} // namespace silences
