#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace silences::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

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

// Writes an executable /bin/sh script with this body and returns its path.
std::filesystem::path write_script(const std::filesystem::path& file, const std::string& body);

// A fake ffmpeg in dir that writes its arguments, one per line, to dir/args.txt.
std::filesystem::path write_argument_printer(const std::filesystem::path& dir);

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& bytes);
std::vector<std::string> lines_of(const std::string& text);

// Has the real ffmpeg write a recording from lavfi sources: input_args are the arguments that
// describe the sources (and codecs), output the file written.
void make_recording(const std::vector<std::string>& input_args,
                    const std::filesystem::path& output);

// A 440 Hz tone, 44.1 kHz stereo, of the given length.
void make_tone(const std::filesystem::path& output, double seconds);

// Root mean square of the samples from t0 to t1 seconds at SR.
double rms(std::span<const float> samples, double t0, double t1);

// The codec types of the streams of a recording, as ffprobe names them ("audio", "video").
std::vector<std::string> stream_types(const std::filesystem::path& recording);

} // namespace silences::test
