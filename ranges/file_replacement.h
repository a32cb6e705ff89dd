#pragma once

#include <filesystem>

namespace silences {

// Removes `file` when it is there; a failure is ignored: what calls it is clearing away a
// temporary file whose loss harms nothing. Any thread.
void remove_quietly(const std::filesystem::path& file) noexcept;

} // namespace silences
