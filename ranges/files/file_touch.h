#pragma once

#include <chrono>
#include <filesystem>

namespace silences {

// Sets the file's modification time to `age` before now. On Windows this works also while a
// handle that shares no writing holds the file (a lock file of this process): the time is set
// through a handle that asks only to write the file's attributes, which no sharing mode
// refuses. False when the time could not be set. Any thread.
bool touch_file(const std::filesystem::path& file,
                std::chrono::system_clock::duration age = {}) noexcept;

} // namespace silences
