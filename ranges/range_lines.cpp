#include "ranges/range_lines.h"

#include "ranges/files/utf8_text.h"
#include "ranges/time_text.h"

#include <stdexcept>

namespace silences {

namespace {

constexpr std::string_view kArrow = "->";

} // namespace

std::string make_range_line(std::string_view start, std::string_view end) {
  std::string line;
  line.reserve(start.size() + end.size() + 6);
  line += start;
  line += "  ->  ";
  line += end;
  return line;
}

std::optional<std::pair<std::string, std::string>> split_range_line(std::string_view line) {
  const std::size_t arrow = line.find(kArrow);
  if (arrow == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view end = line.substr(arrow + kArrow.size());
  if (end.find(kArrow) != std::string_view::npos) {
    return std::nullopt;
  }
  return std::pair{std::string(trim_white_space(line.substr(0, arrow))),
                   std::string(trim_white_space(end))};
}

std::optional<Region> region_of_line(std::string_view line) {
  const auto pieces = split_range_line(line);
  if (!pieces) {
    return std::nullopt;
  }
  try {
    return Region{parse_time(pieces->first), parse_time(pieces->second)};
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

std::pair<std::string, std::string> pair_for_saving(std::string_view line) {
  const std::size_t arrow = line.find(kArrow);
  if (arrow == std::string_view::npos) {
    return {std::string(trim_white_space(line)), std::string()};
  }
  return {std::string(trim_white_space(line.substr(0, arrow))),
          std::string(trim_white_space(line.substr(arrow + kArrow.size())))};
}

} // namespace silences
