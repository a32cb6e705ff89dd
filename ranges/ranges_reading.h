#pragma once

#include "ranges/files/file_stamp.h"
#include "ranges/range_lines.h"
#include "ranges/ranges_file.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace silences {

// An act's ranges file as the window takes it in: its lines and their errors as
// read_ranges_file gives them, the region of each line (regions_of_lines), the stamp of the
// bytes read, and the lines' notes from `notes_file` when one is named (read_notes_for_lines:
// a notes file that does not read gives no note and its own error, the lines all the same).
// Reading is the slow part of opening a big file, so it may run on any thread. Never throws:
// a failure of any kind (no memory left, say) becomes the error, with no line.
struct RangesReading {
  RangesRead read;
  std::vector<std::optional<Region>> regions;
  FileStamp stamp;
  std::vector<std::string> notes;
  std::optional<std::string> notes_error;
};
RangesReading read_ranges_for_list(const std::filesystem::path& file,
                                   const std::filesystem::path& notes_file = {});

} // namespace silences
