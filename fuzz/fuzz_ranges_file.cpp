// The ranges file reader on any bytes: no crash, no undefined behaviour, an error always has a
// message, and whatever it reads is saved as valid JSON that reads back and saves to the same
// bytes.
#include "ranges/range_lines.h"
#include "ranges/ranges_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs pairs_for_saving(const std::vector<std::string>& lines) {
  Pairs pairs;
  for (const std::string& line : lines) {
    silences::region_of_line(line);
    pairs.push_back(silences::pair_for_saving(line));
  }
  return pairs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const silences::RangesRead read =
      silences::read_ranges_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (read.error && read.error->empty()) {
    std::abort();
  }
  const Pairs pairs = pairs_for_saving(read.lines);
  const std::string saved = silences::ranges_json_text(pairs, "\r\n");

  const nlohmann::json parsed = nlohmann::json::parse(saved); // throws, and so fails, if invalid
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (parsed[i][0] != pairs[i].first || parsed[i][1] != pairs[i].second) {
      std::abort();
    }
  }
  const silences::RangesRead again = silences::read_ranges_text(saved);
  if (again.error || silences::ranges_json_text(pairs_for_saving(again.lines), "\r\n") != saved) {
    std::abort();
  }
  return 0;
}
