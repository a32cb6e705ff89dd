#pragma once

#include "app/window/waveform_stack.h"

namespace silences {

// Whether the spectrogram shows and the heights of the waveform and the spectrogram, kept in
// the user's settings (QSettings of the application's organisation and name) from one start to
// the next. The defaults: hidden, the waveform 130 px tall. Needs the QCoreApplication; UI
// thread.
struct WaveformAreaLayout {
  bool spectrogram_shown = false;
  WaveformStack::Heights heights;
};
WaveformAreaLayout remembered_waveform_area();
void remember_spectrogram_shown(bool shown);
void remember_waveform_heights(WaveformStack::Heights heights);

} // namespace silences
