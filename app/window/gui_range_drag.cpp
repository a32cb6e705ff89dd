#include "app/gui.h"
#include "app/window/range_bands_feed.h"
#include "ranges/overlap.h"
#include "waveform/waveform_canvas.h"

#include <QShortcut>
#include <utility>

namespace silences {

void App::_start_range_drag(int x, const PressDecision& decision) {
  const double pressed = _waveform_x_to_time(x);
  if (decision.mode == DragMode::NewRange) {
    _range_drag = RangeDrag{pressed, pressed, x};
  } else {
    const std::size_t row = *_selected_row();
    const Region region = *_ranges.region(row);
    const bool start = decision.edge == RangeEdge::Start;
    // Until the first motion the dragged edge stays where it is, so a click changes nothing.
    _range_drag = start ? RangeDrag{region.second, region.first, x}
                        : RangeDrag{region.first, region.second, x};
    const auto texts = *split_range_line(_ranges.line(row)); // a selected band's line reads
    _edged_line = EdgedLine{row, _ranges.line(row), start ? texts.second : texts.first};
    // The line's own band gives way to the selected band, which follows the pointer.
    waveform->replace_silence(row, std::nullopt);
  }
  _cancel_drag_key->setEnabled(true);
}

void App::_finish_range_drag(DragMode mode, int x) {
  const RangeDrag drag = *std::exchange(_range_drag, std::nullopt);
  const std::optional<EdgedLine> edged = std::exchange(_edged_line, std::nullopt);
  _cancel_drag_key->setEnabled(false);
  if (mode == DragMode::NewRange) {
    if (const std::optional<std::string> line = released_new_line(drag, x)) {
      const std::string quiet = _quiet_line(*line, true, true);
      _add_range_line(*region_of_line(quiet), quiet);
    }
    waveform->set_provisional_silence(std::nullopt);
    return;
  }
  // The line is replaced only when it still holds what was grabbed: a key may have changed
  // the list during the drag. It is replaced at its row, through the overlap dialog with the
  // line itself left out; the edge that was not dragged keeps its text.
  const bool same_line = edged->row < _ranges.size() && _ranges.line(edged->row) == edged->line;
  if (const std::optional<std::string> line =
          released_edge_line(drag, edged->held_text, edged->line);
      line && same_line) {
    const Region moved = *region_of_line(*line);
    const Region held = region_of_line(edged->line).value_or(moved);
    const std::string quiet =
        _quiet_line(*line, moved.first != held.first, moved.second != held.second);
    _replace_range(edged->row, *region_of_line(quiet), quiet);
  }
  // Whatever came of it ("Annuler" included), the bands show the list again.
  _bands_feed->show_all();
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
    _bands_feed->show_all();
    _show_selected_band();
  }
}

} // namespace silences
