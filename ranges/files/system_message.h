#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace silences {

// Why a file operation failed, in French, for the end of a message that names the user's file:
// a text of our own for the common errno values ("accès refusé", "plus de place sur le disque"),
// the system's own text for the others. Any thread.
std::string system_message(int error);

// The same for an error code: an errno value as above; on Windows a system error is the
// system's own text in the user's language (FormatMessageW), without its final full stop.
std::string system_message(const std::error_code& error);

#ifdef _WIN32
// The system's own text for a Windows error code (GetLastError), in the user's language.
std::string windows_message(unsigned long error);
#endif

// Whether the error says that the folder or the disk refuses to be written to (rights, a
// read-only disk): a place the user cannot write to, rather than a passing fault.
bool refuses_writing(const std::error_code& error);

// What to do then, said after the reason.
inline constexpr std::string_view kWritableFolderRemedy =
    "Copiez les enregistrements dans un dossier où vous pouvez écrire, puis choisissez-le.";

// The reason as system_message gives it, followed by ". " and the remedy when the folder refuses
// writing: the end of a message about a file that could not be made or written.
std::string reason_with_remedy(const std::error_code& error);

} // namespace silences
