#include "app/gui.h"
#include "app/window/range_commands.h"
#include "ranges/overlap.h"
#include "ranges/time_text.h"
#include "ranges/typed_range.h"

namespace silences {

namespace {

// The line of the range that a typed range becomes once the dialog's choice is applied. An
// end taken from the typed range keeps its typed text; an end taken from an overlapped line
// is its time text, as for "Ajouter".
std::string resolved_line(const TypedRange& typed, const std::vector<OverlapRecord>& overlaps,
                          OverlapChoice choice) {
  if (choice == OverlapChoice::Replace) {
    return typed.line;
  }
  const Region merged = merged_region(typed.region.first, typed.region.second, overlaps);
  const auto pieces = split_range_line(typed.line);
  const auto text = [](double merged_end, double typed_end, const std::string& typed_text) {
    return merged_end == typed_end ? typed_text : format_time(merged_end);
  };
  return make_range_line(text(merged.first, typed.region.first, pieces->first),
                         text(merged.second, typed.region.second, pieces->second));
}

} // namespace

bool App::_edit_range(int row, const std::string& text) {
  if (_ranges_reading || row < 0 || static_cast<std::size_t>(row) >= _ranges.size()) {
    return false;
  }
  const auto at = static_cast<std::size_t>(row);
  const std::optional<double> duration =
      _audio_ready() ? std::optional<double>(_audio_duration) : std::nullopt;
  auto read = read_typed_range(text, duration);
  if (const std::string* reason = std::get_if<std::string>(&read)) {
    _log(error_line("Plage non valide : " + text + " (" + *reason + ")"));
    return false;
  }
  const TypedRange& typed = std::get<TypedRange>(read);
  if (typed.line == _ranges.line(at)) {
    return true;
  }
  RangeEdit edit;
  edit.replaced = RangeReplacement{at, _ranges.line(at), typed.line};
  const std::vector<OverlapRecord> overlaps =
      find_overlaps(_ranges, typed.region.first, typed.region.second, at);
  if (!overlaps.empty()) {
    const std::optional<OverlapChoice> choice =
        _ask_overlap_action(typed.region.first, typed.region.second, overlaps);
    if (!choice) {
      return false;
    }
    edit.replaced->after = resolved_line(typed, overlaps, *choice);
    for (const OverlapRecord& record : overlaps) {
      edit.removed.push_back(_ranges.removal(record.index));
    }
    if (*choice == OverlapChoice::Extend) {
      edit.replaced->note = NoteChange{_ranges.note(at), merged_note(_ranges, overlaps, at)};
    }
  }
  _change_ranges(std::move(edit), RangeCommand::Modify);
  return true;
}

} // namespace silences
