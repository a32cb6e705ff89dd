#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace silences {

// Replaces `file` with exactly `bytes`: writes them to a new temporary file in the same folder,
// flushes it to disk, gives it the permission bits of the file it replaces, then moves it over
// `file` with move_over (file_replacement.h: on Windows also over a file that another program
// holds open). A reader sees either the old file or the new one, never a part of either. On
// failure the temporary file is removed, `file` is left as it was, and std::runtime_error is
// thrown with the reason in French; an existing `file` that is not a regular file (a folder, a
// named pipe, a device) is a failure too. The folder must exist.
// The temporary file's name is short whatever the length of `file`'s name, tells which file it
// was made for, and carries the process tag and a count of the process's writes, so that no
// two writers share one: the temporary files that a killed earlier replacement of `file` left
// behind are removed first. Two processes must not replace one file at once (the callers lock).
void replace_file_atomically(const std::filesystem::path& file, std::string_view bytes);

// The temporary files beside `file` that replacements of it made and did not rename (killed,
// or still under way in another process). Any thread.
std::vector<std::filesystem::path> temporary_files_of(const std::filesystem::path& file);

} // namespace silences
