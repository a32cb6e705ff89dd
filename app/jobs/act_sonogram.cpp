#include "app/jobs/act_sonogram.h"

#include "ranges/files/path_text.h"
#include "waveform/sonogram_transform.h"

#include <algorithm>
#include <new>
#include <thread>

namespace silences {

std::shared_ptr<const SpectrogramLevels>
compute_act_spectrogram(const SampleBuffer& samples, const std::atomic<bool>& stop,
                        const LogSink& log, const std::filesystem::path& recording) {
  try {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::optional<SpectrogramLevels> computed =
        compute_spectrogram(samples.samples(), stop, threads);
    if (computed && !stop) {
      return std::make_shared<const SpectrogramLevels>(std::move(*computed));
    }
  } catch (const std::bad_alloc&) {
    if (!stop && log) {
      log(error_line("Mémoire insuffisante pour le spectrogramme de " +
                     utf8_of(recording.filename())));
    }
  }
  return nullptr;
}

} // namespace silences
