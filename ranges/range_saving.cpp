#include "ranges/range_saving.h"

#include "ranges/range_lines.h"
#include "ranges/ranges_file.h"

#include <exception>
#include <system_error>
#include <utility>

namespace silences {

namespace {

// The absolute form with symbolic links resolved, as far as the platform can tell; a path
// that cannot be resolved is kept as it is so that the error names what was tried.
std::filesystem::path resolved_path(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
  if (!ec) {
    return resolved;
  }
  resolved = std::filesystem::absolute(path, ec);
  return ec ? path : resolved;
}

// Undoes keep_ranges_file_aside: a copy is removed, a moved entry returns to `file`.
void put_back(const std::filesystem::path& kept, const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) {
    std::filesystem::rename(kept, file, ec);
  } else {
    std::filesystem::remove(kept, ec);
  }
}

} // namespace

SaveResult save_range_lines(const std::filesystem::path& work_dir, const std::string& act,
                            const std::vector<std::string>& lines, OldRangesFile old_file) {
  SaveResult result;
  const std::filesystem::path file = ranges_file_path(work_dir, act);
  if (old_file != OldRangesFile::Replace) {
    try {
      result.kept = keep_ranges_file_aside(
          file, old_file == OldRangesFile::KeepAside ? kUnreadAsideSuffix : kOtherAsideSuffix);
    } catch (const std::exception& error) {
      result.error = error.what();
    }
  }
  // Resolved once the old file is aside: a link kept with it no longer leads elsewhere.
  result.path = resolved_path(file);
  if (result.error) {
    return result;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(lines.size());
  for (const auto& line : lines) {
    pairs.push_back(pair_for_saving(line));
  }
  try {
    result.stamp = write_ranges_file(result.path, pairs);
  } catch (const std::exception& error) {
    result.error = error.what();
    // The file is as it was: what was kept aside goes back, so that nothing claims to be kept.
    if (result.kept) {
      put_back(*result.kept, file);
      result.kept.reset();
    }
  }
  return result;
}

} // namespace silences
