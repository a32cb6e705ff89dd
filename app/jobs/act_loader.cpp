#include "app/jobs/act_loader.h"

#include "detect/proposal_bytes.h"
#include "media/conversion_tag.h"
#include "media/recording_files.h"
#include "ranges/files/path_text.h"
#include "ranges/files/utf8_text.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <future>
#include <new>

namespace silences {

namespace {

// Whether two indexes hold the same levels, bit for bit (the levels above the first are
// folded from it).
bool same_levels(const BlockIndex& a, const BlockIndex& b) {
  const std::vector<BlockExtremes>& first = a.levels()[0];
  const std::vector<BlockExtremes>& second = b.levels()[0];
  return a.sample_count() == b.sample_count() && first.size() == second.size() &&
         std::memcmp(first.data(), second.data(), first.size() * sizeof(BlockExtremes)) == 0;
}

// The room tone of the samples, fed to the learner a minute at a time so that a stop is heard
// soon; null when they hold too little of it, or once stopped.
std::shared_ptr<const RoomTone> learn_samples_room_tone(const SampleBuffer& samples,
                                                        const std::atomic<bool>& stop) {
  constexpr std::size_t kPiece = 60 * SR;
  RoomToneLearner learner(SR, 1);
  for (std::span<const float> rest = samples.samples(); !rest.empty();) {
    if (stop) {
      return nullptr;
    }
    const std::size_t n = std::min(rest.size(), kPiece);
    learner.feed(rest.first(n));
    rest = rest.subspan(n);
  }
  std::optional<RoomTone> tone = learner.tone();
  return tone ? std::make_shared<const RoomTone>(std::move(*tone)) : nullptr;
}

} // namespace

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
  const std::filesystem::path mp4 = recording_path(work_dir, act, "mp4");
  if (file->extension() == ".mp3" && mp3_origin(*file, mp4) == Mp3Origin::Own &&
      mp4_is_newer(*file, mp4) && first_newer_mp4_warning(*file)) {
    events.log({newer_mp4_text(*file, mp4)});
  }
  events.log({"Chargement de la forme d'onde (" + utf8_of(file->filename()) + ")…"});
  const std::optional<RecordingStamp> stamp = cache ? stamp_of(*file) : std::nullopt;
  const bool scanning = events.proposals && find_proposals;
  try {
    // The levels on screen, the proposals and the spectrogram when they are known, from the
    // cache; what it holds is written back with what the load adds.
    std::shared_ptr<const BlockIndex> cached_levels;
    std::optional<std::string> proposals_bytes;
    std::shared_ptr<const SpectrogramLevels> spectrogram;
    if (stamp && events.peaks) {
      if (std::optional<PeakFile> cached = cache->read(*stamp)) {
        cached_levels = std::make_shared<const BlockIndex>(std::move(cached->levels));
        events.peaks(cached_levels);
        auto proposals = cached->proposals ? proposals_of_bytes(*cached->proposals) : std::nullopt;
        if (proposals && events.proposals) {
          proposals_bytes = std::move(cached->proposals);
          events.proposals(std::move(*proposals));
        }
        if (cached->spectrogram && events.spectrogram) {
          spectrogram = std::make_shared<const SpectrogramLevels>(std::move(*cached->spectrogram));
          events.spectrogram(spectrogram);
        }
      }
    }
    std::optional<SampleBuffer> decoded;
    std::shared_ptr<const SampleBuffer> samples;
    // Started before the decode, so that it scans the samples as they are written; declared
    // after them, so that its threads have ended before they go.
    std::unique_ptr<ProposalScan> scan =
        scanning && !proposals_bytes ? find_proposals(stop) : nullptr;
    DecodeEvents decode_events = events.decode;
    if (scan) {
      decode_events.written = [&scan](const WrittenSamples& written) { scan->written(written); };
    }
    decoded = decode_recording(*file, rule, stop, decode_events);
    if (decoded && !stop) {
      // An entry whose levels differ from the decoded ones (a recording replaced by another of
      // the same size, its time put back) is not this recording's: its proposals and its
      // spectrogram are found again, and the whole entry is replaced, so that the next opening
      // shows the truth.
      if (cached_levels && !same_levels(*cached_levels, decoded->index())) {
        cached_levels.reset();
        proposals_bytes.reset();
        spectrogram.reset();
      }
      const bool proposals_cached = proposals_bytes.has_value();
      const bool spectrogram_cached = spectrogram != nullptr;
      // The cache is written from a copy of the levels (a 120th of the samples), so that the
      // samples go with the window's last reference, also while the file is being written.
      std::shared_ptr<const BlockIndex> levels = cached_levels;
      if (stamp && !levels) {
        levels = std::make_shared<const BlockIndex>(decoded->index());
      }
      samples = std::make_shared<const SampleBuffer>(std::move(*decoded));
      events.loaded(samples);
      // The room tone is learned on a thread of its own while this one ends the proposals'
      // scan: neither waits for the other. Here, after them, when no thread can be made.
      std::future<void> learning;
      if (events.room_tone) {
        learning = std::async(std::launch::async | std::launch::deferred, [&] {
          std::shared_ptr<const RoomTone> tone = learn_samples_room_tone(*samples, stop);
          if (!stop) {
            events.room_tone(std::move(tone), utf8_of(file->filename()));
          }
        });
      }
      if (scanning && !proposals_cached) {
        if (!scan) { // the cache's entry was not this recording's
          scan = find_proposals(stop);
        }
        std::optional<std::vector<Proposal>> found = scan->finish(samples->samples());
        scan.reset();
        if (found && !stop) {
          proposals_bytes = proposal_bytes(*found);
          events.proposals(std::move(*found));
        }
      }
      if (learning.valid()) {
        learning.get();
      }
      if (events.spectrogram && !spectrogram_cached && !stop) {
        spectrogram = compute_act_spectrogram(*samples, stop, events.log, *file);
        if (spectrogram && !stop) {
          events.spectrogram(spectrogram);
        }
      }
      samples.reset();
      // One write once the proposals and the spectrogram are known: what the cache lacked,
      // with what it held.
      const bool added = !cached_levels || (proposals_bytes && !proposals_cached) ||
                         (spectrogram && !spectrogram_cached);
      if (levels && added && !stop && stamp_of(*file) == stamp) {
        PeakSections sections;
        if (proposals_bytes) {
          sections.proposals = *proposals_bytes;
        }
        sections.spectrogram = spectrogram.get();
        cache->write(*stamp, *levels, sections);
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
