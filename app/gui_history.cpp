/*
 * Makes changes of the range list undoable and tracks whether it differs from the saved lines.
 * _change_ranges pushes a command whose redo and undo both run _apply_range_edit, which then
 * refreshes the silences, the selected band and the window's modified mark.
 */
#include "app/gui.h"

#include <QComboBox>
#include <QListWidget>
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

} // namespace

void App::_change_ranges(RangeEdit edit) {
  _undo_stack->push(new RangeEditCommand(*this, std::move(edit))); // runs redo() at once
}

void App::_apply_range_edit(const RangeEdit& edit, bool forward) {
  if (forward) {
    // Last row first, so the lower row numbers stay valid; takeItem hands over the item, hence the
    // delete.
    for (auto it = edit.removed.rbegin(); it != edit.removed.rend(); ++it) {
      delete listbox->takeItem(static_cast<int>(it->first));
    }
    if (edit.appended) {
      listbox->addItem(QString::fromStdString(*edit.appended));
    }
  } else {
    if (edit.appended) {
      // Undo unwinds the newest edit first, so the appended line is the last row here.
      delete listbox->takeItem(listbox->count() - 1);
    }
    // Ascending order puts each line back at its old row.
    for (const auto& [row, line] : edit.removed) {
      listbox->insertItem(static_cast<int>(row), QString::fromStdString(line));
    }
  }
  _sync_silences();
  _show_selected_band();
  setWindowModified(_ranges_changed());
}

void App::_show_range_lines(const std::vector<std::string>& lines) {
  listbox->clear();
  for (const std::string& line : lines) {
    listbox->addItem(QString::fromStdString(line));
  }
  _sync_silences();
  _show_selected_band();
  setWindowModified(_ranges_changed());
}

bool App::_ranges_changed() const {
  // Order counts as well as text.
  return _range_lines() != _saved_lines;
}

void App::_mark_saved() {
  _saved_lines = _range_lines();
  setWindowModified(false);
}

void App::_reset_range_history() {
  _undo_stack->clear();
  _ranges_act_index = acte_combo->currentIndex();
  _mark_saved();
}

} // namespace silences
