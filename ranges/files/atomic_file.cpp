#include "ranges/files/atomic_file.h"

#include "ranges/files/file_replacement.h"
#include "ranges/files/hidden_file.h"
#include "ranges/files/path_text.h"
#include "ranges/files/process_tag.h"
#include "ranges/files/system_message.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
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
// prefix, the process tag, eight hexadecimal digits counting this process's writes and the
// suffix, 39 bytes in all.
std::filesystem::path temporary_beside(const std::filesystem::path& file) {
  static std::atomic<std::uint32_t> writes{0};
  return file.parent_path() / (temporary_prefix(file) + process_tag() + hex_digits(++writes, 8) +
                               std::string(kTemporarySuffix));
}

// Whether name is one of the temporary names made for files named like `file`: those of this
// naming, and those of the earlier naming with eight random digits.
bool is_temporary_name(const std::filesystem::path& file, const std::u8string& name) {
  const std::string prefix = temporary_prefix(file);
  const std::string text(name.begin(), name.end());
  if (!text.starts_with(prefix) || !text.ends_with(kTemporarySuffix)) {
    return false;
  }
  const std::string_view tag = std::string_view(text).substr(
      prefix.size(), text.size() - prefix.size() - kTemporarySuffix.size());
  return is_hex_tag(tag, 16) || is_hex_tag(tag, 8);
}

// Removes the temporary files that earlier writes of `file` left when they were killed.
void remove_leftovers(const std::filesystem::path& file) {
  for (const std::filesystem::path& leftover : temporary_files_of(file)) {
    remove_quietly(leftover);
  }
}

} // namespace

std::vector<std::filesystem::path> temporary_files_of(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> found;
  std::error_code listed;
  std::filesystem::directory_iterator entries(file.parent_path(), listed);
  for (; !listed && entries != std::filesystem::directory_iterator(); entries.increment(listed)) {
    std::error_code ignored;
    if (is_temporary_name(file, entries->path().filename().u8string()) &&
        entries->is_regular_file(ignored)) {
      found.push_back(entries->path());
    }
  }
  return found;
}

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
                             reason_with_remedy({errno, std::generic_category()}));
  }
  hide_file(temporary);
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
                               system_message(kept));
    }
  }
  unhide_file(temporary);
  if (const std::optional<std::string> refused = move_over(temporary, file)) {
    remove_quietly(temporary);
    throw std::runtime_error("impossible de remplacer l'ancien fichier : " + *refused);
  }
}

} // namespace silences
