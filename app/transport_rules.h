#pragma once

#include <cstddef>
#include <optional>

namespace silences {

// Offsets at or below this count as "no playback position" (a tolerance, not exactly 0).
inline constexpr double kPositionEpsilon = 1e-9;

// The playback position: while playing the live position capped at the duration; while not
// playing the stored offset when it is above the tolerance, else no value.
std::optional<double> play_position(bool playing, double play_offset, double play_start_time,
                                    double now, double duration);

// Where a playback starts: an offset at or past the end goes back to 0, and an offset of 0
// becomes the marker's time when a marker is set.
double resume_offset(double play_offset, double duration, std::optional<double> marker);

// The offset stored by a pause: the offset plus the time played, never past the end.
double paused_offset(double play_offset, double elapsed, double duration);

// The first sample to play for an offset in seconds, truncated toward zero.
std::size_t first_sample_index(double offset);

// Whether the view pages to pos: pos lies inside the view and at or past 95 % of its span.
bool should_page(double pos, double view_start, double view_end);

} // namespace silences
