#include "ranges/range_list.h"

#include <algorithm>

namespace silences {

namespace {

std::ptrdiff_t offset(std::size_t row) {
  return static_cast<std::ptrdiff_t>(row);
}

} // namespace

RangeList::RangeList(std::vector<std::string> lines) {
  reset(std::move(lines), true);
}

std::vector<std::optional<Region>> regions_of_lines(const std::vector<std::string>& lines) {
  std::vector<std::optional<Region>> regions;
  regions.reserve(lines.size());
  for (const std::string& line : lines) {
    regions.push_back(region_of_line(line));
  }
  return regions;
}

void RangeList::reset(std::vector<std::string> lines, bool read_whole) {
  std::vector<std::optional<Region>> regions = regions_of_lines(lines);
  reset(std::move(lines), std::move(regions), read_whole);
}

void RangeList::reset(std::vector<std::string> lines, std::vector<std::optional<Region>> regions,
                      bool read_whole, std::vector<std::string> notes) {
  const RangeListChange change{RangeListChange::Kind::Reset, 0, 0};
  _notify_before(change);
  _set_lines(std::move(lines), std::move(regions), std::move(notes));
  _read_whole = read_whole;
  _snapshot = _lines;
  _notes_snapshot = _notes;
  _same_prefix = _lines.size();
  _notify_after(change);
}

void RangeList::replace_lines(std::vector<std::string> lines, std::vector<std::string> notes) {
  const RangeListChange change{RangeListChange::Kind::Reset, 0, 0};
  _notify_before(change);
  std::vector<std::optional<Region>> regions = regions_of_lines(lines);
  _set_lines(std::move(lines), std::move(regions), std::move(notes));
  _same_prefix = 0;
  _notify_after(change);
}

void RangeList::_set_lines(std::vector<std::string> lines,
                           std::vector<std::optional<Region>> regions,
                           std::vector<std::string> notes) {
  _lines = std::move(lines);
  _regions = std::move(regions);
  _notes = std::move(notes);
  _notes.resize(_lines.size());
}

void RangeList::mark_saved() {
  _snapshot = _lines;
  _notes_snapshot = _notes;
  _same_prefix = _lines.size();
  _read_whole = true;
}

bool RangeList::changed() const {
  if (_lines.size() != _snapshot.size()) {
    return true;
  }
  std::size_t row = _same_prefix;
  while (row < _lines.size() && _lines[row] == _snapshot[row] &&
         _notes[row] == _notes_snapshot[row]) {
    ++row;
  }
  _same_prefix = row;
  return row != _lines.size();
}

void RangeList::apply(const RangeEdit& edit, bool forward) {
  if (forward) {
    if (const auto& replaced = edit.replaced) {
      _replace(replaced->row, replaced->after,
               replaced->note ? replaced->note->after : _notes[replaced->row]);
    }
    for (auto it = edit.removed.rbegin(); it != edit.removed.rend(); ++it) {
      _remove(it->row);
    }
    if (edit.appended) {
      _insert(_lines.size(), *edit.appended, edit.appended_note);
    }
    return;
  }
  if (edit.appended) {
    _remove(_lines.size() - 1);
  }
  for (const RemovedLine& removed : edit.removed) {
    _insert(removed.row, removed.line, removed.note);
  }
  if (const auto& replaced = edit.replaced) {
    _replace(replaced->row, replaced->before,
             replaced->note ? replaced->note->before : _notes[replaced->row]);
  }
}

void RangeList::_insert(std::size_t row, const std::string& line, const std::string& note) {
  const RangeListChange change{RangeListChange::Kind::Inserted, row, 1};
  _notify_before(change);
  _lines.insert(_lines.begin() + offset(row), line);
  _regions.insert(_regions.begin() + offset(row), region_of_line(line));
  _notes.insert(_notes.begin() + offset(row), note);
  _touched(row);
  _notify_after(change);
}

void RangeList::_remove(std::size_t row) {
  const RangeListChange change{RangeListChange::Kind::Removed, row, 1};
  _notify_before(change);
  _lines.erase(_lines.begin() + offset(row));
  _regions.erase(_regions.begin() + offset(row));
  _notes.erase(_notes.begin() + offset(row));
  _touched(row);
  _notify_after(change);
}

void RangeList::_replace(std::size_t row, const std::string& line, const std::string& note) {
  const RangeListChange change{RangeListChange::Kind::Replaced, row, 1};
  _notify_before(change);
  _lines[row] = line;
  _regions[row] = region_of_line(line);
  _notes[row] = note;
  _touched(row);
  _notify_after(change);
}

void RangeList::_touched(std::size_t row) const {
  _same_prefix = std::min(_same_prefix, row);
}

void RangeList::add_observer(RangeListObserver* observer) {
  _observers.push_back(observer);
}

void RangeList::remove_observer(RangeListObserver* observer) {
  std::erase(_observers, observer);
}

void RangeList::_notify_before(const RangeListChange& change) const {
  for (RangeListObserver* observer : _observers) {
    observer->before_change(change);
  }
}

void RangeList::_notify_after(const RangeListChange& change) const {
  for (RangeListObserver* observer : _observers) {
    observer->after_change(change);
  }
}

} // namespace silences
