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

namespace {

// The one change that tells the views of `edit` applied to a list of `size` rows: a single
// replaced row, one run of removed or inserted rows, or else a Reset. Many rows changed are
// one change, so that a view follows a merge of thousands of ranges in one pass.
RangeListChange change_of(const RangeEdit& edit, bool forward, std::size_t size) {
  using Kind = RangeListChange::Kind;
  const bool only_replaced = edit.replaced && edit.removed.empty() && !edit.appended;
  if (only_replaced) {
    return {Kind::Replaced, edit.replaced->row, 1};
  }
  if (edit.replaced || (edit.removed.empty() && !edit.appended)) {
    return {Kind::Reset, 0, 0};
  }
  if (edit.removed.empty()) {
    return forward ? RangeListChange{Kind::Inserted, size, 1}
                   : RangeListChange{Kind::Removed, size - 1, 1};
  }
  const std::size_t first = edit.removed.front().first;
  const std::size_t count = edit.removed.size();
  const bool one_run = edit.removed.back().first == first + count - 1;
  if (!one_run || edit.appended) {
    return {Kind::Reset, 0, 0};
  }
  return {forward ? Kind::Removed : Kind::Inserted, first, count};
}

// Removes the rows of `removed` (ascending, distinct) from `items` in one pass.
template <typename T>
void erase_rows(std::vector<T>& items,
                const std::vector<std::pair<std::size_t, std::string>>& removed) {
  std::size_t kept = removed.front().first;
  std::size_t next = 0;
  for (std::size_t row = kept; row < items.size(); ++row) {
    if (next < removed.size() && removed[next].first == row) {
      ++next;
    } else {
      items[kept++] = std::move(items[row]);
    }
  }
  items.resize(kept);
}

// Puts `made(i)` back at the row removed[i].first of the list as it was before the removal,
// for every i, in one pass from the end.
template <typename T, typename Made>
void insert_rows(std::vector<T>& items,
                 const std::vector<std::pair<std::size_t, std::string>>& removed,
                 const Made& made) {
  std::size_t from = items.size();
  items.resize(items.size() + removed.size());
  std::size_t next = removed.size();
  for (std::size_t row = items.size(); row-- > removed.front().first;) {
    if (next > 0 && removed[next - 1].first == row) {
      --next;
      items[row] = made(next);
    } else {
      items[row] = std::move(items[--from]);
    }
  }
}

} // namespace

void RangeList::apply(const RangeEdit& edit, bool forward) {
  const RangeListChange change = change_of(edit, forward, _lines.size());
  _notify_before(change);
  if (forward) {
    if (edit.replaced) {
      _replace(edit.replaced->row, edit.replaced->after);
    }
    if (!edit.removed.empty()) {
      erase_rows(_lines, edit.removed);
      erase_rows(_regions, edit.removed);
    }
    if (edit.appended) {
      _insert(_lines.size(), *edit.appended);
    }
  } else {
    if (edit.appended) {
      _lines.pop_back();
      _regions.pop_back();
      _touched(_lines.size());
    }
    if (!edit.removed.empty()) {
      insert_rows(_lines, edit.removed, [&](std::size_t i) { return edit.removed[i].second; });
      insert_rows(_regions, edit.removed,
                  [&](std::size_t i) { return region_of_line(edit.removed[i].second); });
    }
    if (edit.replaced) {
      _replace(edit.replaced->row, edit.replaced->before);
    }
  }
  if (!edit.removed.empty()) {
    _touched(edit.removed.front().first);
  }
  _notify_after(change);
}

void RangeList::_insert(std::size_t row, const std::string& line) {
  _lines.insert(_lines.begin() + offset(row), line);
  _regions.insert(_regions.begin() + offset(row), region_of_line(line));
  _touched(row);
}

void RangeList::_replace(std::size_t row, const std::string& line) {
  _lines[row] = line;
  _regions[row] = region_of_line(line);
  _touched(row);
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
