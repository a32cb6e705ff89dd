#include "app/window/waveform_area_memory.h"

#include <QSettings>
#include <QString>

namespace silences {
namespace {

const QString kShown = QStringLiteral("spectrogramme_visible");
const QString kWaveformHeight = QStringLiteral("hauteur_forme_onde");
const QString kSpectrogramHeight = QStringLiteral("hauteur_spectrogramme");

int height_or(const QSettings& settings, const QString& key, int fallback) {
  bool ok = false;
  const int height = settings.value(key).toInt(&ok);
  return ok ? height : fallback;
}

} // namespace

WaveformAreaLayout remembered_waveform_area() {
  const QSettings settings;
  WaveformAreaLayout layout;
  layout.spectrogram_shown = settings.value(kShown, false).toBool();
  // The stack holds the heights in its bounds, so a hand-edited value cannot break the layout.
  layout.heights.waveform = height_or(settings, kWaveformHeight, layout.heights.waveform);
  layout.heights.spectrogram = height_or(settings, kSpectrogramHeight, layout.heights.spectrogram);
  return layout;
}

void remember_spectrogram_shown(bool shown) {
  QSettings().setValue(kShown, shown);
}

void remember_waveform_heights(WaveformStack::Heights heights) {
  QSettings settings;
  settings.setValue(kWaveformHeight, heights.waveform);
  settings.setValue(kSpectrogramHeight, heights.spectrogram);
}

} // namespace silences
