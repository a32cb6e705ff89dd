#pragma once

#include "ranges/range_edit.h"
#include "ranges/range_list.h"

#include <QString>
#include <QUndoCommand>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace silences {

// The user's commands that change the range list, each one undoable step.
enum class RangeCommand { Add, Remove, Modify, Note };

// The step's name, for a menu or a tooltip that says what Ctrl+Z undoes: "Ajouter",
// "Supprimer", "Modifier la plage", "Modifier la note".
QString command_text(RangeCommand command);

// One edit of the range list, carried out forwards on redo and backwards on undo.
class RangeEditCommand : public QUndoCommand {
public:
  RangeEditCommand(RangeList& list, RangeEdit edit, RangeCommand command);
  void redo() override;
  void undo() override;

private:
  RangeList& list_;
  RangeEdit edit_;
};

// "Recharger": the lines read again from the ranges file take the list's place in one reset,
// and become what the list is compared with; undoing it puts back the lines the list held, which
// then count as changed against the file. A later redo only puts the file's lines back, leaving
// what the list is compared with as a save since may have made it.
class ReloadCommand : public QUndoCommand {
public:
  // `regions` are those of `after`'s lines, read off the UI thread.
  ReloadCommand(RangeList& list, RangeRows before, RangeRows after,
                std::vector<std::optional<Region>> regions, bool read_whole);
  void redo() override;
  void undo() override;

private:
  RangeList& list_;
  RangeRows before_;
  RangeRows after_;
  std::vector<std::optional<Region>> regions_;
  bool read_whole_;
  bool reloaded_ = false;
};

// "Importer…": the rows once a file's ranges were added take the list's place in one reset;
// undoing it puts back the rows the list held.
class ImportCommand : public QUndoCommand {
public:
  ImportCommand(RangeList& list, RangeRows before, RangeRows after);
  void redo() override;
  void undo() override;

private:
  RangeList& list_;
  RangeRows before_;
  RangeRows after_;
};

// Calls `changed` after every change of the list, once the list holds its new rows.
class RangeListFollower final : public RangeListObserver {
public:
  RangeListFollower(RangeList& list, std::function<void()> changed);
  ~RangeListFollower();
  RangeListFollower(const RangeListFollower&) = delete;
  RangeListFollower& operator=(const RangeListFollower&) = delete;

  void before_change(const RangeListChange&) override {}
  void after_change(const RangeListChange&) override { changed_(); }

private:
  RangeList& list_;
  std::function<void()> changed_;
};

} // namespace silences
