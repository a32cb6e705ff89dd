#include "app/gui.h"
#include "app/rules/edge_nudge.h"
#include "app/window/range_commands.h"
#include "ranges/range_edit.h"

#include <QKeySequence>
#include <QShortcut>
#include <QUndoCommand>
#include <QUndoStack>

namespace silences {
namespace {

// One nudge of an edge as an undoable step. Nudges of the same edge of the same line that
// follow one another merge into one step, so that Ctrl+Z takes back the whole run.
class EdgeNudgeCommand : public QUndoCommand {
public:
  EdgeNudgeCommand(RangeList& list, RangeEdge edge, RangeReplacement replacement)
      : QUndoCommand(command_text(RangeCommand::Modify)), list_(list), edge_(edge),
        replacement_(std::move(replacement)) {}

  int id() const override { return kId; }
  void redo() override { list_.apply(edit(), true); }
  void undo() override { list_.apply(edit(), false); }

  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const EdgeNudgeCommand*>(other);
    if (next->edge_ != edge_ || next->replacement_.row != replacement_.row ||
        next->replacement_.before != replacement_.after) {
      return false;
    }
    replacement_.after = next->replacement_.after;
    // A run that came back where it began is no step at all.
    setObsolete(replacement_.after == replacement_.before);
    return true;
  }

private:
  static constexpr int kId = 0x4e554447; // any id of its own: only nudges merge with nudges

  RangeEdit edit() const { return {{}, std::nullopt, replacement_}; }

  RangeList& list_;
  RangeEdge edge_;
  RangeReplacement replacement_;
};

} // namespace

void App::_nudge_edge(RangeEdge edge, int step_ms) {
  const std::optional<std::size_t> row = _selected_row();
  if (!row || !_audio_ready() || _ranges_reading || _range_drag) {
    return;
  }
  const std::optional<std::string> line =
      nudged_line(_ranges, *row, edge, step_ms, _audio_duration);
  if (!line) {
    return;
  }
  // The window follows the list's change as for every other command.
  _undo_stack->push(
      new EdgeNudgeCommand(_ranges, edge, RangeReplacement{*row, _ranges.line(*row), *line}));
}

void App::_build_nudge_keys() {
  // Alt + arrow moves the selected line's start, Alt + Maj + arrow its end; with Ctrl the step
  // is coarser. Held down, the key repeats.
  for (const RangeEdge edge : {RangeEdge::Start, RangeEdge::End}) {
    for (const bool coarse : {false, true}) {
      Qt::KeyboardModifiers modifiers = Qt::AltModifier;
      modifiers.setFlag(Qt::ShiftModifier, edge == RangeEdge::End);
      modifiers.setFlag(Qt::ControlModifier, coarse);
      const int step = static_cast<int>(coarse ? kCoarseNudgeMs : kNudgeMs);
      for (const auto& [key, sign] : {std::pair{Qt::Key_Left, -1}, std::pair{Qt::Key_Right, 1}}) {
        auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(modifiers, key)), this);
        connect(shortcut, &QShortcut::activated, this,
                [this, edge, step = sign * step] { _nudge_edge(edge, step); });
      }
    }
  }
}

} // namespace silences
