#include "ranges/range_list.h"

#include <algorithm>
#include <iterator>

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
                      bool read_whole) {
  const RangeListChange change{RangeListChange::Kind::Reset, 0, 0};
  _notify_before(change);
  _set_lines(std::move(lines), std::move(regions));
  _read_whole = read_whole;
  _snapshot = _lines;
  _same_prefix = _lines.size();
  _notify_after(change);
}

void RangeList::replace_lines(std::vector<std::string> lines) {
  const RangeListChange change{RangeListChange::Kind::Reset, 0, 0};
  _notify_before(change);
  std::vector<std::optional<Region>> regions = regions_of_lines(lines);
  _set_lines(std::move(lines), std::move(regions));
  _same_prefix = 0;
  _notify_after(change);
}

void RangeList::_set_lines(std::vector<std::string> lines,
                           std::vector<std::optional<Region>> regions) {
  _lines = std::move(lines);
  _regions = std::move(regions);
}

void RangeList::mark_saved() {
  _snapshot = _lines;
  _same_prefix = _lines.size();
  _read_whole = true;
}

bool RangeList::changed() const {
  if (_lines.size() != _snapshot.size()) {
    return true;
  }
  const auto [differs, unused] = std::mismatch(_lines.begin() + offset(_same_prefix), _lines.end(),
                                               _snapshot.begin() + offset(_same_prefix));
  _same_prefix = static_cast<std::size_t>(std::distance(_lines.begin(), differs));
  return differs != _lines.end();
}

void RangeList::apply(const RangeEdit& edit, bool forward) {
  if (forward) {
    if (edit.replaced) {
      _replace(edit.replaced->row, edit.replaced->after);
    }
    for (auto it = edit.removed.rbegin(); it != edit.removed.rend(); ++it) {
      _remove(it->first);
    }
    if (edit.appended) {
      _insert(_lines.size(), *edit.appended);
    }
    return;
  }
  if (edit.appended) {
    _remove(_lines.size() - 1);
  }
  for (const auto& [row, line] : edit.removed) {
    _insert(row, line);
  }
  if (edit.replaced) {
    _replace(edit.replaced->row, edit.replaced->before);
  }
}

void RangeList::_insert(std::size_t row, const std::string& line) {
  const RangeListChange change{RangeListChange::Kind::Inserted, row, 1};
  _notify_before(change);
  _lines.insert(_lines.begin() + offset(row), line);
  _regions.insert(_regions.begin() + offset(row), region_of_line(line));
  _touched(row);
  _notify_after(change);
}

void RangeList::_remove(std::size_t row) {
  const RangeListChange change{RangeListChange::Kind::Removed, row, 1};
  _notify_before(change);
  _lines.erase(_lines.begin() + offset(row));
  _regions.erase(_regions.begin() + offset(row));
  _touched(row);
  _notify_after(change);
}

void RangeList::_replace(std::size_t row, const std::string& line) {
  const RangeListChange change{RangeListChange::Kind::Replaced, row, 1};
  _notify_before(change);
  _lines[row] = line;
  _regions[row] = region_of_line(line);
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
