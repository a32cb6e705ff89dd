#include "app/gui.h"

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

void App::_show_range_lines(const std::vector<std::string>& lines) {
  // The list and the bands follow the model's Reset.
  _ranges.replace_lines(lines);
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
