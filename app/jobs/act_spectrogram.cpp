#include "app/jobs/act_spectrogram.h"

#include "ranges/files/path_text.h"
#include "waveform/spectrogram_transform.h"

#include <algorithm>
#include <new>
#include <thread>

namespace silences {

void run_act_spectrogram(const SampleBuffer& samples, const std::atomic<bool>& stop,
                         const SpectrogramFn& shown, const LogSink& log, const PeakCache* cache,
                         const std::optional<RecordingStamp>& stamp,
                         const std::filesystem::path& recording) {
  std::shared_ptr<const SpectrogramLevels> levels;
  try {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::optional<SpectrogramLevels> computed =
        compute_spectrogram(samples.samples(), stop, threads);
    if (computed && !stop) {
      levels = std::make_shared<const SpectrogramLevels>(std::move(*computed));
    }
  } catch (const std::bad_alloc&) {
    if (!stop && log) {
      log(error_line("Mémoire insuffisante pour le spectrogramme de " +
                     utf8_of(recording.filename())));
    }
  }
  if (!levels || stop) {
    return;
  }
  if (shown) {
    shown(levels);
  }
  if (cache && stamp && !stop && stamp_of(recording) == stamp) {
    cache->write(*stamp, samples.index(), levels.get());
  }
}

} // namespace silences
