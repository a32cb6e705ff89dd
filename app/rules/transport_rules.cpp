#include "app/rules/transport_rules.h"

#include <algorithm>
#include <cmath>

namespace silences {

std::optional<double> play_position(bool playing, double play_offset, double play_start_time,
                                    double now, double duration) {
  if (playing) {
    return std::min(play_offset + (now - play_start_time), duration);
  }
  if (play_offset > kPositionEpsilon) {
    return play_offset;
  }
  return std::nullopt;
}

double resume_offset(double play_offset, double duration, std::optional<double> marker) {
  double offset = play_offset >= duration ? 0.0 : play_offset;
  if (offset < kPositionEpsilon && marker) {
    offset = *marker;
  }
  return offset;
}

double paused_offset(double play_offset, double elapsed, double duration) {
  return std::min(play_offset + elapsed, duration);
}

bool should_page(double pos, double view_start, double view_end) {
  const double span = view_end - view_start;
  return view_start <= pos && pos <= view_end && pos >= view_start + 0.95 * span;
}

ListenSpan listen_span(double start, double end, double duration, double margin) {
  const double last = std::max(duration, 0.0);
  return {std::clamp(start - margin, 0.0, last), std::clamp(end + margin, 0.0, last)};
}

int next_tick_ms(double pos, std::optional<double> until) {
  if (!until) {
    return kTickMs;
  }
  // Rounded up: a tick that comes a fraction early would find the end not yet reached and
  // play one period more.
  const double left_ms = std::ceil((*until - pos) * 1000.0);
  return static_cast<int>(std::clamp(left_ms, 0.0, 1.0 * kTickMs));
}

} // namespace silences
