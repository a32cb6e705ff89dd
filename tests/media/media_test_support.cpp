#include "media_test_support.h"

#include "media/child_process.h"
#include "media/ffmpeg_tool.h"
#include "ranges/path_text.h"

#include <QDir>
#include <QIODevice>
#include <QtGlobal>
#include <cmath>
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
  const fs::path ffprobe = _find_ffmpeg().parent_path() / program_file_name("ffprobe");
  std::string output;
  const ChildResult result =
      run_child({utf8_of(ffprobe), "-v", "error", "-show_entries", "stream=codec_type", "-of",
                 "csv=p=0", utf8_of(recording)},
                [&output](QIODevice& out) { output += out.readAll().toStdString(); });
  if (!result.succeeded()) {
    throw std::runtime_error("ffprobe: " + result.standard_error);
  }
  return lines_of(output);
}

} // namespace silences::test
