#include "app/gui.h"
#include "app/window/range_commands.h"
#include "ranges/act_files.h"
#include "ranges/files/path_text.h"
#include "ranges/range_notes.h"
#include "ranges/ranges_file.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QListView>

namespace silences {

void App::_note_notes_reading(const std::string& act, const std::optional<std::string>& error) {
  if (!error) {
    _unread_notes.erase(act);
    return;
  }
  _unread_notes.insert(act);
  _log(error_line("Notes illisibles, plages chargées sans leurs notes : ./json/" +
                  utf8_of(notes_file_path(WORK_DIR, act).filename()) + " (" + *error + ")"));
}

void App::_write_notes(const std::string& act) {
  const std::filesystem::path file = notes_file_path(WORK_DIR, act);
  try {
    // A notes file that did not read is kept, as a ranges file is, rather than replaced.
    if (_unread_notes.count(act) != 0) {
      if (const auto kept = keep_ranges_file_aside(file, ".illisible")) {
        _log("Ancien fichier conservé : ./json/" + utf8_of(kept->filename()));
      }
      _unread_notes.erase(act);
    }
    write_notes_file(file, _ranges.lines(), _ranges.notes());
  } catch (const std::exception& error) {
    _log(error_line("Notes non sauvegardées : ./json/" + utf8_of(file.filename()) + " (" +
                    error.what() + ")"));
  }
}

bool App::_set_note(int row, const std::string& note) {
  if (_ranges_reading || row < 0 || static_cast<std::size_t>(row) >= _ranges.size()) {
    return false;
  }
  const auto at = static_cast<std::size_t>(row);
  std::string cleaned = one_line_note(note);
  if (cleaned == _ranges.note(at)) {
    return false;
  }
  const std::string& line = _ranges.line(at);
  _change_ranges({{}, {}, RangeReplacement{at, line, line, NoteChange{_ranges.note(at), cleaned}}},
                 RangeCommand::Note);
  return true;
}

void App::_edit_note() {
  const std::optional<std::size_t> row = _selected_row();
  if (!row || _ranges_reading) {
    return;
  }
  QInputDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Note"));
  dialog.setLabelText(
      QStringLiteral("Note de la plage %1 :").arg(QString::fromStdString(_ranges.line(*row))));
  dialog.setTextValue(QString::fromStdString(_ranges.note(*row)));
  if (auto* field = dialog.findChild<QLineEdit*>()) {
    field->setMaxLength(static_cast<int>(kMaxNoteLength));
  }
  if (dialog.exec() == QDialog::Accepted) {
    _set_note(static_cast<int>(*row), dialog.textValue().toStdString());
  }
}

} // namespace silences
