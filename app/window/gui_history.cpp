#include "app/gui.h"
#include "ranges/range_import.h"

#include <QComboBox>
#include <QUndoCommand>
#include <QUndoStack>
#include <functional>

namespace silences {
namespace {

// One undoable change of the range list; the window applies it both ways.
class RangeEditCommand : public QUndoCommand {
public:
  using Apply = std::function<void(const RangeEdit& edit, bool forward)>;
  RangeEditCommand(Apply apply, RangeEdit edit)
      : apply_(std::move(apply)), edit_(std::move(edit)) {}
  void redo() override { apply_(edit_, true); }
  void undo() override { apply_(edit_, false); }

private:
  Apply apply_;
  RangeEdit edit_;
};

// A step that swaps whole lists ("Recharger", an import): the rows before and after.
class ListSwapCommand : public QUndoCommand {
public:
  using Show = std::function<void(const RangeRows& rows)>;
  ListSwapCommand(Show show, RangeRows before, RangeRows after)
      : show_(std::move(show)), before_(std::move(before)), after_(std::move(after)) {}
  void redo() override { show_(after_); }
  void undo() override { show_(before_); }

private:
  Show show_;
  RangeRows before_;
  RangeRows after_;
};

} // namespace

void App::_change_ranges(RangeEdit edit) {
  const auto apply = [this](const RangeEdit& step, bool forward) {
    _apply_range_edit(step, forward);
  };
  _undo_stack->push(new RangeEditCommand(apply, std::move(edit))); // runs redo() at once
}

void App::_apply_range_edit(const RangeEdit& edit, bool forward) {
  // The list and the bands follow the model's changes row by row.
  _ranges.apply(edit, forward);
  _show_selected_band();
  _sync_preview();
  setWindowModified(_ranges.changed());
}

void App::_swap_range_lines(RangeRows before, RangeRows after) {
  const auto show = [this](const RangeRows& rows) { _show_range_lines(rows); };
  _undo_stack->push(new ListSwapCommand(show, std::move(before), std::move(after)));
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
