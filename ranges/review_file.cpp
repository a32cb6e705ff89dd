#include "ranges/review_file.h"

#include "ranges/side_file.h"
#include "ranges/time_text.h"

#include <stdexcept>

namespace silences {

RejectionsRead read_review_file(const std::filesystem::path& file) {
  SideRows read = read_side_file(file, 2);
  if (read.error) {
    return {{}, std::move(read.error)};
  }
  RejectionsRead rejections;
  for (std::size_t index = 0; index < read.rows.size(); ++index) {
    const std::vector<std::string>& pair = read.rows[index];
    const std::string which = "l'élément " + std::to_string(index + 1);
    try {
      const Region region{parse_time(pair[0]), parse_time(pair[1])};
      if (!(region.first < region.second)) {
        return {{}, which + " ne finit pas après son début"};
      }
      rejections.rejections.push_back(region);
    } catch (const std::runtime_error& error) {
      return {{}, which + " : " + error.what()};
    }
  }
  return rejections;
}

void write_review_file(const std::filesystem::path& file, const std::vector<Region>& rejections) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(rejections.size());
  for (const auto& [start, end] : rejections) {
    rows.push_back({format_time(start), format_time(end)});
  }
  write_side_file(file, rows);
}

} // namespace silences
