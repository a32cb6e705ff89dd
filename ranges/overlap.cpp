#include "ranges/overlap.h"

#include "ranges/time_text.h"

#include <algorithm>
#include <functional>

namespace silences {

std::string range_line_of(double start, double end) {
  return make_range_line(format_time(start), format_time(end));
}

std::vector<OverlapRecord> find_overlaps(const RangeList& lines, double start, double end,
                                         std::optional<std::size_t> left_out) {
  std::vector<OverlapRecord> records;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<Region>& region = lines.region(i);
    if (region && i != left_out && start < region->second && end > region->first) {
      records.push_back({i, region->first, region->second});
    }
  }
  return records;
}

Region merged_region(double start, double end, const std::vector<OverlapRecord>& records) {
  for (const auto& r : records) {
    start = std::min(start, r.start);
    end = std::max(end, r.end);
  }
  return {start, end};
}

ListEdit overlap_resolution(double start, double end, const std::vector<OverlapRecord>& records,
                            OverlapChoice choice) {
  ListEdit edit;
  for (const auto& r : records) {
    edit.removals.push_back(r.index);
  }
  std::sort(edit.removals.begin(), edit.removals.end(), std::greater<>());
  const Region result =
      choice == OverlapChoice::Extend ? merged_region(start, end, records) : Region{start, end};
  edit.appended = range_line_of(result.first, result.second);
  return edit;
}

OverlapDialogTexts overlap_dialog_texts(double new_start, double new_end,
                                        const std::vector<OverlapRecord>& records) {
  const std::string n = std::to_string(records.size());
  const std::string s = format_time(new_start);
  const std::string e = format_time(new_end);
  const Region merged = merged_region(new_start, new_end, records);
  OverlapDialogTexts texts;
  texts.summary = "La plage  " + s + " → " + e + "\nchevauche " + n + " plage(s) existante(s).";
  texts.choices = "  Étendre   :  fusionner en  " + format_time(merged.first) + " → " +
                  format_time(merged.second) + "\n  Remplacer :  supprimer " + n +
                  " plage(s), ajouter  " + s + " → " + e;
  return texts;
}

RangeEdit overlap_edit(const RangeList& lines, double start, double end,
                       const std::vector<OverlapRecord>& records, OverlapChoice choice) {
  const ListEdit resolution = overlap_resolution(start, end, records, choice);
  RangeEdit edit;
  for (auto row = resolution.removals.rbegin(); row != resolution.removals.rend(); ++row) {
    edit.removed.emplace_back(*row, lines.line(*row));
  }
  edit.appended = resolution.appended;
  return edit;
}

} // namespace silences
