#pragma once

#include "ranges/range_lines.h"
#include "ranges/range_list.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace silences {

// An existing range line that a new range overlaps: its index in the list and its times.
struct OverlapRecord {
  std::size_t index = 0;
  double start = 0.0;
  double end = 0.0;
};

// What the user chose in the overlap dialog: merge everything into one range, or put the new
// range in place of the overlapped ones.
enum class OverlapChoice { Extend, Replace };

// The range line of two times: their time texts joined by "  ->  ".
std::string range_line_of(double start, double end);

// The lines that overlap start..end, in ascending index order. Overlap is strict on both
// sides, so ranges that only touch do not overlap; lines that do not read are skipped, and so
// is the row `left_out` (the line being edited, which the new range is to take the place of).
std::vector<OverlapRecord> find_overlaps(const RangeList& lines, double start, double end,
                                         std::optional<std::size_t> left_out = std::nullopt);

// The new range widened to cover every overlapped line.
Region merged_region(double start, double end, const std::vector<OverlapRecord>& records);

// A change of the range list: delete these indices in this order (highest first, so every
// index still to delete stays valid), then append one line.
struct ListEdit {
  std::vector<std::size_t> removals;
  std::string appended;
};

ListEdit overlap_resolution(double start, double end, const std::vector<OverlapRecord>& records,
                            OverlapChoice choice);

// The same change as an undoable edit of `lines`, which `records` were found in.
RangeEdit overlap_edit(const RangeList& lines, double start, double end,
                       const std::vector<OverlapRecord>& records, OverlapChoice choice);

// The two labels of the overlap dialog.
struct OverlapDialogTexts {
  std::string summary;
  std::string choices;
};

OverlapDialogTexts overlap_dialog_texts(double new_start, double new_end,
                                        const std::vector<OverlapRecord>& records);

} // namespace silences
