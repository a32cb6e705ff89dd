#include "ranges/atomic_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace silences {

namespace {

std::string system_message(int error) {
  return std::error_code(error, std::generic_category()).message();
}

std::FILE* open_for_writing(const std::filesystem::path& file) {
#ifdef _WIN32
  return _wfopen(file.c_str(), L"wb");
#else
  return std::fopen(file.c_str(), "wb");
#endif
}

// Asks the system to put the file's data on the disk before the rename makes it visible.
bool flush_to_disk(std::FILE* stream) {
#ifdef _WIN32
  return _commit(_fileno(stream)) == 0;
#else
  return fsync(fileno(stream)) == 0;
#endif
}

// A name of its own for each write, so that two writers never share a temporary file.
std::filesystem::path temporary_beside(const std::filesystem::path& file) {
  std::random_device random;
  const std::uint64_t tag = (std::uint64_t{random()} << 32) ^ random();
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(tag));
  std::filesystem::path name = file.filename();
  name += ".~";
  name += hex;
  name += ".tmp";
  return file.parent_path() / name;
}

void remove_quietly(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

} // namespace

void replace_file_atomically(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path temporary = temporary_beside(file);
  std::FILE* stream = open_for_writing(temporary);
  if (stream == nullptr) {
    throw std::runtime_error("impossible de créer un fichier dans le dossier : " +
                             system_message(errno));
  }
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
                 std::fflush(stream) == 0 && flush_to_disk(stream);
  int error = errno;
  if (std::fclose(stream) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    remove_quietly(temporary);
    throw std::runtime_error("impossible d'écrire le fichier : " + system_message(error));
  }
  std::error_code renamed;
  std::filesystem::rename(temporary, file, renamed);
  if (renamed) {
    remove_quietly(temporary);
    throw std::runtime_error("impossible de remplacer l'ancien fichier : " + renamed.message());
  }
}

} // namespace silences
