#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace silences {

// Outcome of writing an act's range lines to its ranges file.
struct SaveResult {
  std::filesystem::path path;       // absolute, symbolic links resolved
  std::optional<std::string> error; // the platform's reason when the write failed
};

// Writes the lines, each split at its first "->" into two trimmed texts, to the act's ranges
// file, creating the folder with its parents; the file is replaced whole or not at all.
SaveResult save_range_lines(const std::filesystem::path& work_dir, const std::string& act,
                            const std::vector<std::string>& lines);

} // namespace silences
