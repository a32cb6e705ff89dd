#include "detect/quiet_edges.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace silences {
namespace {

constexpr int kRate = 22050;

// A recording of `seconds` made of stretches, each a tone of one amplitude from its start on.
struct Stretch {
  double from = 0;
  double amplitude = 0;
};

std::vector<float> recording(double seconds, const std::vector<Stretch>& stretches) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double amplitude = 0;
    for (const Stretch& stretch : stretches) {
      if (t >= stretch.from) {
        amplitude = stretch.amplitude;
      }
    }
    samples[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 440 * t));
  }
  return samples;
}

struct EdgeCase {
  std::string name;
  std::vector<Stretch> sound;
  double put = 0;
  EdgeSide side = EdgeSide::Start;
  double lowest = 0; // the edge lands within [lowest, highest]
  double highest = 0;
};

TEST(QuietEdges, AnEdgeLandsOnTheQuietestPointNearbyOrStaysWhereItWasPut) {
  const double room = 0.004;
  const std::vector<EdgeCase> cases = {
      {"steady sound", {{0, 0.3}}, 0.5, EdgeSide::Start, 0.5, 0.5},
      {"silence", {}, 0.5, EdgeSide::End, 0.5, 0.5},
      {"room tone, click 10 ms after the pointer",
       {{0, room}, {0.510, 0.8}, {0.513, room}},
       0.5,
       EdgeSide::End,
       0.5,
       0.5},
      {"click under the pointer, room tone 10 ms before it",
       {{0, room}, {0.495, 0.8}, {0.503, room}},
       0.5,
       EdgeSide::Start,
       0.480,
       0.4925},
      {"start put inside a cough: back to the room before it",
       {{0, room}, {0.5, 0.5}},
       0.508,
       EdgeSide::Start,
       0.488,
       0.4975},
      {"end put on the cough's last loud ms: on to the room after it",
       {{0, 0.5}, {0.5, room}},
       0.497,
       EdgeSide::End,
       0.5025,
       0.517},
      {"start put on a soft sound, a word before it, silence beyond the word",
       {{0, 0}, {0.485, 0.6}, {0.492, 0.1}},
       0.5,
       EdgeSide::Start,
       0.5,
       0.5},
      {"end put on a soft sound, a word after it, silence beyond the word",
       {{0, 0.1}, {0.508, 0.6}, {0.515, 0}},
       0.5,
       EdgeSide::End,
       0.5,
       0.5},
      {"start at the very beginning", {{0, 0.3}, {0.01, room}}, 0.0, EdgeSide::Start, 0.0, 0.02},
      {"end at the very end", {{0, room}, {0.99, 0.5}}, 1.0, EdgeSide::End, 0.98, 1.0},
  };
  for (const EdgeCase& c : cases) {
    const std::vector<float> samples = recording(1.0, c.sound);
    const double landed = quiet_edge(samples, kRate, c.put, c.side);
    EXPECT_GE(landed, c.lowest - 1e-9) << c.name;
    EXPECT_LE(landed, c.highest + 1e-9) << c.name;
  }
}

TEST(QuietEdges, ARangeKeepsItsEdgesWhenMovingThemWouldLeaveLessThanAMillisecond) {
  // Both edges put in the tail of a word: each would land on the first silent point after it.
  const std::vector<float> samples = recording(1.0, {{0, 0.6}, {0.5, 0}});
  const auto [start, end] = quiet_range(samples, kRate, 0.497, 0.4975);
  EXPECT_DOUBLE_EQ(start, 0.497);
  EXPECT_DOUBLE_EQ(end, 0.4975);

  const std::vector<float> cough = recording(1.0, {{0, 0.004}, {0.4, 0.5}, {0.6, 0.004}});
  const auto [cough_start, cough_end] = quiet_range(cough, kRate, 0.405, 0.595);
  EXPECT_LT(cough_start, 0.4);
  EXPECT_GT(cough_end, 0.6);
}

} // namespace
} // namespace silences
