#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace silences {

// How an MP3 is encoded, as its first frames say.
struct Mp3Encoding {
  int sample_rate = 0;
  std::optional<int> constant_kbps; // no value: a variable bit rate
  bool operator==(const Mp3Encoding&) const = default;
};

// Reads the first MPEG audio layer III frames of `bytes`, the start of an MP3 after any ID3v2
// tag (junk before the first frame is passed over). A Xing or VBRI header, or frames of
// different bit rates, mean a variable bit rate; an Info header, or frames that all have the
// same bit rate, a constant one. No value when no frame is found.
std::optional<Mp3Encoding> read_mp3_encoding(std::span<const std::uint8_t> bytes);

// The same for a file, read from its start past any ID3v2 tag. No value when it cannot be read
// or holds no MP3 frame. Any thread.
std::optional<Mp3Encoding> probe_mp3_encoding(const std::filesystem::path& file);

// The encoding of the first audio stream in ffmpeg's description of its input ("Stream #0:0…:
// Audio: aac …, 44100 Hz, stereo, fltp, 128 kb/s"), for a source that is not an MP3: its rate
// and its bit rate, taken as constant. No value when no audio stream tells both.
std::optional<Mp3Encoding> stream_encoding_of(std::string_view input_description);

// The smallest MP3 bit rate at or above kbps for a stream at sample_rate (MPEG-1 from 32 kHz,
// up to 320 kb/s; MPEG-2 and 2.5 below, up to 160 kb/s), the largest one when kbps is above.
int next_mp3_bit_rate(int kbps, int sample_rate);

// The encoder's quality options for a copy that keeps the source's quality: the source's
// constant bit rate rounded up to the next MP3 bit rate ("-b:a" "{k}k"), or, for a variable bit
// rate or a source that is not known, LAME's high-quality variable setting ("-q:a" "2").
std::vector<std::string> copy_quality_arguments(const std::optional<Mp3Encoding>& source);

} // namespace silences
