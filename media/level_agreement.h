#pragma once

#include <cstddef>
#include <span>

namespace silences {

// Whether two decodes of one stretch agree as two decodes of an AAC recording do, whose
// noise-substituted bands are drawn afresh by each decoder: in every window of
// LEVEL_WINDOW samples their peak levels lie within LEVEL_TOLERANCE_DB of each other, and the
// difference between them stays LEVEL_DIFFERENCE_DB below the window's energy, so that the
// same noise shifted by a sample never passes. Windows whose peaks are both below
// LEVEL_FLOOR (-60 dBFS) agree whatever they hold. Stretches of different lengths disagree;
// the last, shorter window counts as one. Pure.
inline constexpr std::size_t LEVEL_WINDOW = 2205; // 0.1 s at SR
inline constexpr double LEVEL_TOLERANCE_DB = 0.5;
inline constexpr double LEVEL_DIFFERENCE_DB = 10.0;
inline constexpr float LEVEL_FLOOR = 1e-3f;
bool levels_agree(std::span<const float> a, std::span<const float> b);

// The peak level of the samples in dB relative to full scale; -inf for silence.
double peak_db(std::span<const float> samples);

} // namespace silences
