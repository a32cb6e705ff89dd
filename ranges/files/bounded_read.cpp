#include "ranges/files/bounded_read.h"

#include "ranges/files/system_message.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#ifdef _WIN32
#include <chrono>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace silences {

namespace {

[[noreturn]] void throw_not_regular(bool is_directory) {
  throw std::runtime_error(is_directory ? "le chemin désigne un dossier, pas un fichier"
                                        : "le chemin ne désigne pas un fichier ordinaire");
}

[[noreturn]] void throw_cannot_open(int error) {
  throw std::runtime_error("impossible d'ouvrir le fichier : " + system_message(error));
}

[[noreturn]] void throw_cannot_read(int error) {
  throw std::runtime_error("impossible de lire le fichier : " + system_message(error));
}

#ifdef _WIN32

// A file that a writer is replacing at this moment (its old version waiting to be deleted)
// refuses to open for a moment: it is tried again, as a writer tries again a file that a reader
// holds. Windows tells no one when the replacement is over, so the wait is a pause.
constexpr std::chrono::milliseconds kReplacementPatience{2000};
constexpr DWORD kRetryPauseMs = 50;

std::FILE* open_for_reading(const std::filesystem::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + kReplacementPatience;
  std::FILE* stream = _wfopen(file.c_str(), L"rb");
  while (stream == nullptr && errno == EACCES && std::chrono::steady_clock::now() < deadline) {
    Sleep(kRetryPauseMs);
    stream = _wfopen(file.c_str(), L"rb");
  }
  return stream;
}

// Up to `limit` bytes of the file. Windows has no named pipes in its file system, so the check
// of the type before opening is enough.
std::string read_at_most(const std::filesystem::path& file, std::size_t limit) {
  std::FILE* stream = open_for_reading(file);
  if (stream == nullptr) {
    throw_cannot_open(errno);
  }
  std::string bytes;
  char buffer[1 << 14];
  std::size_t got = 0;
  do {
    got = std::fread(buffer, 1, sizeof buffer, stream);
    bytes.append(buffer, got);
  } while (got == sizeof buffer && bytes.size() < limit);
  const bool failed = std::ferror(stream) != 0;
  const int error = errno;
  std::fclose(stream);
  if (failed) {
    throw_cannot_read(error);
  }
  return bytes;
}

#else

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) {
      close(fd);
    }
  }
};

// Up to `limit` bytes of the file. The file may have been swapped for a named pipe since its
// type was checked: it is opened without waiting for a writer, and what was opened is checked
// again.
std::string read_at_most(const std::filesystem::path& file, std::size_t limit) {
  const Descriptor in{open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (in.fd < 0) {
    throw_cannot_open(errno);
  }
  struct stat opened {};
  if (fstat(in.fd, &opened) != 0) {
    throw_cannot_read(errno);
  }
  if (!S_ISREG(opened.st_mode)) {
    throw_not_regular(S_ISDIR(opened.st_mode));
  }
  std::string bytes;
  char buffer[1 << 14];
  while (bytes.size() < limit) {
    const ssize_t got = read(in.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      throw_cannot_read(errno);
    }
    if (got == 0) {
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

#endif

} // namespace

std::string read_regular_file(const std::filesystem::path& file, std::size_t max_bytes) {
  // The type and size are checked before opening, so that a device is never even opened and an
  // oversized file is never read; a missing file is left to the opening, which gives the
  // system's reason.
  const auto too_big = [max_bytes] {
    return std::runtime_error("le fichier est trop gros (plus de " +
                              std::to_string(max_bytes >> 20) + " Mio)");
  };
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::status(file, ignored);
  if (std::filesystem::exists(status)) {
    if (!std::filesystem::is_regular_file(status)) {
      throw_not_regular(std::filesystem::is_directory(status));
    }
    if (const auto size = std::filesystem::file_size(file, ignored); !ignored && size > max_bytes) {
      throw too_big();
    }
  }
  std::string bytes = read_at_most(file, max_bytes + 1);
  if (bytes.size() > max_bytes) {
    throw too_big();
  }
  return bytes;
}

} // namespace silences
