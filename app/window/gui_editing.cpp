#include "app/gui.h"
#include "app/window/overlap_dialog.h"
#include "app/window/range_bands_feed.h"
#include "app/window/range_commands.h"
#include "app/window/range_list_model.h"
#include "ranges/overlap.h"
#include "ranges/typed_range.h"
#include "waveform/waveform_canvas.h"

#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace silences {

void App::_show_range_list() {
  _range_model = std::make_unique<RangeListModel>(_ranges);
  listbox->setModel(_range_model.get());
  _bands_feed = std::make_unique<RangeBandsFeed>(_ranges, *waveform);
  _build_proposal_layer();
  _ranges_follower = std::make_unique<RangeListFollower>(_ranges, [this] { _on_ranges_changed(); });
  connect(listbox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &App::_on_list_select);
  // A list read afresh (another act) has no selection, and the selection model says nothing.
  connect(_range_model.get(), &QAbstractItemModel::modelReset, this,
          [this] { _show_selected_band(); });
  // Carried out once the editor has closed, since the overlap dialog may open meanwhile.
  connect(_range_model.get(), &RangeListModel::edit_requested, this, &App::_commit_typed_line,
          Qt::QueuedConnection);
}

std::optional<std::size_t> App::_selected_row() const {
  const QModelIndexList selected = listbox->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(selected.front().row());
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
  _add_range(start, end);
}

void App::_add_range(double start, double end) {
  _add_range_line({start, end}, range_line_of(start, end));
}

void App::_add_range_line(const Region& range, const std::string& line) {
  if (std::optional<RangeEdit> edit = _range_addition(range, line)) {
    _change_ranges(std::move(*edit), RangeCommand::Add);
    // The new line, always the last, is the one that P, Z, F2, Suppr and the edge drags act on.
    listbox->setCurrentIndex(listbox->model()->index(static_cast<int>(_ranges.size()) - 1, 0));
  }
}

std::optional<RangeEdit> App::_range_addition(const Region& range, const std::string& line) {
  if (_ranges_reading) {
    return std::nullopt;
  }
  const std::vector<OverlapRecord> overlaps = _get_overlapping(range.first, range.second);
  if (overlaps.empty()) {
    return RangeEdit{{}, line};
  }
  const std::optional<OverlapChoice> choice =
      ask_overlap_choice(this, overlap_dialog_texts(_ranges, range, line, overlaps));
  if (!choice) {
    return std::nullopt;
  }
  return overlap_edit(_ranges, range, line, overlaps, *choice);
}

std::vector<OverlapRecord> App::_get_overlapping(double start_sec, double end_sec) const {
  return find_overlaps(_ranges, start_sec, end_sec);
}

std::optional<OverlapChoice> App::_ask_overlap_action(double new_s, double new_e,
                                                      const std::vector<OverlapRecord>& overlaps) {
  return ask_overlap_choice(
      this, overlap_dialog_texts(_ranges, {new_s, new_e}, range_line_of(new_s, new_e), overlaps));
}

void App::_apply_overlap_resolution(double start_sec, double end_sec,
                                    const std::vector<OverlapRecord>& overlaps,
                                    OverlapChoice choice) {
  _change_ranges(overlap_edit(_ranges, {start_sec, end_sec}, range_line_of(start_sec, end_sec),
                              overlaps, choice),
                 RangeCommand::Add);
}

void App::_remove_timestamp() {
  const std::optional<std::size_t> row = _selected_row();
  if (!row || _ranges_reading) {
    return;
  }
  _change_ranges({{{*row, _ranges.line(*row)}}, {}}, RangeCommand::Remove);
  // The list may move its selection to a neighbour; nothing stays selected after a removal.
  listbox->clearSelection();
  btn_remove->setEnabled(false);
}

void App::_on_list_select() {
  btn_remove->setEnabled(_selected_row().has_value());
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

std::optional<Region> App::_selected_region() const {
  const std::optional<std::size_t> row = _selected_row();
  if (!row) {
    return std::nullopt;
  }
  return _ranges.region(*row);
}

std::optional<Region> App::_show_selected_band() {
  const std::optional<Region> band = _selected_region();
  waveform->set_selected_silence(band);
  btn_play_range->setEnabled(band.has_value());
  return band;
}

} // namespace silences
