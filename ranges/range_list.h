#pragma once

#include "ranges/range_edit.h"
#include "ranges/range_lines.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace silences {

// What changed in a range list: rows [first, first + count) were inserted, are removed, or
// were replaced in place (count 1); or any other set of rows changed at once (Reset, first and
// count 0: a view takes every row again).
struct RangeListChange {
  enum class Kind { Reset, Inserted, Removed, Replaced };
  Kind kind = Kind::Reset;
  std::size_t first = 0;
  std::size_t count = 0;
};

// A view of a range list. `before_change` is called while the list still holds its old rows,
// `after_change` once it holds the new ones; each change of the list, however many rows it
// touches, is told once, so that a view follows it in one pass. Both are called on the thread
// that changes the list, and must not change it.
class RangeListObserver {
public:
  virtual void before_change(const RangeListChange& change) = 0;
  virtual void after_change(const RangeListChange& change) = 0;

protected:
  ~RangeListObserver() = default;
};

// The range lines of one act, in list order, each with its region read once by the region
// rule (no value for a line that does not read; such a line is kept and saved as it is). It
// also keeps the snapshot of the lines as last read from or written to the act's ranges file,
// and whether that file was read whole. Changes go through `reset` (an act's file was read)
// and `apply` (a user command, forwards or backwards); observers hear of each as one change.
// Not thread-safe: one thread owns it (the UI thread in the window). No Qt.
class RangeList {
public:
  RangeList() = default;
  // The list of these lines, as if read whole from a file holding them.
  explicit RangeList(std::vector<std::string> lines);

  std::size_t size() const { return _lines.size(); }
  bool empty() const { return _lines.empty(); }
  const std::string& line(std::size_t row) const { return _lines[row]; }
  const std::optional<Region>& region(std::size_t row) const { return _regions[row]; }
  const std::vector<std::string>& lines() const { return _lines; }
  const std::vector<std::optional<Region>>& regions() const { return _regions; }

  // The lines just read from the act's ranges file; they become the snapshot too. read_whole
  // is false when reading failed or stopped early (the file holds more than the list).
  void reset(std::vector<std::string> lines, bool read_whole);
  // The same, with the regions of the lines already read (regions_of_lines of them), so that
  // a thread other than the list's owner can do that work.
  void reset(std::vector<std::string> lines, std::vector<std::optional<Region>> regions,
             bool read_whole);
  // Puts these lines in place of all the list holds, as one Reset, leaving the snapshot and
  // whether the file was read whole as they are: an undoable step that swaps whole lists.
  void replace_lines(std::vector<std::string> lines);
  // The file now holds the list's lines: they become the snapshot, and the file counts as
  // read whole.
  void mark_saved();
  bool read_whole() const { return _read_whole; }
  // Whether the lines differ from the snapshot. Cheap after edits near the end of the list.
  bool changed() const;

  // Carries out `edit` (see ranges/range_edit.h), forwards or backwards, in one pass over the
  // rows, told as one change: Replaced for a line replaced alone, Removed or Inserted for one
  // run of rows removed or put back (or the appended line alone), Reset for anything else.
  // The rows it names must exist, as they do for an edit made from this list and the edits
  // applied since.
  void apply(const RangeEdit& edit, bool forward);

  // Observers are not owned; one must be removed before it is destroyed.
  void add_observer(RangeListObserver* observer);
  void remove_observer(RangeListObserver* observer);

private:
  void _set_lines(std::vector<std::string> lines,
                  std::vector<std::optional<Region>> regions); // notifying nobody
  void _insert(std::size_t row, const std::string& line);      // notifying nobody
  void _replace(std::size_t row, const std::string& line);     // notifying nobody
  void _notify_before(const RangeListChange& change) const;
  void _notify_after(const RangeListChange& change) const;
  void _touched(std::size_t row) const;

  std::vector<std::string> _lines;
  std::vector<std::optional<Region>> _regions;
  std::vector<std::string> _snapshot;
  bool _read_whole = true;
  // Rows [0, _same_prefix) are known to equal the snapshot's; an edit lowers it to its row.
  mutable std::size_t _same_prefix = 0;
  std::vector<RangeListObserver*> _observers;
};

// The region of each line by the region rule, row by row. Any thread.
std::vector<std::optional<Region>> regions_of_lines(const std::vector<std::string>& lines);

} // namespace silences
