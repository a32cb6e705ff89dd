#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace silences {

// A path as UTF-8 text, the form that commands and messages carry.
std::string utf8_of(const std::filesystem::path& path);

// The path named by UTF-8 text.
std::filesystem::path path_of_utf8(std::string_view text);

} // namespace silences
