#pragma once

#include <filesystem>

namespace silences {

// The program's own temporary files (a lock, a file being written under a temporary name) are
// hidden from the file manager on Windows, where a leading "." hides nothing, and shown again
// before they take a user's file's name. Elsewhere their leading "." hides them and these do
// nothing. A failure only leaves the file visible. Any thread.
void hide_file(const std::filesystem::path& file) noexcept;
void unhide_file(const std::filesystem::path& file) noexcept;

} // namespace silences
