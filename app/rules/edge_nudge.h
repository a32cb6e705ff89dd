#pragma once

#include "app/rules/pointer_rules.h"
#include "ranges/range_list.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace silences {

// The steps of an edge moved from the keyboard, in milliseconds: Alt + arrow, and with Ctrl.
inline constexpr std::int64_t kNudgeMs = 10;
inline constexpr std::int64_t kCoarseNudgeMs = 100;

// The line that row `row` of `lines` becomes when its `edge` moves by `step_ms` (negative: to
// the left). The other edge keeps its text; the moved one is written from whole milliseconds.
// The move stops short of the other edge (the range keeps at least one millisecond), at the
// act's bounds (0 and act_duration), and where it would meet a neighbouring range, which it may
// touch but not overlap. No value when the edge cannot move at all, or the line does not read
// as a range whose start comes before its end.
std::optional<std::string> nudged_line(const RangeList& lines, std::size_t row, RangeEdge edge,
                                       std::int64_t step_ms, double act_duration);

} // namespace silences
