#include "ranges/atomic_file.h"

#include "ranges/file_replacement.h"
#include "ranges/path_text.h"
#include "ranges/system_message.h"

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

// ".~{hash of the file's name}." starts the name of every temporary file made for that file.
std::string temporary_prefix(const std::filesystem::path& file) {
  return ".~" + name_tag(utf8_of(file.filename())) + ".";
}

constexpr std::string_view kTemporarySuffix = ".tmp";

// A name of its own for each write, so that two writers never share a temporary file: the
// prefix, eight random hexadecimal digits and the suffix, 31 bytes in all.
std::filesystem::path temporary_beside(const std::filesystem::path& file) {
  std::random_device random;
  return file.parent_path() /
         (temporary_prefix(file) + hex_digits(random(), 8) + std::string(kTemporarySuffix));
}

// Removes the temporary files that earlier writes of `file` left when they were killed.
void remove_leftovers(const std::filesystem::path& file) {
  const std::string ascii_prefix = temporary_prefix(file);
  const std::u8string prefix(ascii_prefix.begin(), ascii_prefix.end());
  const std::u8string suffix(kTemporarySuffix.begin(), kTemporarySuffix.end());
  std::error_code listed;
  std::filesystem::directory_iterator entries(file.parent_path(), listed);
  for (; !listed && entries != std::filesystem::directory_iterator(); entries.increment(listed)) {
    const std::u8string name = entries->path().filename().u8string();
    std::error_code ignored;
    if (name.size() == prefix.size() + 8 + suffix.size() && name.starts_with(prefix) &&
        name.ends_with(suffix) && entries->is_regular_file(ignored)) {
      remove_quietly(entries->path());
    }
  }
}

} // namespace

void replace_file_atomically(const std::filesystem::path& file, std::string_view bytes) {
  std::error_code ignored;
  const std::filesystem::file_status old = std::filesystem::status(file, ignored);
  if (std::filesystem::exists(old) && !std::filesystem::is_regular_file(old)) {
    throw std::runtime_error("impossible de remplacer l'ancien fichier : ce n'est pas un fichier "
                             "ordinaire");
  }
  remove_leftovers(file);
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
  if (std::filesystem::exists(old)) {
    std::error_code kept;
    std::filesystem::permissions(temporary, old.permissions(), kept);
    if (kept) {
      remove_quietly(temporary);
      throw std::runtime_error("impossible de reprendre les droits de l'ancien fichier : " +
                               kept.message());
    }
  }
  if (const std::optional<std::string> refused = move_over(temporary, file)) {
    remove_quietly(temporary);
    throw std::runtime_error("impossible de remplacer l'ancien fichier : " + *refused);
  }
}

} // namespace silences
