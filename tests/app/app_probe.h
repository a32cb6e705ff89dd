#pragma once

#include "app/gui.h"
#include "app/window/range_commands.h"

#include <QUndoStack>
#include <utility>

namespace silences {

// Reaches the window's own state, which its public face leaves out, from tests and benchmarks.
class AppProbe {
public:
  static RangeList& ranges(App& app) { return app._ranges; }
  // One undoable change of the list, as the window's commands make.
  static void change_ranges(App& app, RangeEdit edit) {
    app._change_ranges(std::move(edit), RangeCommand::Modify);
  }
  static QUndoStack& undo_stack(App& app) { return *app._undo_stack; }
  // The history starts afresh, as once an act's ranges have been read.
  static void reset_range_history(App& app) { app._reset_range_history(); }
  // True while the act's audio loads.
  static bool loading(const App& app) { return app._audio_phase == App::AudioPhase::Loading; }
  static LogSink log_poster(const App& app) { return app._log_poster(); }
  // "Recharger": the act's ranges file read again into the list.
  static void reload_ranges(App& app) { app._reload_ranges(); }
  // The note of the line at `row`, as typed into its cell.
  static bool set_note(App& app, int row, const std::string& note) {
    return app._set_note(row, note);
  }
  // A file of another tool read into the list, as "Importer…" or a drop reads it.
  static void import_file(App& app, const std::filesystem::path& file) { app._import_file(file); }
  // The proposal at `index` becomes current, as N or a click makes it.
  static void make_proposal_current(App& app, std::optional<std::size_t> index) {
    app._make_proposal_current(index);
  }
  // The act's proposals, as its load finds them.
  static void proposals_found(App& app, std::vector<Proposal> proposals) {
    app._on_proposals_found(std::move(proposals));
  }
};

} // namespace silences
