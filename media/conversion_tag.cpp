#include "media/conversion_tag.h"

#include "ranges/files/path_text.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

namespace silences {

namespace {

constexpr std::size_t kHeaderBytes = 10;

std::uint32_t big_endian(std::span<const std::uint8_t> bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// Seven bits a byte, as ID3v2 writes the sizes of its tag (and of its frames from version 4).
std::uint32_t syncsafe(std::span<const std::uint8_t> bytes) {
  return (std::uint32_t{bytes[0] & 0x7Fu} << 21) | (std::uint32_t{bytes[1] & 0x7Fu} << 14) |
         (std::uint32_t{bytes[2] & 0x7Fu} << 7) | std::uint32_t{bytes[3] & 0x7Fu};
}

// The value of a TXXX frame's body when its description is the conversion tag's key.
std::optional<std::string> tag_in_txxx(std::span<const std::uint8_t> body) {
  if (body.empty() || (body[0] != 0 && body[0] != 3)) {
    return std::nullopt; // UTF-16 texts: never the program's own
  }
  const std::string text(body.begin() + 1, body.end());
  const std::size_t end_of_key = text.find('\0');
  if (end_of_key == std::string::npos || text.substr(0, end_of_key) != kConversionTagKey) {
    return std::nullopt;
  }
  std::string value = text.substr(end_of_key + 1);
  value.erase(std::min(value.find('\0'), value.size()));
  return value;
}

} // namespace

std::string conversion_tag_of(const std::filesystem::path& mp4) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(mp4, ec);
  if (ec) {
    return {};
  }
  const auto time = std::filesystem::last_write_time(mp4, ec);
  if (ec) {
    return {};
  }
  return std::to_string(size) + " " + std::to_string(time.time_since_epoch().count());
}

std::optional<std::string> read_conversion_tag(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderBytes || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3') {
    return std::nullopt;
  }
  const int version = bytes[3];
  if (version != 3 && version != 4) {
    return std::nullopt;
  }
  const std::size_t end =
      std::min<std::size_t>(bytes.size(), kHeaderBytes + syncsafe(bytes.subspan(6, 4)));
  std::size_t at = kHeaderBytes;
  if ((bytes[5] & 0x40) != 0 && at + 4 <= end) { // an extended header
    const std::uint32_t extended =
        version == 4 ? syncsafe(bytes.subspan(at, 4)) : big_endian(bytes.subspan(at, 4)) + 4;
    at += extended;
  }
  while (at + kHeaderBytes <= end && bytes[at] != 0) {
    const std::span<const std::uint8_t> frame = bytes.subspan(at, kHeaderBytes);
    const std::size_t size =
        version == 4 ? syncsafe(frame.subspan(4, 4)) : big_endian(frame.subspan(4, 4));
    const std::size_t body = at + kHeaderBytes;
    if (size > end - body) {
      return std::nullopt;
    }
    if (std::string_view(reinterpret_cast<const char*>(frame.data()), 4) == "TXXX") {
      if (std::optional<std::string> value = tag_in_txxx(bytes.subspan(body, size))) {
        return value;
      }
    }
    at = body + size;
  }
  return std::nullopt;
}

std::optional<std::string> read_conversion_tag(const std::filesystem::path& mp3) {
  std::ifstream in(mp3, std::ios::binary);
  std::vector<std::uint8_t> header(kHeaderBytes);
  if (!in.read(reinterpret_cast<char*>(header.data()), kHeaderBytes) || header[0] != 'I' ||
      header[1] != 'D' || header[2] != '3') {
    return std::nullopt;
  }
  header.resize(kHeaderBytes + syncsafe(std::span(header).subspan(6, 4)));
  in.read(reinterpret_cast<char*>(header.data() + kHeaderBytes),
          static_cast<std::streamsize>(header.size() - kHeaderBytes));
  header.resize(kHeaderBytes + static_cast<std::size_t>(in.gcount()));
  return read_conversion_tag(std::span<const std::uint8_t>(header));
}

Mp3Origin mp3_origin(const std::filesystem::path& mp3, const std::filesystem::path& mp4) {
  const std::optional<std::string> tag = read_conversion_tag(mp3);
  if (!tag) {
    return Mp3Origin::Own;
  }
  return *tag == conversion_tag_of(mp4) ? Mp3Origin::Conversion : Mp3Origin::StaleConversion;
}

bool mp4_is_newer(const std::filesystem::path& mp3, const std::filesystem::path& mp4) {
  std::error_code mp3_error;
  std::error_code mp4_error;
  const auto mp3_time = std::filesystem::last_write_time(mp3, mp3_error);
  const auto mp4_time = std::filesystem::last_write_time(mp4, mp4_error);
  // Beyond the two seconds of the coarsest disks' times (FAT), so that two files copied
  // together never count as one newer than the other.
  return !mp3_error && !mp4_error && mp4_time - mp3_time > std::chrono::seconds(2);
}

std::string newer_mp4_text(const std::filesystem::path& mp3, const std::filesystem::path& mp4) {
  const std::string mp3_name = utf8_of(mp3.filename());
  return "⚠ " + utf8_of(mp4.filename()) + " est plus récent que " + mp3_name + " : " + mp3_name +
         " est utilisé.";
}

bool first_newer_mp4_warning(const std::filesystem::path& mp3) {
  static std::mutex mutex;
  static std::set<std::filesystem::path> told;
  const std::lock_guard lock(mutex);
  return told.insert(mp3).second;
}

} // namespace silences
