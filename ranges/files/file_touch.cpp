#include "ranges/files/file_touch.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace silences {

#ifdef _WIN32

bool touch_file(const std::filesystem::path& file,
                std::chrono::system_clock::duration age) noexcept {
  const HANDLE handle = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER time;
  time.LowPart = now.dwLowDateTime;
  time.HighPart = now.dwHighDateTime;
  // FILETIME counts 100 ns steps.
  time.QuadPart -= static_cast<ULONGLONG>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(age).count() / 100);
  FILETIME modified;
  modified.dwLowDateTime = time.LowPart;
  modified.dwHighDateTime = time.HighPart;
  const bool set = SetFileTime(handle, nullptr, nullptr, &modified) != 0;
  CloseHandle(handle);
  return set;
}

#else

bool touch_file(const std::filesystem::path& file,
                std::chrono::system_clock::duration age) noexcept {
  std::error_code error;
  std::filesystem::last_write_time(
      file,
      std::filesystem::file_time_type::clock::now() -
          std::chrono::duration_cast<std::filesystem::file_time_type::duration>(age),
      error);
  return !error;
}

#endif

} // namespace silences
