#pragma once

#include <filesystem>
#include <optional>

namespace silences {

// The folder of the running executable, when the platform tells it.
std::optional<std::filesystem::path> executable_dir();

// The ffmpeg executable ("ffmpeg.exe" on Windows) in dir, when it is there and can be run.
std::optional<std::filesystem::path> ffmpeg_in(const std::filesystem::path& dir);

} // namespace silences
