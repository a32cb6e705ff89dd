#include "app/jobs/act_spectrogram.h"

#include "waveform/spectrogram_transform.h"

#include <algorithm>
#include <thread>

namespace silences {

void run_act_spectrogram(const SampleBuffer& samples, const std::atomic<bool>& stop,
                         const SpectrogramFn& shown, const PeakCache* cache,
                         const std::optional<RecordingStamp>& stamp,
                         const std::filesystem::path& recording) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::optional<SpectrogramLevels> levels = compute_spectrogram(samples.samples(), stop, threads);
  if (!levels || stop) {
    return;
  }
  auto shared = std::make_shared<const SpectrogramLevels>(std::move(*levels));
  if (shown) {
    shown(shared);
  }
  if (cache && stamp && !stop && stamp_of(recording) == stamp) {
    cache->write(*stamp, samples.index(), shared.get());
  }
}

} // namespace silences
