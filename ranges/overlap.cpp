#include "ranges/overlap.h"

#include "ranges/time_text.h"

#include <algorithm>
#include <functional>

namespace silences {

std::string range_line_of(double start, double end) {
  return make_range_line(format_time(start), format_time(end));
}

std::string rounded_range_line(double start, double end) {
  return make_range_line(format_milliseconds(nearest_millisecond(start)),
                         format_milliseconds(nearest_millisecond(end)));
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

namespace {

// The two texts of a line that reads; the lines that overlap always do.
std::pair<std::string, std::string> texts_of(std::string_view line) {
  return *split_range_line(line);
}

} // namespace

std::string resolved_line(const RangeList& lines, const Region& range, std::string_view line,
                          const std::vector<OverlapRecord>& records, OverlapChoice choice) {
  if (choice == OverlapChoice::Replace) {
    return std::string(line);
  }
  auto [start, end] = texts_of(line);
  double start_sec = range.first;
  double end_sec = range.second;
  for (const OverlapRecord& record : records) {
    if (record.start < start_sec) {
      start_sec = record.start;
      start = texts_of(lines.line(record.index)).first;
    }
    if (record.end > end_sec) {
      end_sec = record.end;
      end = texts_of(lines.line(record.index)).second;
    }
  }
  return make_range_line(start, end);
}

ListEdit overlap_resolution(const RangeList& lines, const Region& range, std::string_view line,
                            const std::vector<OverlapRecord>& records, OverlapChoice choice) {
  ListEdit edit;
  for (const auto& r : records) {
    edit.removals.push_back(r.index);
  }
  std::sort(edit.removals.begin(), edit.removals.end(), std::greater<>());
  edit.appended = resolved_line(lines, range, line, records, choice);
  return edit;
}

OverlapDialogTexts overlap_dialog_texts(const RangeList& lines, const Region& range,
                                        std::string_view line,
                                        const std::vector<OverlapRecord>& records) {
  const std::string n = std::to_string(records.size());
  const auto [s, e] = texts_of(line);
  const auto [merged_start, merged_end] =
      texts_of(resolved_line(lines, range, line, records, OverlapChoice::Extend));
  OverlapDialogTexts texts;
  texts.summary = "La plage  " + s + " → " + e + "\nchevauche " + n + " plage(s) existante(s).";
  texts.choices = "  Étendre   :  fusionner en  " + merged_start + " → " + merged_end +
                  "\n  Remplacer :  supprimer " + n + " plage(s), ajouter  " + s + " → " + e;
  return texts;
}

RangeEdit overlap_edit(const RangeList& lines, const Region& range, std::string_view line,
                       const std::vector<OverlapRecord>& records, OverlapChoice choice) {
  const ListEdit resolution = overlap_resolution(lines, range, line, records, choice);
  RangeEdit edit;
  for (auto row = resolution.removals.rbegin(); row != resolution.removals.rend(); ++row) {
    edit.removed.emplace_back(*row, lines.line(*row));
  }
  edit.appended = resolution.appended;
  return edit;
}

} // namespace silences
