#include "recordings.h"

#include "fake_program.h"
#include "media/child_process.h"
#include "media/ffmpeg_tool.h"
#include "ranges/files/path_text.h"
#include "temp_dir.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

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

void make_tone(const std::filesystem::path& output, double seconds) {
  make_recording(output,
                 {"-f", "lavfi", "-i",
                  "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds), "-ac",
                  "2"});
}

std::vector<std::string> stream_types(const std::filesystem::path& recording) {
  return probe_entries(recording, "stream=codec_type");
}

std::vector<std::string> probe_entries(const std::filesystem::path& recording,
                                       const std::string& entries) {
  const std::filesystem::path ffprobe = _find_ffmpeg().parent_path() / program_file_name("ffprobe");
  std::string output;
  const ChildResult result =
      run_child({utf8_of(ffprobe), "-v", "error", "-show_entries", entries, "-of",
                 "default=nw=1:nk=1", utf8_of(recording)},
                [&output](QIODevice& out) { output += out.readAll().toStdString(); });
  if (!result.succeeded()) {
    throw std::runtime_error("ffprobe: " + result.standard_error);
  }
  return lines_of(output);
}

std::vector<float> decode_native(const std::filesystem::path& recording) {
  std::vector<float> samples;
  std::string bytes;
  const ChildResult result =
      run_child({utf8_of(_find_ffmpeg()), "-nostdin", "-loglevel", "error", "-i",
                 utf8_of(recording), "-map", "0:a:0", "-f", "f32le", "-"},
                [&bytes](QIODevice& out) { bytes += out.readAll().toStdString(); });
  if (!result.succeeded()) {
    throw std::runtime_error("ffmpeg: " + result.standard_error);
  }
  samples.resize(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

double rms(std::span<const float> samples, double t0, double t1, int rate, int channels) {
  const auto index = [&](double t) {
    return std::min(samples.size(), static_cast<std::size_t>(t * rate) * channels);
  };
  double sum = 0.0;
  for (std::size_t i = index(t0); i < index(t1); ++i) {
    sum += double(samples[i]) * samples[i];
  }
  const std::size_t count = index(t1) - std::min(index(t0), index(t1));
  return count > 0 ? std::sqrt(sum / double(count)) : 0.0;
}

} // namespace silences::test
