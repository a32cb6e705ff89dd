#pragma once

#include <QColor>

namespace silences::palette {

// The colours of the waveform area and of its time ruler, in one place.

// The waveform.
inline constexpr QColor kBackground(0xff, 0xff, 0xff);
inline constexpr QColor kWave(0x1e, 0x88, 0xe5);
inline constexpr QColor kPlayback(0xe5, 0x39, 0x35); // the red line
inline constexpr QColor kMarker(0xff, 0x98, 0x00);   // the orange cursor
inline constexpr QColor kSilence(0xeb, 0xeb, 0xeb);
inline constexpr QColor kSilenceSelected(0xbd, 0xbd, 0xbd);    // the range chosen in the list
inline constexpr QColor kSilenceProvisional(0xff, 0xcc, 0x80); // a range drawn with the pointer
inline constexpr QColor kPlaceholderText(0x9e, 0x9e, 0x9e);    // "Aucun fichier chargé"
inline constexpr QColor kLoadingFill(0xf5, 0xf5, 0xf5);        // what a loading act has yet to show

// The time ruler.
inline constexpr QColor kRulerBackground(0xfa, 0xfa, 0xfa);
inline constexpr QColor kRulerTick(0x75, 0x75, 0x75);
inline constexpr QColor kRulerText(0x42, 0x42, 0x42);

} // namespace silences::palette
