#pragma once

#include "media/sample_buffer.h"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace silences::test {

// Has the real ffmpeg write a recording: input_args describe the sources (and codecs).
void make_recording(const std::filesystem::path& output,
                    const std::vector<std::string>& input_args);

// A recording of one lavfi source, e.g. "sine=frequency=440:duration=1".
void make_lavfi_recording(const std::filesystem::path& output, const std::string& source);

// A 440 Hz tone, 44.1 kHz stereo, of the given length.
void make_tone(const std::filesystem::path& output, double seconds);

// The codec types of the streams of a recording, as ffprobe names them ("audio", "video").
std::vector<std::string> stream_types(const std::filesystem::path& recording);

// ffprobe's values of the given entries ("stream=sample_rate,channels", "format_tags=title"),
// one per line.
std::vector<std::string> probe_entries(const std::filesystem::path& recording,
                                       const std::string& entries);

// The first audio stream of a recording decoded by the real ffmpeg at its own rate and
// channels, as interleaved float samples.
std::vector<float> decode_native(const std::filesystem::path& recording);

// Root mean square level of interleaved samples, `rate` frames per second of `channels`
// samples, from t0 to t1 seconds; 0 when that holds no sample.
double rms(std::span<const float> samples, double t0, double t1, int rate = SR, int channels = 1);
inline double rms(const SampleBuffer& buffer, double t0, double t1) {
  return rms(buffer.samples(), t0, t1);
}

} // namespace silences::test
