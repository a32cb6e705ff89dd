#pragma once

#include "media/sonogram_levels.h"
#include "waveform/sonogram_transform.h"
#include "waveform/time_axis.h"

#include <QImage>
#include <QRgb>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace silences {

// The spectrogram of a view window, built from plain values so that it is computed and checked
// without a widget: first the levels of each pixel column of the axis (axis.width columns of
// SPECTROGRAM_ROWS levels, the floor outside the recording), then the picture.

// Each pixel column takes the maximum of the stored columns that its stretch of time meets.
std::vector<std::uint8_t> view_columns(const SpectrogramLevels& levels, const TimeAxis& axis);

// Whether a pixel column of the axis is narrower than a stored column, so that the stored
// levels would show each of them over several columns: the view is then computed from the
// samples.
bool needs_samples(const TimeAxis& axis);

// Each pixel column from the samples: the frame centred on the column's middle.
std::vector<std::uint8_t> sample_columns(std::span<const float> samples, const TimeAxis& axis,
                                         SpectrogramTransform& transform);

// The picture of `columns` (width * SPECTROGRAM_ROWS levels) over `height` pixels, the highest
// frequency at the top: a pixel row takes the loudest of the grid rows it covers, or its
// nearest row when it is thinner than one.
QImage spectrogram_image(std::span<const std::uint8_t> columns, int width, int height,
                         const std::array<QRgb, 256>& colours);

} // namespace silences
