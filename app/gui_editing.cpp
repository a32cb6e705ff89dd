#include "app/gui.h"
#include "app/overlap_dialog.h"
#include "waveform/waveform_canvas.h"

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace silences {

std::vector<std::string> App::_range_lines() const {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(listbox->count()));
  for (int row = 0; row < listbox->count(); ++row) {
    lines.push_back(listbox->item(row)->text().toStdString());
  }
  return lines;
}

void App::_add_timestamp() {
  if (!_marker_sec) {
    QMessageBox::critical(this, QStringLiteral("Curseur manquant"),
                          QStringLiteral("Positionnez d'abord le curseur (trait orange)."));
    return;
  }
  const std::optional<double> position = _get_play_position();
  if (!position) {
    QMessageBox::critical(this, QStringLiteral("Lecture manquante"),
                          QStringLiteral("Démarrez puis mettez en pause pour définir la fin."));
    return;
  }
  const double start = std::min(*_marker_sec, *position);
  const double end = std::max(*_marker_sec, *position);
  if (end - start < 0.001) {
    QMessageBox::critical(this, QStringLiteral("Erreur"),
                          QStringLiteral("Le début et la fin doivent être différents."));
    return;
  }
  const std::vector<OverlapRecord> overlaps = _get_overlapping(start, end);
  if (overlaps.empty()) {
    _change_ranges({{}, range_line_of(start, end)});
    return;
  }
  const std::optional<OverlapChoice> choice = _ask_overlap_action(start, end, overlaps);
  if (choice) {
    _apply_overlap_resolution(start, end, overlaps, *choice);
  }
}

std::vector<OverlapRecord> App::_get_overlapping(double start_sec, double end_sec) const {
  return find_overlaps(_range_lines(), start_sec, end_sec);
}

std::optional<OverlapChoice> App::_ask_overlap_action(double new_s, double new_e,
                                                      const std::vector<OverlapRecord>& overlaps) {
  return ask_overlap_choice(this, overlap_dialog_texts(new_s, new_e, overlaps));
}

void App::_apply_overlap_resolution(double start_sec, double end_sec,
                                    const std::vector<OverlapRecord>& overlaps,
                                    OverlapChoice choice) {
  const ListEdit resolution = overlap_resolution(start_sec, end_sec, overlaps, choice);
  RangeEdit edit;
  for (auto row = resolution.removals.rbegin(); row != resolution.removals.rend(); ++row) {
    edit.removed.emplace_back(*row, listbox->item(static_cast<int>(*row))->text().toStdString());
  }
  edit.appended = resolution.appended;
  _change_ranges(std::move(edit));
}

void App::_remove_timestamp() {
  const QList<QListWidgetItem*> selected = listbox->selectedItems();
  if (selected.isEmpty()) {
    return;
  }
  const int row = listbox->row(selected.front());
  _change_ranges({{{static_cast<std::size_t>(row), selected.front()->text().toStdString()}}, {}});
  // The list may move its selection to a neighbour; nothing stays selected after a removal.
  listbox->clearSelection();
  btn_remove->setEnabled(false);
}

void App::_on_list_select() {
  btn_remove->setEnabled(!listbox->selectedItems().isEmpty());
  const std::optional<Region> band = _show_selected_band();
  if (!band) {
    return;
  }
  // A band wholly outside the view is brought in, the span kept, its start at 10 % of the width.
  const auto [view_start, view_end] = waveform->get_view();
  if (band->second <= view_start || band->first >= view_end) {
    waveform->scroll_to(band->first - 0.1 * (view_end - view_start));
  }
}

std::optional<Region> App::_show_selected_band() {
  const QList<QListWidgetItem*> selected = listbox->selectedItems();
  std::optional<Region> band;
  if (!selected.isEmpty()) {
    band = region_of_line(selected.front()->text().toStdString());
  }
  waveform->set_selected_silence(band);
  return band;
}

} // namespace silences
