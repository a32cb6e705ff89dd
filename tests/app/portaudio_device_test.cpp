#include "app/gui.h"
#include "app/playback/portaudio_output.h"
#include "app_test_support.h"
#include "media/sample_muting.h"
#include "ranges/time_text.h"
#include "temp_dir.h"

#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace silences {
namespace {

using namespace std::chrono_literals;

// Each case runs in its own process under ctest, with ALSA's configuration in a HOME of its
// own that the case writes before PortAudio first reads it.
class SoundDevice : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(setenv("HOME", home_.path().c_str(), 1), 0);
    buffer_ = std::make_shared<const SampleBuffer>(std::vector<float>(SR, 0.5f));
  }

  void use_device(const std::string& definition) const {
    test::write_file(home_.path() / ".asoundrc", definition);
  }

  // A device that writes what it plays to `file`.
  std::string file_device(const std::filesystem::path& file) const {
    return "pcm.!default { type file; slave.pcm \"null\"; file \"" + file.string() +
           "\"; format \"raw\" }\n";
  }

  // The message of the start's failure; empty when it started.
  static std::string start_failure(PortAudioOutput& output,
                                   const std::shared_ptr<const SampleBuffer>& buffer) {
    try {
      output.start(buffer, 0);
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return {};
  }

  // What the process writes to its standard error while `step` runs.
  std::string standard_error_of(const std::function<void()>& step) const {
    const std::filesystem::path file = home_.path() / "stderr";
    std::fflush(stderr);
    const int saved = dup(2);
    const int into = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(into, 2);
    close(into);
    step();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return test::read_file(file);
  }

  test::TempDir home_;
  std::shared_ptr<const SampleBuffer> buffer_;
};

const std::string kNoAnswer = "le périphérique de sortie audio ne répond pas";

TEST_F(SoundDevice, DeviceThatBlocksOnOpenNeverHoldsTheCaller) {
  // Opening a FIFO for writing blocks until a reader comes: so does the device.
  const std::filesystem::path fifo = home_.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  use_device(file_device(fifo));
  PortAudioOutput output(200ms);
  EXPECT_EQ(start_failure(output, buffer_), kNoAnswer);
  EXPECT_EQ(start_failure(output, buffer_), kNoAnswer); // still held: fails at once
  output.stop();

  // A reader lets the device open; the start given up on is not played, the next one plays.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  test::qt_app();
  std::string failure;
  EXPECT_TRUE(test::wait_until([&] {
    failure = start_failure(output, buffer_);
    return failure != kNoAnswer;
  }));
  EXPECT_EQ(failure, "");
  char bytes[4096];
  EXPECT_TRUE(test::wait_until([&] { return read(reader, bytes, sizeof bytes) > 0; }))
      << "the device receives the samples";
  output.stop();
  close(reader);
}

TEST_F(SoundDevice, DeviceAddedAfterAFailedStartIsFound) {
  use_device("pcm.!default { type hw; card 31 }\n");
  PortAudioOutput output;
  std::string failure;
  // The probe finds neither a sound card nor a JACK server, and says nothing about it.
  EXPECT_EQ(standard_error_of([&] { failure = start_failure(output, buffer_); }), "");
  EXPECT_NE(failure, "");

  const std::filesystem::path out = home_.path() / "OUT";
  use_device(file_device(out));
  EXPECT_EQ(start_failure(output, buffer_), "");
  test::qt_app();
  EXPECT_TRUE(test::wait_until([&] {
    return std::filesystem::exists(out) && std::filesystem::file_size(out) > 0;
  })) << "the device receives the samples";
  output.stop();
}

// The same samples in the same order; else where the two first part.
::testing::AssertionResult same_samples(const std::vector<float>& got,
                                        const std::vector<float>& wanted) {
  const auto [in_got, in_wanted] =
      std::mismatch(got.begin(), got.end(), wanted.begin(), wanted.end());
  if (in_got == got.end() && in_wanted == wanted.end()) {
    return ::testing::AssertionSuccess();
  }
  const auto at = in_got - got.begin();
  auto failure = ::testing::AssertionFailure();
  failure << got.size() << " samples instead of " << wanted.size() << ", first difference at "
          << at;
  if (in_got != got.end()) {
    failure << ": " << *in_got;
  }
  if (in_wanted != wanted.end()) {
    failure << " instead of " << *in_wanted;
  }
  return failure;
}

// A window whose act is a tone that is never 0, with the range 0:00:300 to 0:00:450, playing
// it whole on PortAudio into the file device, the preview on or off, until the device has
// received `wanted` samples that are not 0; returns what it received. The window's clock
// stands still, so only the end of the buffer ends the playback.
std::vector<float> play_tone_act(const std::filesystem::path& dir, const std::filesystem::path& out,
                                 const std::vector<float>& tone, bool preview, std::size_t wanted) {
  test::qt_app();
  std::filesystem::create_directory(dir);
  test::write_file(dir / "acte1.mp3", "");
  AppServices services;
  services.clock = [] { return 100.0; };
  const std::unique_ptr<App> app = test::open_window(dir, services, 1.0);
  app->_on_audio_loaded(std::make_shared<const SampleBuffer>(tone), double(tone.size()) / SR);
  test::add_range(*app, 0.3, 0.45);
  app->btn_stop->click();
  app->_marker_sec.reset();
  if (preview) {
    app->btn_preview->click();
  }
  app->btn_play->click();
  EXPECT_TRUE(test::wait_until([&] {
    return std::filesystem::exists(out) && test::sounding(test::floats_of(out)).size() >= wanted;
  }));
  app->btn_stop->click();
  return test::floats_of(out);
}

TEST_F(SoundDevice, MutedPreviewGivesTheDeviceTheCopysSamplesOverTheRange) {
  const std::filesystem::path out = home_.path() / "OUT";
  use_device(file_device(out));
  std::vector<float> tone(SR * 8 / 10);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    tone[i] = 0.3f + 0.2f * static_cast<float>(std::sin(2 * 3.14159265 * 440.0 * double(i) / SR));
  }
  // What the muted copy's code makes of the act at the playback rate.
  std::vector<float> muted = tone;
  const std::vector<Region> range{{parse_time("0:00:300"), parse_time("0:00:450")}};
  MuteGain(muted_frames(range, SR), SR).apply(muted, 1, 0);
  const std::uint64_t first = first_frame_at_or_after(0.3, SR);
  const std::uint64_t last = *last_frame_at_or_before(0.45, SR);
  ASSERT_EQ(std::count(muted.begin(), muted.end(), 0.0f), last - first + 1);

  // Every sample that reached the device is the copy's, in order, and none over the range.
  const std::vector<float> wanted = test::sounding(muted);
  EXPECT_TRUE(same_samples(
      test::sounding(play_tone_act(home_.path() / "on", out, tone, true, wanted.size())), wanted));
  std::filesystem::remove(out);
  EXPECT_TRUE(same_samples(
      test::sounding(play_tone_act(home_.path() / "off", out, tone, false, tone.size())), tone))
      << "with the preview off nothing is silent";
}

} // namespace
} // namespace silences
