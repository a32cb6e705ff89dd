#include "app/gui.h"
#include "app/window/waveform_area_memory.h"
#include "app/window/waveform_stack.h"
#include "waveform/sonogram_view.h"

namespace silences {

void App::_on_spectrogram_computed(std::shared_ptr<const SpectrogramLevels> levels) {
  spectrogram->show_levels(std::move(levels));
}

void App::_show_spectrogram(bool shown) {
  _waveform_stack->show_spectrogram(shown);
  remember_spectrogram_shown(shown);
}

} // namespace silences
