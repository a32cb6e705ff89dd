#pragma once

#include "app/log_line.h"
#include "media/sample_buffer.h"
#include "media/sonogram_levels.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace silences {

using SpectrogramFn = std::function<void(std::shared_ptr<const SpectrogramLevels> levels)>;

// The spectrogram step of an act load, once its samples are handed over: computes it in pieces
// on the load's thread and one helper per further core. No value once stop is raised. When
// memory runs short it logs "❌ Mémoire insuffisante pour le spectrogramme de {file}" as a
// failure and gives no value: the act stays loaded, without a spectrogram. Nothing is thrown.
std::shared_ptr<const SpectrogramLevels>
compute_act_spectrogram(const SampleBuffer& samples, const std::atomic<bool>& stop,
                        const LogSink& log, const std::filesystem::path& recording);

} // namespace silences
