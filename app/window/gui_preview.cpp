#include "app/gui.h"
#include "media/muted_copy.h"
#include "media/room_tone.h"
#include "media/sample_muting.h"
#include "media/seekable_room_tone_fill.h"
#include "ranges/range_lines.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <string_view>

namespace silences {

void App::_on_preview_toggled(bool on) {
  if (on && _preview_status == nullptr) {
    _preview_status = new QLabel(QStringLiteral("Aperçu : plages muettes"), this);
    _preview_status->setObjectName(QStringLiteral("preview_status"));
    statusBar()->addPermanentWidget(_preview_status);
  }
  if (_preview_status != nullptr) {
    _preview_status->setVisible(on);
  }
  _sync_preview();
}

void App::_sync_preview() {
  if (!btn_preview->isChecked()) {
    _output->set_filled_spans(nullptr);
    _output->set_muted_spans(nullptr);
    return;
  }
  // The spans are frames of the playback buffer, counted from its start, as the copy counts
  // the frames of its own stream.
  std::vector<Region> regions;
  for (const std::optional<Region>& region : _ranges.regions()) {
    if (region) {
      regions.push_back(*region);
    }
  }
  std::vector<FrameSpan> spans = muted_frames(regions, SR);
  const bool filling = _chosen_fill() == RangeFill::RoomTone;
  if (filling && _room_tone_lacking) {
    _log("Moins de 2 s d'ambiance de la salle dans " + *_room_tone_lacking +
         " : l'aperçu y met les passages en silence.");
    _room_tone_lacking.reset();
  }
  // The output applies the fill in place of the gain: handed over in this order, no block plays
  // between the two calls with neither.
  if (filling && _room_tone) {
    // Each span's noise depends on the act and on where the span begins, so that an edit
    // elsewhere leaves the noise of the range being heard as it was.
    const std::string act = acte_var();
    const std::string_view parts[] = {act};
    _output->set_filled_spans(
        std::make_shared<SeekableRoomToneFill>(spans, _room_tone, fill_seed(parts)));
    _output->set_muted_spans(std::make_shared<const MuteGain>(std::move(spans), SR));
  } else {
    _output->set_muted_spans(std::make_shared<const MuteGain>(std::move(spans), SR));
    _output->set_filled_spans(nullptr);
  }
}

void App::_on_room_tone_learned(std::shared_ptr<const RoomTone> tone,
                                const std::string& recording) {
  _room_tone = std::move(tone);
  if (!_room_tone) {
    _room_tone_lacking = recording;
  }
  _sync_preview();
}

} // namespace silences
