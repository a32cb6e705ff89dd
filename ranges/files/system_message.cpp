#include "ranges/files/system_message.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace silences {

namespace {

// The errno values that a file operation of this program meets, as a user reads them.
const char* french_text(int error) {
  switch (error) {
  case EACCES:
    return "accès refusé";
  case EPERM:
    return "opération non permise";
  case ENOENT:
    return "fichier ou dossier introuvable";
  case ENOSPC:
    return "plus de place sur le disque";
#ifdef EDQUOT
  case EDQUOT:
    return "quota de disque dépassé";
#endif
  case EROFS:
    return "le disque est en lecture seule";
  case EEXIST:
    return "le fichier existe déjà";
  case ENOTDIR:
    return "un élément du chemin n'est pas un dossier";
  case EISDIR:
    return "c'est un dossier";
  case ENAMETOOLONG:
    return "nom de fichier trop long";
  case EBUSY:
    return "le fichier est occupé";
  case EMFILE:
  case ENFILE:
    return "trop de fichiers ouverts";
  case EIO:
    return "erreur de lecture ou d'écriture sur le disque";
  case EFBIG:
    return "fichier trop grand";
  case EXDEV:
    return "les deux fichiers ne sont pas sur le même disque";
  case ENOTEMPTY:
    return "le dossier n'est pas vide";
  case ELOOP:
    return "trop de liens symboliques";
  case EINVAL:
    return "argument non valide";
  default:
    return nullptr;
  }
}

} // namespace

std::string system_message(int error) {
  if (const char* text = french_text(error)) {
    return text;
  }
  return std::error_code(error, std::generic_category()).message();
}

std::string system_message(const std::error_code& error) {
#ifdef _WIN32
  if (error.category() == std::system_category()) {
    return windows_message(static_cast<unsigned long>(error.value()));
  }
#else
  if (error.category() == std::system_category()) {
    return system_message(error.value());
  }
#endif
  if (error.category() == std::generic_category()) {
    return system_message(error.value());
  }
  return error.message();
}

bool refuses_writing(const std::error_code& error) {
#ifdef _WIN32
  if (error.category() == std::system_category()) {
    const auto code = static_cast<DWORD>(error.value());
    return code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT;
  }
#endif
  const std::error_condition condition = error.default_error_condition();
  return condition == std::errc::permission_denied ||
         condition == std::errc::operation_not_permitted ||
         condition == std::errc::read_only_file_system;
}

std::string reason_with_remedy(const std::error_code& error) {
  std::string reason = system_message(error);
  if (refuses_writing(error)) {
    reason.append(". ").append(kWritableFolderRemedy);
  }
  return reason;
}

#ifdef _WIN32

// Language 0: the thread's, then the user's, then the system's language.
std::string windows_message(unsigned long error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide(text != nullptr ? text : L"", length);
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' ||
                           wide.back() == L'.')) {
    wide.pop_back();
  }
  if (wide.empty()) {
    return "erreur " + std::to_string(error);
  }
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), bytes,
                      nullptr, nullptr);
  return utf8;
}

#endif

} // namespace silences
