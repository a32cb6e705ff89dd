#include "media/recording_files.h"

#include "media/conversion_tag.h"

#include <system_error>

namespace silences {

std::optional<std::filesystem::path> find_recording(const std::filesystem::path& work_dir,
                                                    const std::string& act) {
  const std::filesystem::path mp3 = recording_path(work_dir, act, "mp3");
  const std::filesystem::path mp4 = recording_path(work_dir, act, "mp4");
  std::error_code ec;
  const bool has_mp4 = std::filesystem::exists(mp4, ec);
  if (std::filesystem::exists(mp3, ec) &&
      !(has_mp4 && mp3_origin(mp3, mp4) == Mp3Origin::StaleConversion)) {
    return mp3;
  }
  if (has_mp4) {
    return mp4;
  }
  return std::nullopt;
}

} // namespace silences
