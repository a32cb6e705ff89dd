#pragma once

#include <QRgb>
#include <array>
#include <cstdint>

namespace silences {

// The colour at `index` of the magma map: 0 black-violet, 255 pale yellow; opaque.
QRgb magma(std::uint8_t index);

// The colour of every level when the levels low..high spread over the whole map: a level at or
// under `low` is the darkest colour, one at or over `high` the brightest.
std::array<QRgb, 256> level_colours(std::uint8_t low, std::uint8_t high);

} // namespace silences
