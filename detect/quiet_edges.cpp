#include "detect/quiet_edges.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace silences {
namespace {

// The shortest range an edge move may leave, the shortest that "Ajouter" accepts.
constexpr double kShortestSpan = 0.001;

} // namespace

double quiet_edge(std::span<const float> samples, int rate, double at, EdgeSide side) {
  const auto count = static_cast<std::ptrdiff_t>(samples.size());
  if (count == 0 || rate <= 0 || !(at >= 0)) {
    return at;
  }
  const auto window = std::max<std::ptrdiff_t>(1, std::lround(kQuietWindow * rate));
  const auto reach = std::lround(kQuietReach * rate);
  const std::ptrdiff_t put = std::min<std::ptrdiff_t>(std::lround(at * rate), count);
  const std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, put - reach);
  const std::ptrdiff_t last = std::min(count, put + reach);

  // Sums of squares over the stretch that the windows of [first, last] read.
  const std::ptrdiff_t low = std::max<std::ptrdiff_t>(0, first - window / 2);
  const std::ptrdiff_t high = std::min(count, last - window / 2 + window);
  std::vector<double> sums(static_cast<std::size_t>(high - low + 1), 0.0);
  for (std::ptrdiff_t i = low; i < high; ++i) {
    const double s = samples[static_cast<std::size_t>(i)];
    sums[static_cast<std::size_t>(i - low + 1)] = sums[static_cast<std::size_t>(i - low)] + s * s;
  }
  const auto level = [&](std::ptrdiff_t centre) {
    const std::ptrdiff_t begin = std::clamp(centre - window / 2, low, high);
    const std::ptrdiff_t end = std::clamp(centre - window / 2 + window, low, high);
    if (end <= begin) {
      return 0.0;
    }
    return (sums[static_cast<std::size_t>(end - low)] -
            sums[static_cast<std::size_t>(begin - low)]) /
           static_cast<double>(end - begin);
  };

  // A walk from the edge, one way, stops at a sound clearly louder than the edge: beyond it lies
  // another sound (a word), never to be taken into the range or left out of it.
  const double put_level = level(put);
  const double gain = std::pow(10.0, kQuietGainDb / 10.0);
  const auto quietest_towards = [&](int step) {
    std::ptrdiff_t best = put;
    double best_level = put_level;
    for (std::ptrdiff_t point = put + step; point >= first && point <= last; point += step) {
      const double l = level(point);
      if (l > put_level * gain) {
        break;
      }
      if (l < best_level) { // the nearer point wins a tie
        best = point;
        best_level = l;
      }
    }
    return best_level * gain <= put_level && best != put ? std::optional(best) : std::nullopt;
  };
  // An edge put on a sound goes out of it first, so that the range takes the sound whole; it
  // goes into the range only when the sound lies outside (the tail of a word before a start).
  const int out = side == EdgeSide::Start ? -1 : 1;
  std::optional<std::ptrdiff_t> landed = quietest_towards(out);
  if (!landed) {
    landed = quietest_towards(-out);
  }
  return landed ? static_cast<double>(*landed) / rate : at;
}

std::pair<double, double> quiet_range(std::span<const float> samples, int rate, double start,
                                      double end) {
  const double moved_start = quiet_edge(samples, rate, start, EdgeSide::Start);
  const double moved_end = quiet_edge(samples, rate, end, EdgeSide::End);
  if (moved_end - moved_start < kShortestSpan) {
    return {start, end};
  }
  return {moved_start, moved_end};
}

} // namespace silences
