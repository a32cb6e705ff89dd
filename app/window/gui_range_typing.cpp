#include "app/gui.h"
#include "app/window/overlap_dialog.h"
#include "app/window/range_commands.h"
#include "app/window/range_list_model.h"
#include "ranges/overlap.h"
#include "ranges/typed_range.h"

#include <QListView>

namespace silences {

std::optional<TypedRange> App::_read_typed_range(const std::string& text) const {
  const std::optional<double> duration =
      _audio_ready() ? std::optional<double>(_audio_duration) : std::nullopt;
  auto read = read_typed_range(text, duration);
  if (const std::string* reason = std::get_if<std::string>(&read)) {
    _log(error_line("Plage non valide : " + text + " (" + *reason + ")"));
    return std::nullopt;
  }
  return std::get<TypedRange>(std::move(read));
}

bool App::_editable_row(int row) const {
  return !_ranges_reading && row >= 0 && static_cast<std::size_t>(row) < _ranges.size();
}

bool App::_edit_range(int row, const std::string& text) {
  if (!_editable_row(row)) {
    return false;
  }
  const std::optional<TypedRange> typed = _read_typed_range(text);
  return typed && _replace_range(static_cast<std::size_t>(row), typed->region, typed->line);
}

void App::_commit_typed_line(int row, const QString& text) {
  if (!_editable_row(row)) {
    return;
  }
  const std::optional<TypedRange> typed = _read_typed_range(text.toStdString());
  if (!typed) {
    // The editor comes back with the text as typed, selected, so that nothing is lost.
    static_cast<RangeListView*>(listbox)->edit_again(row, text);
    return;
  }
  _replace_range(static_cast<std::size_t>(row), typed->region, typed->line);
}

bool App::_replace_range(std::size_t row, const Region& range, const std::string& line) {
  if (line == _ranges.line(row)) {
    return true;
  }
  RangeEdit edit;
  edit.replaced = RangeReplacement{row, _ranges.line(row), line};
  const std::vector<OverlapRecord> overlaps =
      find_overlaps(_ranges, range.first, range.second, row);
  if (!overlaps.empty()) {
    const std::optional<OverlapChoice> choice =
        ask_overlap_choice(this, overlap_dialog_texts(_ranges, range, line, overlaps));
    if (!choice) {
      return false;
    }
    edit.replaced->after = resolved_line(_ranges, range, line, overlaps, *choice);
    for (const OverlapRecord& record : overlaps) {
      edit.removed.emplace_back(record.index, _ranges.line(record.index));
    }
  }
  _change_ranges(std::move(edit), RangeCommand::Modify);
  return true;
}

} // namespace silences
