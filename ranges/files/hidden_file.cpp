#include "ranges/files/hidden_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace silences {

#ifdef _WIN32

namespace {

void set_hidden(const std::filesystem::path& file, bool hidden) noexcept {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return;
  }
  const DWORD wanted =
      hidden ? attributes | FILE_ATTRIBUTE_HIDDEN : attributes & ~DWORD{FILE_ATTRIBUTE_HIDDEN};
  if (wanted != attributes) {
    SetFileAttributesW(file.c_str(), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted);
  }
}

} // namespace

void hide_file(const std::filesystem::path& file) noexcept {
  set_hidden(file, true);
}

void unhide_file(const std::filesystem::path& file) noexcept {
  set_hidden(file, false);
}

#else

void hide_file(const std::filesystem::path&) noexcept {}
void unhide_file(const std::filesystem::path&) noexcept {}

#endif

} // namespace silences
