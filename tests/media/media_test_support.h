#pragma once

#include "fake_program.h"
#include "recordings.h"
#include "temp_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace silences::test {

// Puts dir alone, or first, on PATH for the life of the object.
class ScopedPath {
public:
  enum class Mode { Only, First };
  ScopedPath(const std::filesystem::path& dir, Mode mode);
  ~ScopedPath();
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

private:
  std::string saved_;
};

// A fake ffmpeg in dir that writes its arguments, one per line, to dir/args.txt.
std::filesystem::path write_argument_printer(const std::filesystem::path& dir);

// The lines of a text, ended by LF or CR LF.
std::vector<std::string> lines_of(const std::string& text);

// A 440 Hz tone, 44.1 kHz stereo, of the given length.
void make_tone(const std::filesystem::path& output, double seconds);

// The codec types of the streams of a recording, as ffprobe names them ("audio", "video").
std::vector<std::string> stream_types(const std::filesystem::path& recording);

} // namespace silences::test
