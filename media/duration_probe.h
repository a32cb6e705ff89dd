#pragma once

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
// ToolFailure when ffmpeg cannot read it, std::runtime_error when ffmpeg reports no time.
double read_duration(const std::filesystem::path& recording);

} // namespace silences
