#pragma once

#include "ranges/act_files.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace silences {

// The first recording of act that exists, in the order of RECORDING_EXTENSIONS, passing over
// a stale conversion (see conversion_tag.h).
std::optional<std::filesystem::path> find_recording(const std::filesystem::path& work_dir,
                                                    const std::string& act);

} // namespace silences
