#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace silences {

// A note put in place of another on a row: the note before the change and afterwards.
struct NoteChange {
  std::string before;
  std::string after;
};

// A line put in place of another at the same row: the row as it was before the change, the
// line it held and the line it holds afterwards. Its note stays with it unless `note` changes
// it too (a merge joins the notes of the lines it takes in; a note can be edited alone).
struct RangeReplacement {
  std::size_t row = 0;
  std::string before;
  std::string after;
  std::optional<NoteChange> note = std::nullopt;
};

// A line that a change deletes: the row it held before the change, its text and its note.
struct RemovedLine {
  std::size_t row = 0;
  std::string line;
  std::string note = {};
};

// One user command's change of the range list, kept so that it can be undone: at most one line
// replaced at its row, the lines it deletes, each with the row it held before the change, in
// ascending row order, then at most one line appended at the end, with its note. All rows are those
// of the list before the change. Applied forwards, the replacement comes first, then the rows are
// deleted from the highest down, so every row still to delete stays valid, then the line is
// appended; backwards, the appended line goes, the deleted lines return to their rows from the
// lowest up, then the replaced line gets its old text back.
struct RangeEdit {
  std::vector<RemovedLine> removed;
  std::optional<std::string> appended;
  std::optional<RangeReplacement> replaced = std::nullopt;
  std::string appended_note = {};
};

} // namespace silences
