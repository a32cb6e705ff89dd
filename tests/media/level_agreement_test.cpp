#include "media/level_agreement.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace silences {
namespace {

std::vector<float> noise(std::size_t count, float level, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> sample(-level, level);
  std::vector<float> samples(count);
  for (float& s : samples) {
    s = sample(random);
  }
  return samples;
}

std::vector<float> mixed(const std::vector<float>& a, const std::vector<float>& b, float gain) {
  std::vector<float> sum(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    sum[i] = a[i] + gain * b[i];
  }
  return sum;
}

TEST(LevelAgreement, PassesNoiseBandsDrawnAfreshAndNothingElse) {
  const std::size_t n = 2 * LEVEL_WINDOW + 100; // two windows and a short one
  const std::vector<float> sound = noise(n, 0.5f, 1);
  const std::vector<float> other = noise(n, 0.5f, 2);
  std::vector<float> shifted(sound.begin() + 1, sound.end());
  shifted.push_back(0.0f);
  std::vector<float> louder = sound;
  for (float& s : louder) {
    s *= 1.07f; // +0.59 dB
  }
  std::vector<float> late_jump = sound;
  late_jump[n - 10] = 0.9f; // in the short last window
  const std::vector<float> quiet = noise(n, 5e-4f, 3);
  const struct {
    const char* name;
    std::vector<float> b;
    bool agree;
  } cases[] = {
      {"the same samples", sound, true},
      {"a little noise of its own, 30 dB down", mixed(sound, other, 0.03f), true},
      {"0.59 dB louder", louder, false},
      {"the same noise a sample later", shifted, false},
      {"other noise of the same level", other, false},
      {"a peak in the last, short window", late_jump, false},
      {"silence against sound", std::vector<float>(n, 0.0f), false},
      {"a shorter stretch", std::vector<float>(sound.begin(), sound.end() - 1), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(levels_agree(sound, c.b), c.agree) << c.name;
  }
  EXPECT_TRUE(levels_agree(quiet, noise(n, 5e-4f, 4))) << "both below the floor";
  EXPECT_TRUE(levels_agree({}, {}));
}

// The windows are the index's blocks: a stretch that starts 10 samples before a block's end
// has a first window of its own of 10 samples, where a louder start stands out; in a whole
// block, the start is quieter than the block's peak.
TEST(LevelAgreement, WindowsAreTheBlocksOfTheRecording) {
  std::vector<float> sound = noise(3 * LEVEL_WINDOW, 0.5f, 1);
  std::vector<float> louder_start = sound;
  for (std::size_t i = 0; i < 10; ++i) {
    sound[i] *= 0.5f;
    louder_start[i] = sound[i] * 1.07f; // +0.59 dB
  }
  EXPECT_TRUE(levels_agree(sound, louder_start, 0)) << "within a block of 256";
  EXPECT_FALSE(levels_agree(sound, louder_start, LEVEL_WINDOW - 10)) << "a block of its own";
  EXPECT_FALSE(levels_agree(sound, louder_start, 5 * LEVEL_WINDOW - 10));
}

TEST(LevelAgreement, PeakLevelInDecibels) {
  EXPECT_DOUBLE_EQ(peak_db(std::vector<float>{0.25f, -1.0f}), 0.0);
  EXPECT_NEAR(peak_db(std::vector<float>{0.1f}), -20.0, 1e-6);
  EXPECT_EQ(peak_db(std::vector<float>{0.0f, 0.0f}), -INFINITY);
}

} // namespace
} // namespace silences
