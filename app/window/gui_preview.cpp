#include "app/gui.h"
#include "media/sample_muting.h"
#include "ranges/range_lines.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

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
  _output->set_muted_spans(std::make_shared<const MuteGain>(muted_frames(regions, SR), SR));
}

} // namespace silences
