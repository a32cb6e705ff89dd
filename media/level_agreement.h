#pragma once

#include "media/block_index.h"

#include <cstddef>
#include <span>

namespace silences {

// Whether two decodes of one stretch agree as two decodes of an AAC recording do, whose
// noise-substituted bands are drawn afresh by each decoder: in every window of
// LEVEL_WINDOW samples, the finest block the waveform's index keeps, their peak levels lie
// within LEVEL_TOLERANCE_DB of each other, and the difference between them stays
// LEVEL_DIFFERENCE_DB below the window's energy, so that the same noise shifted by a sample
// never passes. The windows are the index's blocks: `first` is the position of the stretches'
// first sample in the recording, and the stretches' first and last windows may be parts of
// blocks. Windows whose peaks are both below LEVEL_FLOOR (-60 dBFS) agree whatever they hold.
// Stretches of different lengths disagree. Pure.
inline constexpr std::size_t LEVEL_WINDOW = BlockIndex::kSmallBlock;
inline constexpr double LEVEL_TOLERANCE_DB = 0.5;
inline constexpr double LEVEL_DIFFERENCE_DB = 10.0;
inline constexpr float LEVEL_FLOOR = 1e-3f;
bool levels_agree(std::span<const float> a, std::span<const float> b, std::size_t first = 0);

// The peak level of the samples in dB relative to full scale; -inf for silence.
double peak_db(std::span<const float> samples);

} // namespace silences
