#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace silences {

// The extensions of an act's recordings, in order of preference: an act that has both files
// is shown, played and muted from its MP3; its MP4 serves when there is no MP3, or when the
// MP3 is the program's conversion of an MP4 that has changed since (see conversion_tag.h).
inline constexpr std::array<std::string_view, 2> RECORDING_EXTENSIONS = {"mp3", "mp4"};

// The file of act with extension ext in work_dir ("{act}.{ext}"); act is UTF-8.
std::filesystem::path recording_path(const std::filesystem::path& work_dir, const std::string& act,
                                     std::string_view ext);

// The first recording of act that exists, in the order of RECORDING_EXTENSIONS, passing over
// a stale conversion.
std::optional<std::filesystem::path> find_recording(const std::filesystem::path& work_dir,
                                                    const std::string& act);

} // namespace silences
