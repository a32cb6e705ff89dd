#pragma once

#include "ranges/act_files.h"
#include "ranges/files/file_stamp.h"

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace silences {

#ifdef _WIN32
inline constexpr std::string_view kNativeNewline = "\r\n";
#else
inline constexpr std::string_view kNativeNewline = "\n";
#endif

// ranges_file_path(work_dir, act), work_dir / "json" / (act + ".json"), is declared with the
// other files of an act in ranges/act_files.h.

// The range lines of a ranges file, in file order. A missing file gives no line and no error.
// On the first element that is not a pair, reading stops: the lines made before it are kept
// and `error` holds the message (in French, for the log line "Erreur lecture JSON : ...").
// A file that cannot be opened, is not a regular file (a folder, a named pipe, a device), is
// larger than 64 MiB, is not valid UTF-8, is not JSON, nests deeper than 64 levels or whose top
// level is not an array gives no line and an error; nothing blocks, and parsing stops at the
// first value nested too deep. A UTF-8 byte-order mark at the start is skipped (editors on
// Windows often add one). A string value goes into the line unchanged; any other value goes in
// as its compact JSON text ("5", "null", "[1,2]"), which never reads as a time.
struct RangesRead {
  std::vector<std::string> lines;
  std::optional<std::string> error;
};
RangesRead read_ranges_file(const std::filesystem::path& file);

// The same reading, which also gives the stamp of the bytes read (or of no file), so that a
// later save can tell whether another program has changed the file since.
RangesRead read_ranges_file(const std::filesystem::path& file, FileStamp& stamp);

// Whether the ranges file is no longer what `stamp` says (see file_changed_since).
bool ranges_file_changed(const std::filesystem::path& file, const FileStamp& stamp);

// The same reading, from the bytes of a ranges file.
RangesRead read_ranges_text(std::string_view bytes);

// Held while this process reads or replaces a ranges file: the readers and the writer of this
// file take it themselves, and a caller that tests a file before reading it holds it over both.
// On Windows a file that is being replaced cannot be opened, or is missing, for a moment, so a
// generation job reading the file must never meet the window saving it. Any thread.
std::unique_lock<std::recursive_mutex> hold_ranges_files();

// The parsed top-level value of a ranges file, unchanged. Throws std::runtime_error with a
// French message on a file that cannot be opened or that is not JSON (same checks of file
// type, size, encoding, byte-order mark and nesting as read_ranges_file).
nlohmann::json read_ranges_pairs(const std::filesystem::path& file);

// The exact bytes of a ranges file holding these pairs. Bytes of the texts that are not valid
// UTF-8 (never produced by the program itself) are written as U+FFFD, so that the file stays
// valid JSON.
std::string ranges_json_text(const std::vector<std::pair<std::string, std::string>>& pairs,
                             std::string_view newline = kNativeNewline);

// Writes the ranges file, creating its folder with any missing parents. Throws with the file
// system's message on failure.
// The file is replaced atomically (see ranges/files/atomic_file.h): a reader never sees a
// half-written file, a failed write leaves the old file as it was, and the new file keeps the old
// one's permission bits. A symbolic link at `file` is followed, so the link stays and its target is
// replaced; a target that is not a regular file (a device, a named pipe) is never replaced.
// Gives the stamp of the file as written.
FileStamp write_ranges_file(const std::filesystem::path& file,
                            const std::vector<std::pair<std::string, std::string>>& pairs);

// The layout and the writing of a ranges file, for any JSON value: the files kept beside the
// ranges file use them too. json_file_text gives the bytes of `value` in the ranges file's
// layout; write_json_file writes bytes as write_ranges_file does.
std::string json_file_text(const nlohmann::json& value, std::string_view newline = kNativeNewline);
FileStamp write_json_file(const std::filesystem::path& file, std::string_view bytes);

// Keeps what stands at `file` aside, under the first free name among "{name}{suffix}",
// "{name}{suffix}.2", "{name}{suffix}.3" and so on in the same folder, so that a write can
// replace a ranges file without losing what it held. A regular file is copied, so that it
// stays in place until a replacement succeeds; anything else (a symbolic link, a folder, a
// named pipe) is moved as the entry it is, a link kept as the link and its target left alone.
// Gives the new path, or no value when there is no file. Throws std::runtime_error with the
// system's message when it cannot be kept; nothing is then left under the new name.
std::optional<std::filesystem::path> keep_ranges_file_aside(const std::filesystem::path& file,
                                                            std::string_view suffix);

// The suffixes of a ranges file kept aside: one whose content was never fully read, and one
// that another program changed since the window read it.
inline constexpr std::string_view kUnreadAsideSuffix = ".illisible";
inline constexpr std::string_view kOtherAsideSuffix = ".autre";

} // namespace silences
