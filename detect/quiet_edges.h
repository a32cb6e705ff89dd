#pragma once

#include <span>
#include <utility>

namespace silences {

// An edge of a range put by hand or by the scan lands better at the quietest point close by:
// a cut there makes no click and leaves no piece of the sound it was meant to take.
// The short-term level of a point is the mean square of the kQuietWindow of samples centred on
// it. An edge moves to the quietest point within kQuietReach of where it was put when that point
// is at least kQuietGainDb quieter than the point where it was put; on a steady sound, or in
// silence, nothing moves. The search never crosses a sound kQuietGainDb louder than the edge,
// so a quiet gap beyond a word never pulls the edge into the word. An edge put on a sound goes
// out of the range (a start earlier, an end later) when it gets quieter that way, so that the
// range takes the sound whole, and into the range otherwise.
inline constexpr double kQuietWindow = 0.005;
inline constexpr double kQuietReach = 0.020;
inline constexpr double kQuietGainDb = 6.0;

enum class EdgeSide { Start, End };

// Where the edge put at `at` (seconds) lands, in `samples` (mono, `rate` per second).
double quiet_edge(std::span<const float> samples, int rate, double at, EdgeSide side);

// Both edges of start..end moved to their quiet points; the range as it was put when the
// moved one would span less than a millisecond.
std::pair<double, double> quiet_range(std::span<const float> samples, int rate, double start,
                                      double end);

} // namespace silences
