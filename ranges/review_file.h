#pragma once

#include "ranges/act_files.h"
#include "ranges/range_lines.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace silences {

// The review file (review_file_path): the proposals the user rejected in an act, as
// [start, end] pairs of time texts, in time order.

// The rejections of a review file. A missing file gives none and no error; a file that does not
// read whole, or holds a pair that is not two time texts, the earlier first, gives none and the
// error, in French: a broken file costs the rejections only.
struct RejectionsRead {
  std::vector<Region> rejections;
  std::optional<std::string> error;
};
RejectionsRead read_review_file(const std::filesystem::path& file);

// Writes the rejections as time texts. Throws std::runtime_error with the reason on failure.
void write_review_file(const std::filesystem::path& file, const std::vector<Region>& rejections);

} // namespace silences
