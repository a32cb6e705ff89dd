#include "ranges/files/file_replacement.h"

#include "ranges/files/system_message.h"

#include <system_error>

#ifdef _WIN32
#include <chrono>
#include <string>
#include <windows.h>
#endif

namespace silences {

#ifdef _WIN32

namespace {

constexpr const char* kHeldOpen = "le fichier est ouvert dans un autre programme";

// How long a file that another program holds is waited for, and how often it is tried again.
constexpr std::chrono::milliseconds kHoldPatience{2000};
constexpr DWORD kRetryPauseMs = 50;

// Whether another program has `file` open without sharing its deletion: opening it for deletion
// is refused for a sharing violation then. It tells such a program apart from a read-only file
// or a folder's rights, which give the same access refusal when the file is replaced.
bool open_elsewhere(const std::filesystem::path& file) {
  const HANDLE handle =
      CreateFileW(file.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_SHARING_VIOLATION;
  }
  CloseHandle(handle);
  return false;
}

// ReplaceFileW where an old file stands: unlike a rename, it replaces a file held open with
// delete sharing, and it keeps the old file's attributes and security. A plain rename
// otherwise, and also when ReplaceFileW could not give the new file its name: without a backup
// name it has removed the old file by then. Both paths are absolute: ReplaceFileW fails on
// relative ones under Wine. A file held without delete sharing is not even tried: Wine's
// ReplaceFileW leaves an empty temporary file in the folder at each such failure.
DWORD try_move_over(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (open_elsewhere(to)) {
      return ERROR_SHARING_VIOLATION;
    }
    if (ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                     REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                     nullptr)) {
      return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
      return error;
    }
  }
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? ERROR_SUCCESS
             : GetLastError();
}

// Whether the move failed because another program holds the old file, which goes once that
// program closes it.
bool held_by_another_program(DWORD error, const std::filesystem::path& file) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
         (error == ERROR_ACCESS_DENIED && open_elsewhere(file));
}

} // namespace

std::optional<std::string> move_over(const std::filesystem::path& relative_from,
                                     const std::filesystem::path& relative_to) {
  std::error_code ignored;
  const std::filesystem::path from = std::filesystem::absolute(relative_from, ignored);
  const std::filesystem::path to = std::filesystem::absolute(relative_to, ignored);
  // Windows tells no one when a program closes a file, so the only way to wait for it is to try
  // again after a pause.
  const auto deadline = std::chrono::steady_clock::now() + kHoldPatience;
  DWORD error = try_move_over(from, to);
  while (held_by_another_program(error, to) && std::chrono::steady_clock::now() < deadline) {
    Sleep(kRetryPauseMs);
    error = try_move_over(from, to);
  }
  if (error == ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (held_by_another_program(error, to)) {
    return kHeldOpen;
  }
  return windows_message(error);
}

#else

std::optional<std::string> move_over(const std::filesystem::path& from,
                                     const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (error) {
    return system_message(error);
  }
  return std::nullopt;
}

#endif

void remove_quietly(const std::filesystem::path& file) noexcept {
  std::error_code error;
#ifdef _WIN32
  // A file that a virus scanner or a sync client holds for a moment goes once it is let go.
  const auto deadline = std::chrono::steady_clock::now() + kHoldPatience;
  while (!std::filesystem::remove(file, error) && error && open_elsewhere(file) &&
         std::chrono::steady_clock::now() < deadline) {
    Sleep(kRetryPauseMs);
  }
#else
  std::filesystem::remove(file, error);
#endif
}

} // namespace silences
