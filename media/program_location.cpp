#include "media/program_location.h"

#include "ranges/files/path_text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#if defined(_WIN32)
#include <string>
#include <windows.h>
#endif

namespace silences {

// Asked from the decoding and generation threads, so the system's own answer comes first: Qt's
// applicationDirPath() fills an unguarded cache on its first call and is no thread-safe source.
std::optional<std::filesystem::path> executable_dir() {
#if defined(_WIN32)
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return std::nullopt;
    }
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer).parent_path();
    }
    buffer.resize(buffer.size() * 2);
  }
#elif defined(__linux__)
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return std::nullopt;
  }
  return executable.parent_path();
#else
  if (QCoreApplication::instance() != nullptr) {
    return path_of_utf8(QCoreApplication::applicationDirPath().toStdString());
  }
  return std::nullopt;
#endif
}

std::optional<std::filesystem::path> ffmpeg_in(const std::filesystem::path& dir) {
#if defined(_WIN32)
  const std::filesystem::path candidate = dir / "ffmpeg.exe";
#else
  const std::filesystem::path candidate = dir / "ffmpeg";
#endif
  const QFileInfo info(QString::fromStdString(utf8_of(candidate)));
  if (info.isFile() && info.isExecutable()) {
    return candidate;
  }
  return std::nullopt;
}

} // namespace silences
