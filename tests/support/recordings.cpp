#include "recordings.h"

#include "media/ffmpeg_tool.h"
#include "ranges/path_text.h"

#include <algorithm>
#include <cmath>

namespace silences::test {

void make_recording(const std::filesystem::path& output,
                    const std::vector<std::string>& input_args) {
  std::vector<std::string> cmd{utf8_of(_find_ffmpeg()), "-y", "-loglevel", "error"};
  cmd.insert(cmd.end(), input_args.begin(), input_args.end());
  cmd.push_back(utf8_of(output));
  _run_ffmpeg(cmd);
}

void make_lavfi_recording(const std::filesystem::path& output, const std::string& source) {
  make_recording(output, {"-f", "lavfi", "-i", source});
}

double rms(std::span<const float> samples, double t0, double t1) {
  const auto first = std::min(samples.size(), static_cast<std::size_t>(t0 * SR));
  const auto last = std::min(samples.size(), static_cast<std::size_t>(t1 * SR));
  double sum = 0.0;
  for (std::size_t i = first; i < last; ++i) {
    sum += double(samples[i]) * samples[i];
  }
  return last > first ? std::sqrt(sum / double(last - first)) : 0.0;
}

} // namespace silences::test
