#include "app/window/range_commands.h"

#include <utility>

namespace silences {

QString command_text(RangeCommand command) {
  switch (command) {
  case RangeCommand::Add:
    return QStringLiteral("Ajouter");
  case RangeCommand::Remove:
    return QStringLiteral("Supprimer");
  case RangeCommand::Note:
    return QStringLiteral("Modifier la note");
  case RangeCommand::Modify:
    break;
  }
  return QStringLiteral("Modifier la plage");
}

RangeEditCommand::RangeEditCommand(RangeList& list, RangeEdit edit, RangeCommand command)
    : QUndoCommand(command_text(command)), list_(list), edit_(std::move(edit)) {}

void RangeEditCommand::redo() {
  list_.apply(edit_, true);
}

void RangeEditCommand::undo() {
  list_.apply(edit_, false);
}

ReloadCommand::ReloadCommand(RangeList& list, RangeRows before, RangeRows after,
                             std::vector<std::optional<Region>> regions, bool read_whole)
    : QUndoCommand(QStringLiteral("Recharger")), list_(list), before_(std::move(before)),
      after_(std::move(after)), regions_(std::move(regions)), read_whole_(read_whole) {}

void ReloadCommand::redo() {
  if (reloaded_) {
    list_.replace_lines(after_.lines, after_.notes);
    return;
  }
  list_.reset(after_.lines, std::exchange(regions_, {}), read_whole_, after_.notes);
  reloaded_ = true;
}

void ReloadCommand::undo() {
  list_.replace_lines(before_.lines, before_.notes);
}

ImportCommand::ImportCommand(RangeList& list, RangeRows before, RangeRows after)
    : QUndoCommand(QStringLiteral("Importer")), list_(list), before_(std::move(before)),
      after_(std::move(after)) {}

void ImportCommand::redo() {
  list_.replace_lines(after_.lines, after_.notes);
}

void ImportCommand::undo() {
  list_.replace_lines(before_.lines, before_.notes);
}

RangeListFollower::RangeListFollower(RangeList& list, std::function<void()> changed)
    : list_(list), changed_(std::move(changed)) {
  list_.add_observer(this);
}

RangeListFollower::~RangeListFollower() {
  list_.remove_observer(this);
}

} // namespace silences
