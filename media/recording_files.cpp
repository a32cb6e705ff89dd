#include "media/recording_files.h"

#include "ranges/files/path_text.h"

#include <system_error>

namespace silences {

std::filesystem::path recording_path(const std::filesystem::path& work_dir, const std::string& act,
                                     std::string_view ext) {
  return work_dir / path_of_utf8(act + "." + std::string(ext));
}

std::optional<std::filesystem::path> find_recording(const std::filesystem::path& work_dir,
                                                    const std::string& act) {
  for (const std::string_view ext : RECORDING_EXTENSIONS) {
    std::filesystem::path file = recording_path(work_dir, act, ext);
    if (std::error_code ec; std::filesystem::exists(file, ec)) {
      return file;
    }
  }
  return std::nullopt;
}

} // namespace silences
