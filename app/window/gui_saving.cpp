#include "app/gui.h"
#include "app/jobs/background_thread.h"
#include "app/window/disk_change_box.h"
#include "app/window/range_commands.h"
#include "app/workfolder/act_lock.h"
#include "ranges/files/path_text.h"
#include "ranges/range_saving.h"
#include "ranges/ranges_file.h"
#include "ranges/ranges_reading.h"

#include <QMessageBox>
#include <QUndoStack>

namespace silences {

bool App::_save_json() {
  return _save_ranges() == SaveOutcome::Saved;
}

App::SaveOutcome App::_save_ranges() {
  const std::string act = acte_var();
  if (act.empty()) {
    return SaveOutcome::Failed;
  }
  if (_ranges_reading) {
    return SaveOutcome::Withheld; // the list does not hold the file's lines yet
  }
  const ActLock lock = ActLock::take(WORK_DIR, act);
  if (!lock.held()) {
    _log(error_line(act_busy_text(act, lock)));
    return SaveOutcome::Failed;
  }
  // A file that was never fully read is kept aside whatever happened to it since.
  OldRangesFile old_file = OldRangesFile::KeepAside;
  if (_ranges.read_whole()) {
    old_file = OldRangesFile::Replace;
    const auto stamp = _ranges_stamps.find(act);
    const std::filesystem::path file = ranges_file_path(WORK_DIR, act);
    if (stamp != _ranges_stamps.end() && ranges_file_changed(file, stamp->second)) {
      switch (ask_disk_change(this, QString::fromStdString(utf8_of(file.filename())))) {
      case DiskChangeAnswer::Reload:
        _reload_ranges();
        return SaveOutcome::Withheld;
      case DiskChangeAnswer::Cancel:
        return SaveOutcome::Withheld;
      case DiskChangeAnswer::Overwrite:
        old_file = OldRangesFile::KeepOther;
        break;
      }
    }
  }
  return _write_ranges(act, old_file);
}

App::SaveOutcome App::_write_ranges(const std::string& act, OldRangesFile old_file) {
  const SaveResult result = save_range_lines(WORK_DIR, act, _ranges.lines(), old_file);
  if (result.kept) {
    _log("Ancien fichier conservé : ./json/" + utf8_of(result.kept->filename()));
  }
  if (!result.error) {
    _ranges_stamps[act] = result.stamp;
    _save_review(act);
    _mark_saved(); // from now on the file holds what the list holds
    _log({"✅ Pauses sauvegardées : ./json/" + utf8_of(result.path.filename()), LogTone::Ok});
    return SaveOutcome::Saved;
  }
  // The file is as it was and the list still differs from it: nothing is marked saved.
  const std::filesystem::path shown = std::filesystem::path(result.path).make_preferred();
  QMessageBox::critical(this, QStringLiteral("Erreur"),
                        QStringLiteral("Impossible de sauvegarder :\n") +
                            QString::fromStdU16String(shown.u16string()) + QStringLiteral("\n\n") +
                            QString::fromStdString(*result.error));
  return SaveOutcome::Failed;
}

void App::_note_ranges_reading(const std::string& act, const RangesReading& reading) {
  _ranges_stamps[act] = reading.stamp;
}

std::optional<LogLine> App::_ranges_error_line(const RangesReading& reading) {
  if (!reading.read.error) {
    return std::nullopt;
  }
  return LogLine{"Erreur lecture JSON : " + *reading.read.error};
}

void App::_reload_ranges() {
  const std::string act = acte_var();
  // The file is read on a thread of its own, as when the act loads; the list waits for it, and
  // an act chosen meanwhile drops what it brings.
  _enable_range_commands(false);
  auto reader = [target = _self, number = _load_number, act,
                 file = ranges_file_path(WORK_DIR, act)] {
    auto reading = std::make_shared<RangesReading>(read_ranges_for_list(file));
    _post_step(target, [number, act, reading](App& app) {
      if (app._load_number == number) {
        app._on_ranges_reloaded(act, std::move(*reading));
      }
    });
  };
  if (const auto refused = start_background_thread(std::move(reader), _start_thread)) {
    _log(error_line(*refused));
    _on_ranges_reloaded(act, read_ranges_for_list(ranges_file_path(WORK_DIR, act)));
  }
}

void App::_on_ranges_reloaded(const std::string& act, RangesReading reading) {
  _note_ranges_reading(act, reading);
  if (const auto line = _ranges_error_line(reading)) {
    _log(*line);
  }
  _undo_stack->push(new ReloadCommand(_ranges, _ranges.lines(), std::move(reading.read.lines),
                                      std::move(reading.regions), !reading.read.error));
  _enable_range_commands(true);
  _log("Plages rechargées : ./json/" + utf8_of(ranges_file_path(WORK_DIR, act).filename()));
}

} // namespace silences
