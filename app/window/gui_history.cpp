#include "app/gui.h"
#include "app/window/range_commands.h"

#include <QComboBox>
#include <QUndoStack>

namespace silences {

void App::_change_ranges(RangeEdit edit, RangeCommand command) {
  _undo_stack->push(new RangeEditCommand(_ranges, std::move(edit), command)); // redone at once
}

void App::_on_ranges_changed() {
  _show_selected_band();
  _sync_preview();
  setWindowModified(_ranges_changed());
  _show_review();
}

bool App::_ranges_changed() const {
  return _ranges.changed() || _review.rejections_changed();
}

void App::_mark_saved() {
  _ranges.mark_saved();
  setWindowModified(_ranges_changed());
}

void App::_reset_range_history() {
  _undo_stack->clear();
  _ranges_act_index = acte_combo->currentIndex();
  setWindowModified(false);
}

} // namespace silences
