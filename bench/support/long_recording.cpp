#include "bench/support/long_recording.h"

#include "media/ffmpeg_tool.h"
#include "ranges/files/path_text.h"

#include <charconv>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace silences::bench {

namespace {

// A number as ffmpeg's options read it: its shortest form, with a point whatever the locale.
std::string option_number(double value) {
  char text[32];
  const auto end = std::to_chars(std::begin(text), std::end(text), value).ptr;
  return std::string(text, end);
}

} // namespace

void make_long_recording(const std::filesystem::path& file, double seconds, const Noise& noise,
                         Tone tone, const std::string& codec) {
  if (std::filesystem::exists(file)) {
    return;
  }
  const std::string length = option_number(seconds);
  std::fprintf(stderr, "Generating %s (%s s, 44.1 kHz stereo, 128 kb/s)...\n",
               utf8_of(file).c_str(), length.c_str());
  std::vector<std::string> command{
      utf8_of(_find_ffmpeg()),
      "-y",
      "-loglevel",
      "error",
      "-f",
      "lavfi",
      "-i",
      "anoisesrc=color=" + noise.color +
          ":sample_rate=44100:amplitude=" + option_number(noise.amplitude) + ":duration=" + length};
  if (tone == Tone::A440) {
    command.insert(command.end(),
                   {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + length,
                    "-filter_complex", "amix=inputs=2"});
  }
  command.insert(command.end(), {"-ac", "2"});
  if (!codec.empty()) {
    command.insert(command.end(), {"-c:a", codec});
  }
  const std::filesystem::path partial =
      file.parent_path() / path_of_utf8("partial." + utf8_of(file.filename()));
  command.insert(command.end(), {"-b:a", "128k", utf8_of(partial)});
  _run_ffmpeg(command);
  std::filesystem::rename(partial, file);
}

} // namespace silences::bench
