#include "media/duration_probe.h"
#include "media/sample_muting.h"
#include "media/wav_header.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace silences {
namespace {

using Spans = std::vector<FrameSpan>;

TEST(FrameOfTime, BothEndsOfARangeAreIncludedToTheFrame) {
  const struct {
    double t;
    int rate;
    std::uint64_t first;               // first frame at or after t
    std::optional<std::uint64_t> last; // last frame at or before t
  } cases[] = {
      {0.0, 44100, 0, 0},
      {-2.5, 44100, 0, std::nullopt},
      {1.0, 44100, 44100, 44100},        // a frame exactly on the time belongs to both ends
      {1.0 + 1e-9, 44100, 44101, 44100}, // just after a frame
      {1.0 - 1e-9, 44100, 44100, 44099}, // just before a frame
      {0.001, 48000, 48, 48},            // 48 / 48000 is exactly what 0.001 reads as
      {1.1179999999999999, 44100, 49304, 49303},
      {3600.0, 22050, 79380000, 79380000},
      {1e300, 44100, 140737488355328, 140737488355328}, // held far beyond any recording
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_frame_at_or_after(c.t, c.rate), c.first) << c.t;
    EXPECT_EQ(last_frame_at_or_before(c.t, c.rate), c.last) << c.t;
    // The definition itself: frame i lies at i / rate.
    const double first_time = double(first_frame_at_or_after(c.t, c.rate)) / c.rate;
    if (c.t > 0.0 && c.t < 1e6) {
      EXPECT_GE(first_time, c.t);
      EXPECT_LT(double(c.first - 1) / c.rate, c.t);
    }
  }
}

TEST(MutedFrames, UnionOfTheRangesInAnyOrderReversedOnesCoverNothing) {
  const struct {
    std::vector<Region> ranges;
    Spans spans;
  } cases[] = {
      {{}, {}},
      {{{1.0, 2.0}}, {{10, 20}}},
      {{{0.05, 0.05}}, {}},                             // between two frames: none inside
      {{{0.1, 0.1}}, {{1, 1}}},                         // a zero-length range on a frame
      {{{5.0, 6.0}, {1.0, 2.0}}, {{10, 20}, {50, 60}}}, // file order is not time order
      {{{1.0, 3.0}, {2.0, 4.0}}, {{10, 40}}},           // overlapping
      {{{1.0, 2.0}, {2.1, 3.0}}, {{10, 30}}},           // touching frames join
      {{{1.0, 5.0}, {2.0, 3.0}}, {{10, 50}}},           // one inside another
      {{{3.0, 1.0}}, {}},                               // end before start
      {{{3.0, 1.0}, {4.0, 4.5}}, {{40, 45}}},
      {{{-1.0, 0.25}}, {{0, 2}}}, // before the start of the recording
  };
  for (const auto& c : cases) {
    EXPECT_EQ(muted_frames(c.ranges, 10), c.spans) << c.ranges.size();
  }
}

// A stream of frames of `channels` 16-bit samples, each sample holding its frame number + 1.
std::vector<char> numbered_frames(std::size_t frames, std::size_t channels) {
  std::vector<char> bytes(frames * channels * 2);
  for (std::size_t i = 0; i < frames * channels; ++i) {
    const auto value = static_cast<std::uint16_t>(i / channels + 1);
    std::memcpy(bytes.data() + 2 * i, &value, 2);
  }
  return bytes;
}

// The frame numbers + 1 left in each frame, 0 where it was muted; -1 for a torn frame.
std::vector<int> frames_left(const std::vector<char>& bytes, std::size_t channels) {
  std::vector<int> frames;
  for (std::size_t at = 0; at < bytes.size(); at += 2 * channels) {
    std::uint16_t first = 0;
    std::memcpy(&first, bytes.data() + at, 2);
    for (std::size_t c = 1; c < channels; ++c) {
      std::uint16_t other = 0;
      std::memcpy(&other, bytes.data() + at + 2 * c, 2);
      if (other != first) {
        first = 0xFFFF;
      }
    }
    frames.push_back(first == 0xFFFF ? -1 : first);
  }
  return frames;
}

