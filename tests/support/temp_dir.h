#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace silences::test {

// A fresh empty folder under the system's temporary folder, removed with everything in it
// (its permissions restored first, so a test may make it read-only).
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file below the folder, creating the folders on its way; `name` is UTF-8.
  void write(const std::string& name, std::string_view content) const;

private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& file);
// The lines of a text, ended by LF or CR LF.
std::vector<std::string> lines_of(const std::string& text);
// Throws std::runtime_error when the file cannot be written.
void write_file(const std::filesystem::path& file, std::string_view bytes);

} // namespace silences::test
