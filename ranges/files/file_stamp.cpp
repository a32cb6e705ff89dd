#include "ranges/files/file_stamp.h"

#include "ranges/files/bounded_read.h"
#include "ranges/files/path_text.h"

#include <stdexcept>
#include <string>
#include <system_error>

namespace silences {

FileStamp stamp_of_bytes(std::string_view bytes, std::filesystem::file_time_type modified) {
  return {true, bytes.size(), modified, fnv1a_64(bytes)};
}

std::filesystem::file_time_type modification_time(const std::filesystem::path& file) {
  std::error_code ignored;
  const std::filesystem::file_time_type time = std::filesystem::last_write_time(file, ignored);
  return ignored ? std::filesystem::file_time_type{} : time;
}

bool file_changed_since(const std::filesystem::path& file, const FileStamp& stamp,
                        std::size_t max_bytes) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  const bool exists = status.type() != std::filesystem::file_type::not_found;
  if (exists != stamp.exists) {
    return true;
  }
  if (!exists) {
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size != stamp.size) {
    return true;
  }
  // The content decides whatever the time says: on a disk that keeps times to the second or two
  // (FAT, exFAT, ext3), or after a time put back, an edit of the same length keeps both.
  try {
    const std::string bytes = read_regular_file(file, max_bytes);
    return bytes.size() != stamp.size || fnv1a_64(bytes) != stamp.hash;
  } catch (const std::runtime_error&) {
    return true;
  }
}

} // namespace silences
