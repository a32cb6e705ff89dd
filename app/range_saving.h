#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace silences {

// What a save does with the ranges file it is about to replace.
enum class OldRangesFile {
  Replace,   // its content is what the range list was read from
  KeepAside, // its last read failed or stopped early: it is kept under another name first
};

// Outcome of writing an act's range lines to its ranges file.
struct SaveResult {
  std::filesystem::path path;                // absolute, symbolic links resolved
  std::optional<std::filesystem::path> kept; // where the old file was kept aside, if it was
  std::optional<std::string> error;          // the platform's reason when the save failed
};

// Writes the lines, each split at its first "->" into two trimmed texts, to the act's ranges
// file, creating the folder with its parents; the file is replaced whole or not at all. With
// KeepAside, an existing file is first moved beside it (keep_unread_ranges_file); when that
// fails, nothing is written.
SaveResult save_range_lines(const std::filesystem::path& work_dir, const std::string& act,
                            const std::vector<std::string>& lines,
                            OldRangesFile old_file = OldRangesFile::Replace);

} // namespace silences
