#pragma once

#include <filesystem>
#include <string_view>

namespace silences {

// Replaces `file` with exactly `bytes`: writes them to a new temporary file in the same folder,
// flushes it to disk, then renames it over `file`. A reader sees either the old file or the new
// one, never a part of either. On failure the temporary file is removed, `file` is left as it
// was, and std::runtime_error is thrown with the system's message. The folder must exist.
void replace_file_atomically(const std::filesystem::path& file, std::string_view bytes);

} // namespace silences
