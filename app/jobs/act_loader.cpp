#include "app/jobs/act_loader.h"

#include "media/recording_files.h"
#include "ranges/files/path_text.h"
#include "ranges/files/utf8_text.h"

#include <exception>
#include <new>

namespace silences {

void ActLoadHandle::finish() {
  {
    const std::lock_guard lock(mutex_);
    finished_ = true;
  }
  finished_changed_.notify_all();
}

bool ActLoadHandle::wait_finished(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return finished_changed_.wait_for(lock, limit, [this] { return finished_; });
}

void run_act_load(const std::filesystem::path& work_dir, const std::string& act,
                  const PieceRule& rule, const std::atomic<bool>& stop, const ActLoadEvents& events,
                  const PeakCache* cache) {
  const std::optional<std::filesystem::path> file = find_recording(work_dir, act);
  if (!file) {
    return;
  }
  events.log({"Chargement de la forme d'onde (" + utf8_of(file->filename()) + ")…"});
  const std::optional<RecordingStamp> stamp = cache ? stamp_of(*file) : std::nullopt;
  bool cached = false;
  try {
    if (stamp && events.peaks) {
      if (std::optional<BlockIndex> peaks = cache->read(*stamp)) {
        cached = true;
        events.peaks(std::make_shared<const BlockIndex>(std::move(*peaks)));
      }
    }
    std::optional<SampleBuffer> samples = decode_recording(*file, rule, stop, events.decode);
    if (samples && !stop) {
      // The cache is written from a copy of the levels (a 120th of the samples), so that the
      // samples go with the window's last reference, also while the file is being written.
      std::optional<BlockIndex> levels;
      if (stamp && !cached) {
        levels = samples->index();
      }
      events.loaded(std::make_shared<const SampleBuffer>(std::move(*samples)));
      if (levels && !stop && stamp_of(*file) == stamp) {
        cache->write(*stamp, *levels);
      }
    }
  } catch (const std::bad_alloc&) {
    if (!stop) {
      events.failed("Mémoire insuffisante pour le chargement de " + utf8_of(file->filename()));
    }
  } catch (const std::exception& error) {
    if (!stop) {
      // A decoder's report ends with its line break, which the log line does not want.
      events.failed("Chargement audio : " + std::string(trim_white_space(error.what())));
    }
  }
}

} // namespace silences
