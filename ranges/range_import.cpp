#include "ranges/range_import.h"

#include "ranges/range_notes.h"

#include <algorithm>
#include <cmath>

namespace silences {

namespace {

// The rows being built, with the region of each line for the overlap tests.
struct WorkingRows {
  RangeRows rows;
  std::vector<std::optional<Region>> regions;

  std::vector<OverlapRecord> overlaps(double start, double end) const {
    std::vector<OverlapRecord> records;
    for (std::size_t i = 0; i < regions.size(); ++i) {
      const std::optional<Region>& region = regions[i];
      if (region && start < region->second && end > region->first) {
        records.push_back({i, region->first, region->second});
      }
    }
    return records;
  }

  void remove(const std::vector<OverlapRecord>& records) {
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
      const auto at = static_cast<std::ptrdiff_t>(record->index);
      rows.lines.erase(rows.lines.begin() + at);
      rows.notes.erase(rows.notes.begin() + at);
      regions.erase(regions.begin() + at);
    }
  }

  void append(double start, double end, std::string note) {
    rows.lines.push_back(make_range_line(nearest_time_text(start), nearest_time_text(end)));
    rows.notes.push_back(std::move(note));
    regions.push_back(Region{start, end});
  }
};

} // namespace

CutRanges cut_to_act(const std::vector<NotedRange>& ranges, double duration) {
  const double last = std::floor(duration * 1000.0) / 1000.0;
  CutRanges cut;
  for (const NotedRange& range : ranges) {
    const double start = std::max(range.start, 0.0);
    const double end = std::min(range.end, last);
    if (end - start < 0.0005) {
      ++cut.outside;
    } else {
      cut.ranges.push_back({start, end, range.note});
    }
  }
  return cut;
}

ImportMerge merge_imported(const RangeList& list, const std::vector<NotedRange>& ranges,
                           std::optional<OverlapChoice> choice) {
  WorkingRows working{rows_of(list), list.regions()};
  for (const NotedRange& range : ranges) {
    const std::vector<OverlapRecord> records = working.overlaps(range.start, range.end);
    if (records.empty()) {
      working.append(range.start, range.end, range.note);
      continue;
    }
    if (!choice) {
      return {std::move(working.rows), ImportMerge::Overlap{range, records}};
    }
    if (*choice == OverlapChoice::Replace) {
      working.remove(records);
      working.append(range.start, range.end, range.note);
      continue;
    }
    Region merged{range.start, range.end};
    for (const OverlapRecord& record : records) {
      merged = {std::min(merged.first, record.start), std::max(merged.second, record.end)};
    }
    std::vector<std::string> notes;
    for (const OverlapRecord& record : records) {
      notes.push_back(working.rows.notes[record.index]);
    }
    notes.push_back(range.note);
    working.remove(records);
    working.append(merged.first, merged.second, joined_notes(notes));
  }
  return {std::move(working.rows), std::nullopt};
}

} // namespace silences
