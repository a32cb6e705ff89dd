#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace silences {

// What a WAV stream's header says about the samples that follow it.
struct WavLayout {
  int channels = 0;
  int sample_rate = 0;
  std::size_t frame_bytes = 0;  // one sample of every channel
  std::size_t header_bytes = 0; // where the sample data begins
};

// Reads the header at the start of a WAV stream, such as ffmpeg writes to a pipe (its sizes
// may be unknown). No value while the bytes end before the sample data begins. Throws
// std::runtime_error when they are not a WAV header, or one longer than 1 MiB.
std::optional<WavLayout> read_wav_header(std::span<const char> head);

} // namespace silences
