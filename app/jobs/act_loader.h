#pragma once

#include "app/jobs/act_proposals.h"
#include "app/jobs/act_sonogram.h"
#include "app/jobs/generation_job.h"
#include "media/decode_plan.h"
#include "media/peak_cache.h"
#include "media/piece_decoding.h"
#include "media/room_tone.h"
#include "media/sample_buffer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace silences {

// The window's hold on a running load: raising stop ends it; the load's thread calls finish
// once it has returned, its ffmpeg processes ended and its memory freed.
class ActLoadHandle {
public:
  std::atomic<bool> stop{false};

  void finish();
  // Whether the load has finished, waiting for it at most `limit`.
  bool wait_finished(std::chrono::milliseconds limit);

private:
  std::mutex mutex_;
  std::condition_variable finished_changed_;
  bool finished_ = false;
};

// What a load reports, each called on the load's own threads.
struct ActLoadEvents {
  LogSink log;
  // The recording's levels from the peak cache, before its samples decode.
  std::function<void(std::shared_ptr<const BlockIndex> peaks)> peaks;
  DecodeEvents decode; // the recording's length, then the blocks as they are decoded
  std::function<void(std::shared_ptr<const SampleBuffer> samples)> loaded;
  // The room tone of the act's samples, learned once they are handed over, for the preview's
  // fill; null when they hold too little of it. `recording` is the file's name.
  std::function<void(std::shared_ptr<const RoomTone> tone, const std::string& recording)> room_tone;
  // The act's proposals: from the cache with its levels, else found once its samples are.
  std::function<void(std::vector<Proposal> proposals)> proposals;
  // Why the load ends without samples, as the user reads it: "Mémoire insuffisante pour le
  // chargement de {file}" or "Chargement audio : {error}".
  std::function<void(const std::string& reason)> failed;
  // The recording's spectrogram, from the peak cache before its samples decode, else computed
  // once they are handed over.
  SpectrogramFn spectrogram;
};

// The body of one act load: finds the act's recording (the first of RECORDING_EXTENSIONS that
// exists in work_dir), logs "Chargement de la forme d'onde ({file})…", hands over its levels
// when `cache` holds them, and decodes it in the pieces that `rule` allows. Once the samples
// are handed over, their levels go to `cache` when it had none for the recording and the
// recording has not changed meanwhile. Their room tone is learned next (when `room_tone` is
// set), on a thread of its own beside the end of the proposals' scan. The act's proposals come
// from `cache` too, else the scan that `find_proposals` starts before the decode finds them in
// the samples as they are written and once they are handed over (nothing is found without it),
// and they join the levels in `cache`; then its spectrogram is computed, when the cache gave
// none, and stored there beside them (run_act_spectrogram). A failure is reported
// once, through `failed`; nothing is thrown. No recording: nothing happens. Once stop is raised,
// from any thread, its ffmpeg processes are killed at once; no failure is reported and no
// samples are delivered after that. Blocks until done.
void run_act_load(const std::filesystem::path& work_dir, const std::string& act,
                  const PieceRule& rule, const std::atomic<bool>& stop, const ActLoadEvents& events,
                  const PeakCache* cache = nullptr, const ProposalFinder& find_proposals = {});

} // namespace silences
