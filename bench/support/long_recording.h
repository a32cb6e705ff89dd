#pragma once

#include <filesystem>
#include <string>

namespace silences::bench {

// The noise of a generated recording, as ffmpeg's anoisesrc makes it.
struct Noise {
  std::string color; // white, pink, brown...
  double amplitude;
};

// Whether a 440 Hz tone sounds under the noise (the two mixed at half their levels).
enum class Tone { None, A440 };

// Makes `file` unless it is there already: `seconds` of 44.1 kHz stereo at 128 kb/s, in the
// container that its extension names, with `codec` as the audio encoder (the container's own
// when empty). The encoder writes a partial file beside it that takes its name once whole, so an
// interrupted run leaves nothing that a later one would take for the recording.
void make_long_recording(const std::filesystem::path& file, double seconds, const Noise& noise,
                         Tone tone, const std::string& codec = {});

} // namespace silences::bench
