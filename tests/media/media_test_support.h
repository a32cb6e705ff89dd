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

#ifndef _WIN32
// Writes an executable /bin/sh script with this body and returns its path: for the stand-ins
// that wrap the real ffmpeg in a shell pipeline, which the fake program cannot do yet.
std::filesystem::path write_shell_script(const std::filesystem::path& file,
                                         const std::string& body);
#endif

// A fake ffmpeg in dir that writes its arguments, one per line, to dir/args.txt.
std::filesystem::path write_argument_printer(const std::filesystem::path& dir);

// The lines of a text, ended by LF or CR LF.
std::vector<std::string> lines_of(const std::string& text);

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

// Root mean square level of interleaved samples at `rate` frames per second of `channels`,
// from t0 to t1 seconds.
double rms_native(const std::vector<float>& samples, int rate, int channels, double t0, double t1);

} // namespace silences::test
