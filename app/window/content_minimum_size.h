#pragma once

#include <QSize>

class QWidget;

namespace silences {

// Keeps `window` at least `floor` large and at least as tall as its layout's content needs.
// A window given its own minimum size no longer takes the one its layout computes, so a child
// that grows (the spectrogram shown, or made taller by its grip) would be squeezed and cut off
// at the bottom; here each new layout of the window raises or lowers its minimum height to what
// the content needs, and a window shorter than that grows to it, up to the height of its
// screen. Only the height follows the content: the width keeps its floor alone.
void keep_minimum_size(QWidget* window, QSize floor);

} // namespace silences
