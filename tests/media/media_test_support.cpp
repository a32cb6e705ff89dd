#include "media_test_support.h"

#include "media/child_process.h"
#include "media/ffmpeg_tool.h"
#include "ranges/path_text.h"

#include <QDir>
#include <QIODevice>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace silences::test {

namespace fs = std::filesystem;

ScopedPath::ScopedPath(const fs::path& dir, Mode mode) : saved_(qgetenv("PATH").toStdString()) {
  std::string value = utf8_of(dir);
  if (mode == Mode::First) {
    value += QDir::listSeparator().toLatin1() + saved_;
  }
  qputenv("PATH", QByteArray::fromStdString(value));
}

ScopedPath::~ScopedPath() {
  qputenv("PATH", QByteArray::fromStdString(saved_));
}

#ifndef _WIN32
fs::path write_shell_script(const fs::path& file, const std::string& body) {
  write_file(file, "#!/bin/sh\n" + body + "\n");
  fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
  return file;
}
#endif

fs::path write_argument_printer(const fs::path& dir) {
  return write_fake_program(dir, "ffmpeg", "args args.txt");
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Windows programs end their lines of text with CR LF.
    if (line.ends_with('\r')) {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

void make_tone(const fs::path& output, double seconds) {
  make_recording(output,
                 {"-f", "lavfi", "-i",
                  "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds), "-ac",
                  "2"});
}

std::vector<std::string> stream_types(const fs::path& recording) {
  return probe_entries(recording, "stream=codec_type");
}

std::vector<std::string> probe_entries(const fs::path& recording, const std::string& entries) {
  const fs::path ffprobe = _find_ffmpeg().parent_path() / program_file_name("ffprobe");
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

std::vector<float> decode_native(const fs::path& recording) {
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

double rms_native(const std::vector<float>& samples, int rate, int channels, double t0, double t1) {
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
