#include "media/mp3_bit_rate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>

namespace silences {
namespace {

// Layer III bit rates in kb/s by index, index 0 ("free") and 15 (invalid) excluded.
constexpr std::array<int, 14> kMpeg1Rates{32,  40,  48,  56,  64,  80,  96,
                                          112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int, 14> kMpeg2Rates{8,  16, 24, 32,  40,  48,  56,
                                          64, 80, 96, 112, 128, 144, 160};

// How far frames are followed when the first one carries no Xing, Info or VBRI header.
constexpr int kFramesCompared = 32;
// How much of a file's start is read once its ID3v2 tag is passed over.
constexpr std::size_t kHeadBytes = 64 * 1024;

struct FrameHeader {
  bool mpeg1 = false;
  bool mono = false;
  int kbps = 0;
  int sample_rate = 0;
  std::size_t length = 0; // bytes, header included
};

std::optional<FrameHeader> frame_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at + 4 > bytes.size() || bytes[at] != 0xFF || (bytes[at + 1] & 0xE0) != 0xE0) {
    return std::nullopt;
  }
  const int version = (bytes[at + 1] >> 3) & 3; // 0: MPEG-2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1
  const int layer = (bytes[at + 1] >> 1) & 3;   // 1: layer III
  const int rate_index = bytes[at + 2] >> 4;
  const int frequency_index = (bytes[at + 2] >> 2) & 3;
  if (version == 1 || layer != 1 || rate_index == 0 || rate_index == 15 || frequency_index == 3) {
    return std::nullopt;
  }
  constexpr int kFrequencies[] = {44100, 48000, 32000};
  FrameHeader header;
  header.mpeg1 = version == 3;
  header.mono = (bytes[at + 3] >> 6) == 3;
  header.kbps = (header.mpeg1 ? kMpeg1Rates : kMpeg2Rates)[rate_index - 1];
  header.sample_rate = kFrequencies[frequency_index] >> (header.mpeg1 ? 0 : version == 2 ? 1 : 2);
  const int padding = (bytes[at + 2] >> 1) & 1;
  header.length = static_cast<std::size_t>(
      (header.mpeg1 ? 144000 : 72000) * header.kbps / header.sample_rate + padding);
  return header;
}

bool tag_at(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
  return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// The first frame whose successor, when the bytes reach it, is a frame too.
std::optional<std::size_t> first_frame(std::span<const std::uint8_t> bytes) {
  for (std::size_t at = 0; at + 4 <= bytes.size(); ++at) {
    const std::optional<FrameHeader> header = frame_at(bytes, at);
    if (header &&
        (at + header->length + 4 > bytes.size() || frame_at(bytes, at + header->length))) {
      return at;
    }
  }
  return std::nullopt;
}

} // namespace

std::optional<Mp3Encoding> read_mp3_encoding(std::span<const std::uint8_t> bytes) {
  const std::optional<std::size_t> start = first_frame(bytes);
  if (!start) {
    return std::nullopt;
  }
  const FrameHeader first = *frame_at(bytes, *start);
  Mp3Encoding encoding{first.sample_rate, first.kbps};
  // The encoder's summary stands after the side information of the first frame.
  const std::size_t side_info = first.mpeg1 ? (first.mono ? 17 : 32) : (first.mono ? 9 : 17);
  const std::size_t summary = *start + 4 + side_info;
  if (tag_at(bytes, summary, "Xing") || tag_at(bytes, *start + 4 + 32, "VBRI")) {
    encoding.constant_kbps.reset();
    return encoding;
  }
  if (tag_at(bytes, summary, "Info")) {
    // At a low rate the summary does not fit a frame of the stream's size, and the encoder
    // writes its frame at a higher rate: the stream's rate is that of the frame after it.
    if (const std::optional<FrameHeader> next = frame_at(bytes, *start + first.length)) {
      encoding.constant_kbps = next->kbps;
    }
    return encoding;
  }
  std::size_t at = *start + first.length;
  for (int frame = 1; frame < kFramesCompared; ++frame) {
    const std::optional<FrameHeader> next = frame_at(bytes, at);
    if (!next) {
      break;
    }
    if (next->kbps != first.kbps) {
      encoding.constant_kbps.reset();
      break;
    }
    at += next->length;
  }
  return encoding;
}

std::optional<Mp3Encoding> probe_mp3_encoding(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::uint8_t id3[10] = {};
  if (!in.read(reinterpret_cast<char*>(id3), sizeof id3)) {
    return std::nullopt;
  }
  std::streamoff skip = 0;
  if (std::memcmp(id3, "ID3", 3) == 0) {
    // A synchsafe size: seven bits a byte, then the footer when the flags announce one.
    skip = 10 +
           ((id3[6] & 0x7F) << 21 | (id3[7] & 0x7F) << 14 | (id3[8] & 0x7F) << 7 | (id3[9] & 0x7F));
    skip += (id3[5] & 0x10) ? 10 : 0;
  }
  in.seekg(skip);
  std::vector<std::uint8_t> head(kHeadBytes);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return read_mp3_encoding(head);
}

int next_mp3_bit_rate(int kbps, int sample_rate) {
  const auto& rates = sample_rate >= 32000 ? kMpeg1Rates : kMpeg2Rates;
  const auto found = std::lower_bound(rates.begin(), rates.end(), kbps);
  return found == rates.end() ? rates.back() : *found;
}

std::optional<Mp3Encoding> stream_encoding_of(std::string_view input_description) {
  static const std::regex audio_line(R"(Stream #[^\n]*: Audio: [^\n]*?(\d+) Hz[^\n]*?(\d+) kb/s)");
  const std::string text(input_description);
  std::smatch found;
  if (!std::regex_search(text, found, audio_line)) {
    return std::nullopt;
  }
  return Mp3Encoding{std::stoi(found[1].str()), std::stoi(found[2].str())};
}

std::vector<std::string> copy_quality_arguments(const std::optional<Mp3Encoding>& source) {
  if (!source || !source->constant_kbps) {
    return {"-q:a", "2"};
  }
  return {"-b:a",
          std::to_string(next_mp3_bit_rate(*source->constant_kbps, source->sample_rate)) + "k"};
}

} // namespace silences
