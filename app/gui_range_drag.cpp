#include "app/gui.h"
#include "waveform/waveform_canvas.h"

#include <QListWidget>
#include <QShortcut>
#include <utility>

namespace silences {

void App::_start_range_drag(int x, const PressDecision& decision) {
  const double pressed = _waveform_x_to_time(x);
  if (decision.mode == DragMode::NewRange) {
    _range_drag = RangeDrag{pressed, pressed, x};
  } else {
    const int row = *_selected_row();
    const Region region = *_selected_region();
    const bool start = decision.edge == RangeEdge::Start;
    // Until the first motion the dragged edge stays where it is, so a click changes nothing.
    _range_drag = start ? RangeDrag{region.second, region.first, x}
                        : RangeDrag{region.first, region.second, x};
    _edged_line = EdgedLine{row, listbox->item(row)->text().toStdString(), region};
    // The line's own band gives way to the selected band, which follows the pointer.
    auto [regions, rows] = _band_regions();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i] == row) {
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    waveform->set_silences(std::move(regions));
  }
  _cancel_drag_key->setEnabled(true);
}

void App::_finish_range_drag(DragMode mode, int x) {
  const RangeDrag drag = *std::exchange(_range_drag, std::nullopt);
  _edged_line.reset();
  _cancel_drag_key->setEnabled(false);
  if (mode == DragMode::NewRange) {
    if (const std::optional<Region> range = released_new_range(drag, x)) {
      _add_range(range->first, range->second);
    }
    waveform->set_provisional_silence(std::nullopt);
    return;
  }
  // Whatever came of it, the bands show the list again (also after "Annuler").
  _sync_silences();
  _show_selected_band();
}

void App::_cancel_range_drag() {
  if (!_range_drag) {
    return;
  }
  const bool edge = _drag_mode == DragMode::RangeEdge;
  _drag_mode.reset();
  _range_drag.reset();
  _edged_line.reset();
  _cancel_drag_key->setEnabled(false);
  waveform->set_provisional_silence(std::nullopt);
  if (edge) {
    _sync_silences();
    _show_selected_band();
  }
}

} // namespace silences
