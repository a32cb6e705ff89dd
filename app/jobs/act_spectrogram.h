#pragma once

#include "app/log_line.h"
#include "media/peak_cache.h"
#include "media/sample_buffer.h"
#include "media/spectrogram_levels.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace silences {

using SpectrogramFn = std::function<void(std::shared_ptr<const SpectrogramLevels> levels)>;

// The spectrogram step of an act load, once its samples are handed over: unless the peak cache
// gave the spectrogram already, computes it in pieces on the load's thread and one helper per
// further core, hands it over, and stores it in `cache` beside the levels when the recording has
// not changed meanwhile. Nothing is handed over or stored once stop is raised. When memory runs
// short it logs "❌ Mémoire insuffisante pour le spectrogramme de {file}" as a failure: the act
// stays loaded, without a spectrogram. Nothing is thrown.
void run_act_spectrogram(const SampleBuffer& samples, const std::atomic<bool>& stop,
                         const SpectrogramFn& shown, const LogSink& log, const PeakCache* cache,
                         const std::optional<RecordingStamp>& stamp,
                         const std::filesystem::path& recording);

} // namespace silences
