#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace silences {

// A note on a range: a short free text of one line ("toux", "téléphone"), at most this many
// characters (code points).
inline constexpr std::size_t kMaxNoteLength = 200;

// The text as a note: bytes that are not UTF-8 become U+FFFD, line breaks, tabs and the other
// control characters become blanks, white space at either end goes, and the text is cut to
// kMaxNoteLength characters.
std::string one_line_note(std::string_view text);

// The notes of the merged ranges joined as one, in their order: the notes that are not empty,
// each once, separated by " · ", cut as one_line_note cuts.
std::string joined_notes(const std::vector<std::string>& notes);

// The notes file of an act (notes_file_path, ranges/act_files.h) holds an array of
// [start, end, note] triples of texts, one for each line that has a note, in list order, the
// start and end being the line's two texts as its ranges file keeps them; it is written in the
// ranges file's layout and by its rules (ranges_file.h). No act is ever named so that its
// ranges file is this file (act_discovery.h).

// The notes of the lines, row by row, as the notes file gives them: each triple goes to the
// first line, in list order, whose two texts are its start and end and that has no note yet;
// triples that match no line are dropped. A missing file gives no note and no error. A file
// that does not read whole (not JSON, not an array of triples of texts, too big...) gives no
// note at all and the reason, in French. Any thread.
struct NotesRead {
  std::vector<std::string> notes;
  std::optional<std::string> error;
};
NotesRead read_notes_for_lines(const std::filesystem::path& file,
                               const std::vector<std::string>& lines);

// Writes the notes of the lines (row by row; empty for none) to the notes file, atomically, as
// the ranges file is written. When no line has a note the file is removed instead, so that an
// act without notes has no notes file. Throws std::runtime_error with the reason in French.
void write_notes_file(const std::filesystem::path& file, const std::vector<std::string>& lines,
                      const std::vector<std::string>& notes);

} // namespace silences
