#include "app/portaudio_output.h"

#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace silences {
namespace {

std::vector<float> floats_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<float> values(bytes.size() / sizeof(float));
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
  return values;
}

// The default ALSA device of this test's HOME writes what it plays to a file (see the test's
// CMakeLists.txt), so the samples that reach the device can be read back.
TEST(PortAudioOutput, PlaysTheBufferFromTheFirstIndexToTheDevice) {
  const char* home = std::getenv("HOME");
  const std::filesystem::path out = std::filesystem::path(home ? home : "") / "OUT";
  ASSERT_TRUE(std::filesystem::exists(out.parent_path() / ".asoundrc"))
      << "run through ctest, which sets HOME to the folder of the file device";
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

  const std::size_t wanted = kCount - kFirst;
  for (int i = 0; i < 300 && floats_of(out).size() < wanted + 64; ++i) {
    QThread::msleep(20);
  }
  output.stop();
  EXPECT_TRUE(watch.expired());

  // The device may be primed with silence; the samples follow, from the first index on.
  const std::vector<float> played = floats_of(out);
  auto begin = std::find_if(played.begin(), played.end(), [](float v) { return v != 0.0f; });
  ASSERT_GE(static_cast<std::size_t>(played.end() - begin), wanted);
  EXPECT_TRUE(std::equal(samples.begin() + kFirst, samples.end(), begin));
  EXPECT_TRUE(std::all_of(begin + static_cast<std::ptrdiff_t>(wanted), played.end(),
                          [](float v) { return v == 0.0f; }));
}

TEST(PortAudioOutput, StopWithNothingPlayingAndAnEmptyRemainder) {
  PortAudioOutput output;
  output.stop();
  auto buffer = std::make_shared<const SampleBuffer>(std::vector<float>(10, 0.1f));
  output.start(buffer, 10); // nothing left to play
  output.stop();
}

} // namespace
} // namespace silences
