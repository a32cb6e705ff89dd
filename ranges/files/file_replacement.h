#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace silences {

// Gives the file `from` the name `to` in one step, over an earlier file of that name: a reader
// sees the old file or the new one, never neither. Both must be in the same folder.
// On Windows an old file that another program holds open is replaced when that program shares
// deletion (ReplaceFileW); one that it holds without is retried for up to 2 s, as virus
// scanners and sync clients hold files for moments only.
// Returns no value on success. On failure `from` and the old file are both left as they were
// and the reason is returned in French for the end of a message: "le fichier est ouvert dans un
// autre programme" when another program holds the old file, the system's text otherwise. Any
// thread; it blocks for the retries.
std::optional<std::string> move_over(const std::filesystem::path& from,
                                     const std::filesystem::path& to);

// Removes `file` when it is there; a failure is ignored: what calls it is clearing away a
// temporary file whose loss harms nothing. On Windows a file that another program holds open is
// retried for up to 2 s, as move_over does. Any thread; it blocks for the retries.
void remove_quietly(const std::filesystem::path& file) noexcept;

} // namespace silences
