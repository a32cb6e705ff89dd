#pragma once

#include "ranges/interchange.h"
#include "ranges/overlap.h"
#include "ranges/range_list.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace silences {

// Imported ranges cut to an act of `duration` seconds: each range cut to [0, duration] (the
// end to the last whole millisecond within it); those left with less than a millisecond are
// wholly outside, left out and counted.
struct CutRanges {
  std::vector<NotedRange> ranges;
  std::size_t outside = 0;
};
CutRanges cut_to_act(const std::vector<NotedRange>& ranges, double duration);

// The list once each range has been added in turn by the rules of "Ajouter", every overlap
// answered with `choice`: a range that overlaps nothing is appended; one that overlaps lines
// either takes their place ("Remplacer") or is merged with them ("Étendre"), their notes
// joined. Lines hold the times to the nearest millisecond (nearest_time_text), so that
// imported times stay exact. Without a choice the adding stops at the first range that
// overlaps, which `overlap` then names with its overlap records, for the dialog to ask once.
struct ImportMerge {
  RangeRows rows;
  struct Overlap {
    NotedRange range;
    std::vector<OverlapRecord> records;
  };
  std::optional<Overlap> overlap;
};
ImportMerge merge_imported(const RangeList& list, const std::vector<NotedRange>& ranges,
                           std::optional<OverlapChoice> choice);

} // namespace silences
