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

// Root mean square level of the samples from t0 to t1 seconds at SR.
double rms(std::span<const float> samples, double t0, double t1);
inline double rms(const SampleBuffer& buffer, double t0, double t1) {
  return rms(buffer.samples(), t0, t1);
}

} // namespace silences::test
