#include "app/gui.h"

#include <QComboBox>
#include <QUndoCommand>
#include <QUndoStack>

namespace silences {
namespace {

// One undoable change of the range list; the window applies it both ways.
class RangeEditCommand : public QUndoCommand {
public:
  RangeEditCommand(App& app, RangeEdit edit) : app_(app), edit_(std::move(edit)) {}
  void redo() override { app_._apply_range_edit(edit_, true); }
  void undo() override { app_._apply_range_edit(edit_, false); }

private:
  App& app_;
  RangeEdit edit_;
};

// A step that swaps whole lists ("Recharger", an import): the rows before and after.
class ListSwapCommand : public QUndoCommand {
public:
  ListSwapCommand(App& app, RangeRows before, RangeRows after)
      : app_(app), before_(std::move(before)), after_(std::move(after)) {}
  void redo() override { app_._show_range_lines(after_); }
  void undo() override { app_._show_range_lines(before_); }

private:
  App& app_;
  RangeRows before_;
  RangeRows after_;
};

} // namespace

void App::_change_ranges(RangeEdit edit) {
  _undo_stack->push(new RangeEditCommand(*this, std::move(edit))); // runs redo() at once
}

void App::_apply_range_edit(const RangeEdit& edit, bool forward) {
  // The list and the bands follow the model's changes row by row.
  _ranges.apply(edit, forward);
  _show_selected_band();
  _sync_preview();
  setWindowModified(_ranges.changed());
}

void App::_swap_range_lines(RangeRows before, RangeRows after) {
  _undo_stack->push(new ListSwapCommand(*this, std::move(before), std::move(after)));
}

void App::_show_range_lines(const RangeRows& rows) {
  // The list and the bands follow the model's Reset.
  _ranges.replace_lines(rows.lines, rows.notes);
  _show_selected_band();
  _sync_preview();
  setWindowModified(_ranges.changed());
}

bool App::_ranges_changed() const {
  return _ranges.changed();
}

void App::_mark_saved() {
  _ranges.mark_saved();
  setWindowModified(false);
}

void App::_reset_range_history() {
  _undo_stack->clear();
  _ranges_act_index = acte_combo->currentIndex();
  setWindowModified(false);
}

} // namespace silences
