#pragma once

#include "ranges/files/file_stamp.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace silences {

// What a save does with the ranges file it is about to replace.
enum class OldRangesFile {
  Replace,   // its content is what the range list was read from
  KeepAside, // its last read failed or stopped early: it is kept as "{act}.json.illisible"
  KeepOther, // another program changed it since: it is kept as "{act}.json.autre"
};

// Outcome of writing an act's range lines to its ranges file.
struct SaveResult {
  std::filesystem::path path;                // absolute, symbolic links resolved
  std::optional<std::filesystem::path> kept; // where the old file was kept aside, if it was
  std::optional<std::string> error;          // the platform's reason when the save failed
  FileStamp stamp;                           // the file as written, when it was
};

// Writes the lines, each split at its first "->" into two trimmed texts, to the act's ranges
// file, creating the folder with its parents; the file is replaced whole or not at all. With
// KeepAside or KeepOther, an existing file is first kept beside it (keep_ranges_file_aside,
// under the first free name of ".illisible" or ".autre", then ".2", ".3"…); when that fails,
// nothing is written. A failed save leaves the folder as it was: what was kept aside is taken
// back and `kept` holds no value. Takes no lock: the caller holds the act's.
SaveResult save_range_lines(const std::filesystem::path& work_dir, const std::string& act,
                            const std::vector<std::string>& lines,
                            OldRangesFile old_file = OldRangesFile::Replace);

} // namespace silences
