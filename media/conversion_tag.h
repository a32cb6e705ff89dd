#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace silences {

// The MP3 tag in which the program's own conversion of an act's MP4 says what it was made
// from: the MP4's size in bytes and its modification time, "{size} {time}". An MP3 without it
// is the user's own.
inline constexpr std::string_view kConversionTagKey = "converti_de";

// The tag's value for `mp4` as it is now; empty when the file cannot be examined.
std::string conversion_tag_of(const std::filesystem::path& mp4);

// The value of the tag in the ID3v2 tag that opens `bytes` (a TXXX frame described by
// kConversionTagKey, in ISO-8859-1 or UTF-8); no value when there is none.
std::optional<std::string> read_conversion_tag(std::span<const std::uint8_t> bytes);

// The same for a file, read from its start. No value when it cannot be read or has no tag.
std::optional<std::string> read_conversion_tag(const std::filesystem::path& mp3);

// What an act's MP3 is, beside its MP4.
enum class Mp3Origin {
  Own,             // no conversion tag: the user's MP3, used as it is
  Conversion,      // the conversion of the MP4 as it is now
  StaleConversion, // the conversion of an MP4 that has been replaced or changed since
};
Mp3Origin mp3_origin(const std::filesystem::path& mp3, const std::filesystem::path& mp4);

// Whether the MP4 beside an MP3 was modified more than two seconds after it: it may hold a
// newer take than the user's own MP3.
bool mp4_is_newer(const std::filesystem::path& mp3, const std::filesystem::path& mp4);

// "⚠ {mp4} est plus récent que {mp3} : {mp3} est utilisé.", the file names in UTF-8.
std::string newer_mp4_text(const std::filesystem::path& mp3, const std::filesystem::path& mp4);

// True the first time it is asked about `mp3` in this process, so that the warning of a newer
// MP4 is given once. Any thread.
bool first_newer_mp4_warning(const std::filesystem::path& mp3);

} // namespace silences
