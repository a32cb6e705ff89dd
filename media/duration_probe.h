#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace silences {

// The last "out_time_us=" value of ffmpeg's -progress report, in seconds; no value when the
// report holds none (or only "N/A").
std::optional<double> last_out_time(std::string_view progress_report);

// How long the first audio stream of a recording lasts, as ffmpeg reads it through to its end:
// packets are copied to the null output, not decoded, so a cut-off file gives the length it
// really has, whatever its header claims. Blocks while ffmpeg runs; any thread. Throws
// ToolFailure when ffmpeg cannot read it, std::runtime_error when ffmpeg reports no time or
// when `stop` (optional, raised from any thread) ends ffmpeg early.
double read_duration(const std::filesystem::path& recording,
                     const std::atomic<bool>* stop = nullptr);

// The sample frames of a recording's first audio stream as ffmpeg decodes it, the encoder's
// delay and padding trimmed as a player trims them.
struct DecodedLength {
  std::uint64_t frames = 0;
  int rate = 0; // frames per second
};

// Decodes the first audio stream to its end, resampled to `rate` when one is given (else at its
// own rate), and counts its frames; the samples themselves are not kept. Blocks while ffmpeg
// runs; any thread. Throws as read_duration does.
DecodedLength read_decoded_length(const std::filesystem::path& recording,
                                  std::optional<int> rate = std::nullopt,
                                  const std::atomic<bool>* stop = nullptr);

} // namespace silences
