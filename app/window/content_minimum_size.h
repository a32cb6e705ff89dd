#pragma once

#include <QSize>

class QWidget;

namespace silences {

// Keeps `window` at least `floor` large and at least as large as its layout's content needs.
// A window given its own minimum size no longer takes the one its layout computes, so a child
// that grows (the spectrogram shown, or made taller by its grip) would be squeezed and cut off
// at the bottom; here each new layout of the window raises or lowers its minimum to what the
// content needs, and a window smaller than that grows to it.
void keep_minimum_size(QWidget* window, QSize floor);

} // namespace silences
