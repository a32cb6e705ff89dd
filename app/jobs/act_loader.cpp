#include "app/jobs/act_loader.h"

#include "detect/proposal_bytes.h"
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
                  const PeakCache* cache, const ProposalFinder& find_proposals) {
  const std::optional<std::filesystem::path> file = find_recording(work_dir, act);
  if (!file) {
    return;
  }
  events.log({"Chargement de la forme d'onde (" + utf8_of(file->filename()) + ")…"});
  const std::optional<RecordingStamp> stamp = cache ? stamp_of(*file) : std::nullopt;
  const bool scanning = events.proposals && find_proposals;
  try {
    // The levels on screen, and the proposals when they are known, from the cache.
    std::shared_ptr<const BlockIndex> cached_levels;
    bool proposals_cached = false;
    if (stamp && events.peaks) {
      if (std::optional<PeakFile> cached = cache->read(*stamp)) {
        cached_levels = std::make_shared<const BlockIndex>(std::move(cached->levels));
        events.peaks(cached_levels);
        auto proposals = cached->proposals ? proposals_of_bytes(*cached->proposals) : std::nullopt;
        if (proposals && events.proposals) {
          proposals_cached = true;
          events.proposals(std::move(*proposals));
        }
      }
    }
    std::optional<SampleBuffer> decoded = decode_recording(*file, rule, stop, events.decode);
    if (decoded && !stop) {
      // The cache is written from a copy of the levels (a 120th of the samples), so that the
      // samples go with the window's last reference, also while the file is being written.
      std::shared_ptr<const BlockIndex> levels = cached_levels;
      if (stamp && !levels) {
        levels = std::make_shared<const BlockIndex>(decoded->index());
      }
      auto samples = std::make_shared<const SampleBuffer>(std::move(*decoded));
      events.loaded(samples);
      std::optional<std::string> found_bytes;
      if (scanning && !proposals_cached) {
        std::optional<std::vector<Proposal>> found = find_proposals(samples->samples(), stop);
        if (found && !stop) {
          found_bytes = proposal_bytes(*found);
          events.proposals(std::move(*found));
        }
      }
      samples.reset();
      // One write once the proposals are known: the levels that were not cached, with the
      // proposals that were not either.
      if (levels && (!cached_levels || found_bytes) && !stop && stamp_of(*file) == stamp) {
        cache->write(*stamp, *levels, found_bytes);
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
