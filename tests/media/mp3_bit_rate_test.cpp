#include "media/mp3_bit_rate.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One layer III frame: version byte 0xFB (MPEG-1) or 0xF3 (MPEG-2), the bit rate's index, the
// sample rate's index, mono or stereo, and a summary tag after the side information.
Bytes frame(std::uint8_t version, int rate_index, int kbps, bool mono, const char* tag = nullptr) {
  const bool mpeg1 = version == 0xFB;
  const int rate = mpeg1 ? 44100 : 22050;
  Bytes bytes(static_cast<std::size_t>((mpeg1 ? 144000 : 72000) * kbps / rate));
  bytes[0] = 0xFF;
  bytes[1] = version;
  bytes[2] = static_cast<std::uint8_t>(rate_index << 4); // sample rate index 0: 44.1 / 22.05 kHz
  bytes[3] = mono ? 0xC0 : 0x00;
  if (tag) {
    const std::size_t at = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    std::copy(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return bytes;
}

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes bytes;
  for (const Bytes& part : parts) {
    bytes.insert(bytes.end(), part.begin(), part.end());
  }
  return bytes;
}

TEST(Mp3Encoding, ConstantOrVariableFromTheFirstFrames) {
  const Bytes cbr128 = frame(0xFB, 9, 128, false);
  const Bytes cbr160 = frame(0xFB, 10, 160, false);
  const Bytes mono64 = frame(0xF3, 8, 64, true);
  const struct {
    const char* what;
    Bytes bytes;
    std::optional<Mp3Encoding> encoding;
  } cases[] = {
      {"frames of one rate", joined({cbr128, cbr128, cbr128}), Mp3Encoding{44100, 128}},
      {"frames of two rates", joined({cbr128, cbr160, cbr128}), Mp3Encoding{44100, std::nullopt}},
      {"a Xing header", joined({frame(0xFB, 9, 128, false, "Xing"), cbr128}),
       Mp3Encoding{44100, std::nullopt}},
      {"an Info header", joined({frame(0xFB, 10, 160, false, "Info"), cbr160}),
       Mp3Encoding{44100, 160}},
      {"a mono Xing header", joined({frame(0xFB, 9, 128, true, "Xing"), cbr128}),
       Mp3Encoding{44100, std::nullopt}},
      {"MPEG-2 mono", joined({mono64, mono64}), Mp3Encoding{22050, 64}},
      {"MPEG-2 mono, Xing", joined({frame(0xF3, 8, 64, true, "Xing"), mono64}),
       Mp3Encoding{22050, std::nullopt}},
      {"junk before the frames", joined({Bytes{0xFF, 0xFB, 0x00, 0x12, 0x34}, cbr128, cbr128}),
       Mp3Encoding{44100, 128}},
      {"a single frame", cbr128, Mp3Encoding{44100, 128}},
      {"no frame", Bytes(5000, 0x55), std::nullopt},
      {"layer II", joined({Bytes{0xFF, 0xFD, 0x90, 0x00}, Bytes(600)}), std::nullopt},
      {"nothing", Bytes{}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_mp3_encoding(c.bytes), c.encoding) << c.what;
  }
}

TEST(Mp3Encoding, CopyKeepsTheSourcesRateRoundedUpOrGoesVariable) {
  const struct {
    int kbps;
    int sample_rate;
    int next;
  } rates[] = {{128, 44100, 128}, {96, 48000, 96},   {100, 44100, 112}, {106, 22050, 112},
               {400, 44100, 320}, {200, 22050, 160}, {1, 8000, 8},      {321, 32000, 320}};
  for (const auto& r : rates) {
    EXPECT_EQ(next_mp3_bit_rate(r.kbps, r.sample_rate), r.next) << r.kbps << " " << r.sample_rate;
  }
  using Args = std::vector<std::string>;
  EXPECT_EQ(copy_quality_arguments(Mp3Encoding{44100, 192}), (Args{"-b:a", "192k"}));
  EXPECT_EQ(copy_quality_arguments(Mp3Encoding{44100, std::nullopt}), (Args{"-q:a", "2"}));
  EXPECT_EQ(copy_quality_arguments(std::nullopt), (Args{"-q:a", "2"}));
}

TEST(StreamEncoding, ReadsTheFirstAudioStreamsRateAndBitRate) {
  const struct {
    const char* description;
    std::optional<Mp3Encoding> encoding;
  } cases[] = {
      {"  Stream #0:0[0x1](und): Audio: aac (LC) (mp4a / 0x6134706D), 48000 Hz, stereo, fltp, "
       "131 kb/s (default)\n",
       Mp3Encoding{48000, 131}},
      {"  Stream #0:0: Video: h264, 1920x1080, 2500 kb/s\n  Stream #0:1: Audio: aac, 44100 Hz, "
       "mono, fltp, 69 kb/s\n",
       Mp3Encoding{44100, 69}},
      {"  Stream #0:0: Audio: aac, 44100 Hz, stereo, fltp\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stream_encoding_of(c.description), c.encoding) << c.description;
  }
}

} // namespace
} // namespace silences
