#include "app/portaudio_output.h"
#include "temp_dir.h"

#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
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
  std::string failure = kNoAnswer;
  for (int i = 0; i < 200 && failure == kNoAnswer; ++i) {
    QThread::msleep(20);
    failure = start_failure(output, buffer_);
  }
  EXPECT_EQ(failure, "");
  char bytes[4096];
  ssize_t got = 0;
  for (int i = 0; i < 200 && got <= 0; ++i) {
    QThread::msleep(10);
    got = read(reader, bytes, sizeof bytes);
  }
  EXPECT_GT(got, 0) << "the device receives the samples";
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
  for (int i = 0; i < 200 && !(std::filesystem::exists(out) && std::filesystem::file_size(out));
       ++i) {
    QThread::msleep(10);
  }
  output.stop();
  EXPECT_GT(std::filesystem::file_size(out), 0u);
}

} // namespace
} // namespace silences
