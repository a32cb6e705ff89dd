#include "ranges/files/path_text.h"

#include <cstdio>

namespace silences {

std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::filesystem::path path_of_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string hex_digits(std::uint64_t value, int digits) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%0*llx", digits, static_cast<unsigned long long>(value));
  return hex;
}

std::uint64_t fnv1a_64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const char c : bytes) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  }
  return hash;
}

std::string name_tag(std::string_view utf8_name) {
  return hex_digits(fnv1a_64(utf8_name), 16);
}

} // namespace silences
