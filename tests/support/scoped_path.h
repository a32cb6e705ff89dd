#pragma once

#include <filesystem>
#include <string>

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

} // namespace silences::test
