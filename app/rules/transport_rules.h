#pragma once

#include <optional>

namespace silences {

// The period of the display tick while the audio plays, in milliseconds.
inline constexpr int kTickMs = 50;

// How far before a range's start and after its end "Écouter la plage" plays, in seconds.
inline constexpr double kListenMargin = 2.0;
// The same for a proposal made current.
inline constexpr double kProposalListenMargin = 1.0;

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

// Whether the view pages to pos: pos lies inside the view and at or past 95 % of its span.
bool should_page(double pos, double view_start, double view_end);

// The stretch that "Écouter la plage" plays for the range start..end: from `margin` before its
// start to `margin` after its end, held within 0..duration.
struct ListenSpan {
  double from = 0.0;
  double until = 0.0;
};
ListenSpan listen_span(double start, double end, double duration, double margin = kListenMargin);

// Milliseconds from the tick at pos to the next one: the period, or less so that a playback
// that ends at `until` is stopped there rather than up to a period later; never negative.
int next_tick_ms(double pos, std::optional<double> until);

} // namespace silences