TEST(FrameMuter, ZeroesExactlyTheMutedFramesWhereverTheBlocksEnd) {
  const Spans spans{{0, 0}, {3, 5}, {9, 9}, {12, 20}};
  const std::vector<int> expected{0, 2, 3, 0, 0, 0, 7, 8, 9, 0, 11, 12, 0, 0};
  for (const std::size_t block : {1u, 3u, 5u, 6u, 7u, 1000u}) {
    std::vector<char> bytes = numbered_frames(14, 3);
    FrameMuter muter(spans, 6);
    for (std::size_t at = 0; at < bytes.size(); at += block) {
      muter.mute(std::span(bytes).subspan(at, std::min(block, bytes.size() - at)));
    }
    EXPECT_EQ(frames_left(bytes, 3), expected) << "blocks of " << block;
    EXPECT_EQ(muter.frames_seen(), 14u);
  }
}

// The WAV header ffmpeg writes to a pipe: sizes unknown, a LIST chunk before the data.
std::string wav_header(std::uint16_t channels, std::uint32_t rate, bool with_list = true) {
  const auto le = [](std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
      out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
  };
  std::string header = "RIFF" + le(0xFFFFFFFF, 4) + "WAVE";
  header += "fmt " + le(16, 4) + le(3, 2) + le(channels, 2) + le(rate, 4) +
            le(rate * channels * 4, 4) + le(channels * 4, 2) + le(32, 2);
  if (with_list) {
    header += "LIST" + le(5, 4) + "INFOx" + '\0'; // odd size, padded
  }
  return header + "data" + le(0xFFFFFFFF, 4);
}

TEST(WavHeader, ReadsTheLayoutAndWaitsForTheRest) {
  const std::string header = wav_header(2, 44100);
  for (std::size_t cut = 0; cut < header.size(); ++cut) {
    EXPECT_EQ(read_wav_header(std::span(header.data(), cut)), std::nullopt) << cut;
  }
  const std::optional<WavLayout> layout = read_wav_header(header);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->channels, 2);
  EXPECT_EQ(layout->sample_rate, 44100);
  EXPECT_EQ(layout->frame_bytes, 8u);
  EXPECT_EQ(layout->header_bytes, header.size());
}

TEST(WavHeader, RefusesWhatIsNotAWavHeader) {
  const std::string good = wav_header(1, 8000, false);
  const std::string bad[] = {
      "ID3\x04" + good.substr(4),           // an MP3, not a WAV
      good.substr(0, 12) + good.substr(36), // data before the format
      good.substr(0, 12) + "junk" + std::string("\x00\x00\x20\x00", 4) + good.substr(12), // 2 MiB
      good.substr(0, 16) + std::string("\x08\x00\x00\x00", 4) + good.substr(20),          // short
  };
  for (const std::string& bytes : bad) {
    EXPECT_THROW(read_wav_header(bytes), std::runtime_error);
  }
}

TEST(WavStreamMuter, PassesTheHeaderAndMutesAtTheStreamsOwnRate) {
  const std::string header = wav_header(1, 10);
  std::vector<char> stream(header.begin(), header.end());
  std::vector<char> samples(40 * 4, '\x7F'); // 40 float frames at 10 Hz: 4 s
  stream.insert(stream.end(), samples.begin(), samples.end());
  const std::vector<char> original = stream;

  // The header split across blocks, the samples starting inside one.
  WavStreamMuter muter({{1.0, 1.2}, {3.5, 3.0}});
  for (std::size_t at = 0; at < stream.size(); at += 7) {
    muter.mute(std::span(stream).subspan(at, std::min<std::size_t>(7, stream.size() - at)));
  }
  ASSERT_TRUE(muter.layout());
  EXPECT_EQ(muter.frames_seen(), 40u);
  for (std::size_t i = 0; i < stream.size(); ++i) {
    const bool muted = i >= header.size() + 10 * 4 && i < header.size() + 13 * 4;
    EXPECT_EQ(stream[i], muted ? '\0' : original[i]) << i;
  }
}

TEST(ProgressReport, LastOutTimeInSeconds) {
  const struct {
    std::string report;
    std::optional<double> seconds;
  } cases[] = {
      {"", std::nullopt},
      {"out_time_us=N/A\nprogress=continue\n", std::nullopt},
      {"out_time_us=1065\nprogress=continue\nout_time_us=600007596\nprogress=end\n", 600.007596},
      {"total_size=10\r\nout_time_us=2500000\r\n", 2.5},
      {"xout_time_us=7\n", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(last_out_time(c.report), c.seconds) << c.report;
  }
}

} // namespace
} // namespace silences
