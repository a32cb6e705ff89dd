#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace silences {

// A path as UTF-8 text, the form that commands and messages carry.
std::string utf8_of(const std::filesystem::path& path);

// The path named by UTF-8 text.
std::filesystem::path path_of_utf8(std::string_view text);

// `value` in lowercase hexadecimal, zeros in front up to `digits` digits (at most 16): the form
// of the tags in temporary file names.
std::string hex_digits(std::uint64_t value, int digits);

// FNV-1a, 64 bits, over the bytes: a quick hash for names and checksums, the same in every run.
std::uint64_t fnv1a_64(std::string_view bytes);

// Sixteen hex digits that stand for a file name of any length (FNV-1a over its UTF-8 bytes).
// The same in every run, so that a temporary name made from it can be found again.
std::string name_tag(std::string_view utf8_name);

} // namespace silences
