#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace silences {

// What a file was when the program last read or wrote it, to tell later whether another
// program has changed it since.
struct FileStamp {
  bool exists = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified{};
  std::uint64_t hash = 0; // FNV-1a of the bytes
  bool operator==(const FileStamp&) const = default;
};

// The stamp of `bytes`, the content of `file` as just read or written, with `modified` its
// modification time (taken before reading, so that a change made during the read shows).
FileStamp stamp_of_bytes(std::string_view bytes, std::filesystem::file_time_type modified);

// The stamp of no file at all.
inline FileStamp missing_file_stamp() {
  return {};
}

// The modification time of `file`; the zero time when the system cannot tell.
std::filesystem::file_time_type modification_time(const std::filesystem::path& file);

// Whether `file` is no longer what `stamp` says. A file of another size has changed; one of the
// same size is read (at most `max_bytes`) and compared by hash, whatever its modification time
// says, so that an edit of the same length within the disk's time resolution is seen and a
// file rewritten with the same content is not taken as changed. A file that appeared, went
// away, or can no longer be read has changed. Blocks while it reads; any thread.
bool file_changed_since(const std::filesystem::path& file, const FileStamp& stamp,
                        std::size_t max_bytes);

} // namespace silences
