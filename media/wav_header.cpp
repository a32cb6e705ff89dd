#include "media/wav_header.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace silences {
namespace {

constexpr std::size_t kMaxHeaderBytes = 1 << 20;

std::uint32_t little_endian(std::span<const char> bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = count; i-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

bool tag_is(std::span<const char> bytes, std::size_t at, std::string_view tag) {
  return std::memcmp(bytes.data() + at, tag.data(), 4) == 0;
}

[[noreturn]] void refuse(const char* why) {
  throw std::runtime_error(std::string("En-tête WAV illisible : ") + why + ".");
}

} // namespace

std::optional<WavLayout> read_wav_header(std::span<const char> head) {
  if (head.size() < 12) {
    return std::nullopt;
  }
  if (!tag_is(head, 0, "RIFF") || !tag_is(head, 8, "WAVE")) {
    refuse("pas de RIFF/WAVE");
  }
  WavLayout layout;
  std::size_t at = 12;
  while (at + 8 <= head.size()) {
    const std::uint32_t size = little_endian(head, at + 4, 4);
    if (tag_is(head, at, "data")) {
      if (layout.frame_bytes == 0) {
        refuse("données avant le format");
      }
      layout.header_bytes = at + 8;
      return layout;
    }
    if (size >= kMaxHeaderBytes || at + 8 + size > kMaxHeaderBytes) {
      refuse("en-tête trop long");
    }
    if (tag_is(head, at, "fmt ")) {
      if (size < 16) {
        refuse("format trop court");
      }
      if (at + 8 + 16 > head.size()) {
        return std::nullopt;
      }
      layout.channels = static_cast<int>(little_endian(head, at + 10, 2));
      layout.sample_rate = static_cast<int>(little_endian(head, at + 12, 4));
      layout.frame_bytes = little_endian(head, at + 20, 2);
      if (layout.channels <= 0 || layout.sample_rate <= 0 || layout.frame_bytes == 0) {
        refuse("format vide");
      }
    }
    at += 8 + size + (size & 1); // chunks are padded to an even length
  }
  if (at > kMaxHeaderBytes) {
    refuse("en-tête trop long");
  }
  return std::nullopt;
}

} // namespace silences
