#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace silences {

// The bytes of a regular file (a symbolic link is followed) of at most `max_bytes` bytes.
// Throws std::runtime_error with a French message when the path names a folder or anything
// that is not a regular file (a named pipe, a device), when the file cannot be opened or read,
// and when it holds more than `max_bytes` bytes. Never blocks on a named pipe or a device, and
// never reads more than `max_bytes` + 1 bytes, even from a file that grows while it is read.
std::string read_regular_file(const std::filesystem::path& file, std::size_t max_bytes);

} // namespace silences
