#include "app/playback/portaudio_output.h"
#include "app_test_support.h"
#include "media/seekable_room_tone_fill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

namespace silences {
namespace {

// The default ALSA device of this test's HOME writes what it plays to a file (see the test's
// CMakeLists.txt), so the samples that reach the device can be read back. One test, since the
// tests of one program run side by side and there is one such file.
TEST(PortAudioOutput, PlaysTheBufferFromTheFirstIndexToTheDeviceAndNothingElse) {
  const std::filesystem::path out = std::filesystem::path(SILENCES_ALSA_HOME) / "OUT";
#ifndef _WIN32
  // (Under Wine, HOME reaches ALSA on the Linux side only: the Windows program does not see it.)
  const char* home = std::getenv("HOME");
  ASSERT_TRUE(home != nullptr && std::filesystem::path(home) == SILENCES_ALSA_HOME)
      << "run through ctest, which sets HOME to the folder of the file device";
#endif
  std::filesystem::remove(out);

  // A stop with nothing playing, and a start with nothing left to play, are harmless: neither
  // throws, and no sample reaches the device.
  {
    PortAudioOutput output;
    EXPECT_NO_THROW(output.stop());
    auto nothing_left = std::make_shared<const SampleBuffer>(std::vector<float>(10, 0.1f));
    EXPECT_NO_THROW(output.start(nothing_left, 10));
    EXPECT_NO_THROW(output.stop());
    EXPECT_TRUE(test::sounding(test::floats_of(out)).empty());
  }
  std::filesystem::remove(out);

  constexpr std::size_t kCount = SR / 2;
  constexpr std::size_t kFirst = 1000;
  std::vector<float> samples(kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    samples[i] = 0.5f + 0.4f * static_cast<float>(i) / kCount; // never 0, all distinct
  }
  auto buffer = std::make_shared<const SampleBuffer>(samples);
  std::weak_ptr<const SampleBuffer> watch = buffer;

  PortAudioOutput output;
  output.start(buffer, kFirst);
  buffer.reset();
  EXPECT_FALSE(watch.expired()); // the stream keeps the samples it reads alive

  // The device may be primed with silence, and a late callback on a busy machine gives an
  // underrun that the device fills with silence too; since no sample is 0, the played samples
  // are what remains without the zeros: exactly the buffer from the first index on.
  const std::vector<float> wanted(samples.begin() + kFirst, samples.end());
  std::vector<float> played;
  test::wait_until([&] {
    played = test::sounding(test::floats_of(out));
    return played.size() >= wanted.size();
  });
  output.stop();
  EXPECT_TRUE(watch.expired());
#ifdef _WIN32
  // Windows mixes every stream into the device's own format (under Wine: 16-bit stereo at the
  // device's rate), so the samples arrive converted: that they arrive is what can be checked.
  EXPECT_GE(played.size(), wanted.size() / 2);
#else
  EXPECT_EQ(test::sounding(test::floats_of(out)), wanted);
#endif

  // A range filled with a room tone (white noise, given before the playback), then the same
  // range muted once the fill is taken back: the fill goes in place of the gain.
  RoomTone white;
  white.rate = SR;
  white.channels = 1;
  white.magnitude.push_back(std::vector<float>(1025, 2.0f));
  const std::shared_ptr<const RoomTone> tone = std::make_shared<const RoomTone>(white);
  const std::vector<FrameSpan> range{{3000, 6000}};
  const auto play = [&](const std::function<void(std::vector<float>&)>& change) {
    std::filesystem::remove(out);
    output.start(std::make_shared<const SampleBuffer>(samples), kFirst);
    std::vector<float> expected = samples;
    change(expected);
    expected = test::sounding({expected.begin() + kFirst, expected.end()});
    test::wait_until(
        [&] { return test::sounding(test::floats_of(out)).size() >= expected.size(); });
    output.stop();
#ifdef _WIN32
    EXPECT_GE(test::sounding(test::floats_of(out)).size(), expected.size() / 2);
#else
    EXPECT_EQ(test::sounding(test::floats_of(out)), expected);
#endif
  };
  output.set_muted_spans(std::make_shared<const MuteGain>(range, SR));
  output.set_filled_spans(std::make_shared<SeekableRoomToneFill>(range, tone, 5));
  play([&](std::vector<float>& x) { SeekableRoomToneFill(range, tone, 5).apply(x, 0); });
  output.set_filled_spans(nullptr);
  play([&](std::vector<float>& x) { MuteGain(range, SR).apply(x, 1, 0); });
}

} // namespace
} // namespace silences
