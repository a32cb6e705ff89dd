#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace silences {

#ifdef _WIN32
inline constexpr std::string_view kNativeNewline = "\r\n";
#else
inline constexpr std::string_view kNativeNewline = "\n";
#endif

// work_dir / "json" / (act + ".json").
std::filesystem::path ranges_file_path(const std::filesystem::path& work_dir, std::string_view act);

// The range lines of a ranges file, in file order. A missing file gives no line and no error.
// On the first element that is not a pair, reading stops: the lines made before it are kept
// and `error` holds the message.
struct RangesRead {
  std::vector<std::string> lines;
  std::optional<std::string> error;
};
RangesRead read_ranges_file(const std::filesystem::path& file);

// The parsed top-level value of a ranges file, unchanged. Throws on a file that cannot be
// opened or is not JSON.
nlohmann::json read_ranges_pairs(const std::filesystem::path& file);

// The exact bytes of a ranges file holding these pairs.
std::string ranges_json_text(const std::vector<std::pair<std::string, std::string>>& pairs,
                             std::string_view newline = kNativeNewline);

// Writes the ranges file, creating its folder with any missing parents. Throws with the file
// system's message on failure.
void write_ranges_file(const std::filesystem::path& file,
                       const std::vector<std::pair<std::string, std::string>>& pairs);

} // namespace silences
