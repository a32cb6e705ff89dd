#include "media/recording_files.h"

#include <system_error>

namespace silences {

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
