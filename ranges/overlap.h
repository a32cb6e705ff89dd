#pragma once

#include "ranges/range_lines.h"
#include "ranges/range_list.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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

// The range line of two times, each rounded to the nearest millisecond: the line of edges that
// the program places itself (an accepted proposal, a quiet point), never a time truncated twice.
std::string rounded_range_line(double start, double end);

// The lines that overlap start..end, in ascending index order. Overlap is strict on both
// sides, so ranges that only touch do not overlap; lines that do not read are skipped, and so
// is the row `left_out` (the line being edited, which the new range is to take the place of).
std::vector<OverlapRecord> find_overlaps(const RangeList& lines, double start, double end,
                                         std::optional<std::size_t> left_out = std::nullopt);

// A change of the range list: delete these indices in this order (highest first, so every
// index still to delete stays valid), then append one line.
struct ListEdit {
  std::vector<std::size_t> removals;
  std::string appended;
};

// The line that a new range becomes once `choice` is applied to the lines of `lines` that
// `records` name: the range's times are `range`, its line `line`. For Replace, `line` itself;
// for Extend, the merged range, each end keeping the text that it has where it comes from (the
// new line's own, or that of the overlapped line reaching furthest), so that an end that is not
// moved keeps its text to the millisecond.
std::string resolved_line(const RangeList& lines, const Region& range, std::string_view line,
                          const std::vector<OverlapRecord>& records, OverlapChoice choice);

ListEdit overlap_resolution(const RangeList& lines, const Region& range, std::string_view line,
                            const std::vector<OverlapRecord>& records, OverlapChoice choice);

// The same change as an undoable edit of `lines`, which `records` were found in.
RangeEdit overlap_edit(const RangeList& lines, const Region& range, std::string_view line,
                       const std::vector<OverlapRecord>& records, OverlapChoice choice);

// The two labels of the overlap dialog, for the new range of `line` and the lines of `lines`
// that `records` name; the merged range is shown as Extend would write it.
struct OverlapDialogTexts {
  std::string summary;
  std::string choices;
};

OverlapDialogTexts overlap_dialog_texts(const RangeList& lines, const Region& range,
                                        std::string_view line,
                                        const std::vector<OverlapRecord>& records);

} // namespace silences
