#pragma once

#include "media/ffmpeg_tool.h"
#include "media/sample_buffer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace silences::testing {

// A 440 Hz tone of `seconds` made by ffmpeg, in the format the file name's extension says.
inline void make_tone(const std::filesystem::path& file, double seconds = 4.0) {
  _run_ffmpeg({_find_ffmpeg().string(), "-v", "error", "-y", "-f", "lavfi", "-i",
               "sine=frequency=440:duration=" + std::to_string(seconds), file.string()});
}

// Root mean square level of a decoded recording between two times.
inline double rms(const SampleBuffer& buffer, double from, double to) {
  const auto samples = buffer.samples();
  const auto begin = std::min(samples.size(), static_cast<std::size_t>(from * SR));
  const auto end = std::min(samples.size(), static_cast<std::size_t>(to * SR));
  double sum = 0.0;
  for (std::size_t i = begin; i < end; ++i)
    sum += double(samples[i]) * samples[i];
  return end > begin ? std::sqrt(sum / double(end - begin)) : 0.0;
}

} // namespace silences::testing
