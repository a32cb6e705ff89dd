#include "media/duration_probe.h"
#include "media/sample_muting.h"
#include "media/wav_header.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <numbers>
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

// The gain of every frame as its definition states it, spans searched one by one.
std::vector<double> gain_by_definition(const Spans& spans, std::uint64_t frames,
                                       std::uint64_t ramp) {
  std::vector<double> gains(frames);
  for (std::uint64_t i = 0; i < frames; ++i) {
    std::uint64_t distance = ramp;
    for (const FrameSpan& span : spans) {
      const std::uint64_t d = i < span.first ? span.first - i : i > span.last ? i - span.last : 0;
      distance = std::min(distance, d);
    }
    gains[i] =
        distance >= ramp ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * double(distance) / ramp);
  }
  return gains;
}

TEST(MuteGain, ZeroInsideRaisedCosineRampsOutsideAndTheSourceFartherAway) {
  constexpr int kRate = 44100;
  constexpr std::uint64_t kRamp = 132; // 3 ms at 44.1 kHz, rounded
  constexpr std::uint64_t kFrames = 4410;
  const struct {
    const char* what;
    Spans spans;
  } cases[] = {
      {"in the middle", {{2000, 2400}}},
      {"at the start", {{0, 300}}},
      {"one frame from the start", {{1, 300}}},
      {"at the end", {{4000, kFrames - 1}}},
      {"past the end", {{4400, 9000}}},
      {"one frame", {{2000, 2000}}},
      {"1 ms apart", {{1000, 1500}, {1545, 2000}}},
      {"5 ms apart", {{1000, 1500}, {1721, 2000}}},
      {"10 ms apart", {{1000, 1500}, {1942, 2400}}},
      {"everything", {{0, kFrames - 1}}},
  };
  std::vector<float> source(2 * kFrames); // stereo, every sample distinct and not 0
  for (std::size_t i = 0; i < source.size(); ++i) {
    source[i] = (i % 2 ? -0.25f : 0.5f) + 1e-4f * float(i % 997);
  }
  for (const auto& c : cases) {
    const MuteGain gain(c.spans, kRate);
    ASSERT_EQ(gain.ramp_frames(), kRamp);
    const std::vector<double> wanted = gain_by_definition(c.spans, kFrames, kRamp);
    // Whole, and in blocks that cut spans and ramps anywhere.
    for (const std::size_t block : {std::size_t{kFrames}, std::size_t{1}, std::size_t{97}}) {
      std::vector<float> samples = source;
      for (std::size_t at = 0; at < kFrames; at += block) {
        const std::size_t n = std::min(block, kFrames - at);
        gain.apply(std::span(samples).subspan(2 * at, 2 * n), 2, at);
      }
      for (std::size_t i = 0; i < samples.size(); ++i) {
        const double g = wanted[i / 2];
        if (g == 0.0) {
          ASSERT_EQ(samples[i], 0.0f) << c.what << ", sample " << i;
          ASSERT_FALSE(std::signbit(samples[i])) << c.what << ", sample " << i;
        } else if (g == 1.0) {
          ASSERT_EQ(samples[i], source[i]) << c.what << ", sample " << i;
        } else {
          ASSERT_NEAR(samples[i], source[i] * g, 1e-7) << c.what << ", sample " << i;
        }
      }
    }
  }
}

TEST(MuteGain, RampsAreSymmetricAndMonotonic) {
  const MuteGain gain({{1000, 1000}}, 22050);
  ASSERT_EQ(gain.ramp_frames(), 66u); // 3 ms at the playback rate, rounded
  std::vector<float> ones(2001, 1.0f);
  gain.apply(ones, 1, 0);
  for (std::size_t d = 1; d <= 66; ++d) {
    EXPECT_EQ(ones[1000 - d], ones[1000 + d]) << d;
    EXPECT_GT(ones[1000 + d], ones[1000 + d - 1]) << d;
  }
  EXPECT_EQ(ones[1000 + 66], 1.0f);
  EXPECT_NEAR(ones[1000 + 33], 0.5f, 1e-7); // half way down at half the ramp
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

// Feeds a stream to the muter in blocks of `block` bytes as the pipe between the two ffmpegs
// does: the bytes that a call hands back come again at the start of the next block.
void feed(WavStreamMuter& muter, std::vector<char>& stream, std::size_t block) {
  std::size_t done = 0;
  std::size_t arrived = 0;
  while (arrived < stream.size()) {
    arrived = std::min(stream.size(), arrived + block);
    done += muter.mute(std::span(stream).subspan(done, arrived - done));
  }
}

std::vector<char> bytes_of(const std::vector<float>& samples) {
  std::vector<char> bytes(samples.size() * sizeof(float));
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

TEST(WavStreamMuter, PassesTheHeaderAndMutesAtTheStreamsOwnRate) {
  const std::string header = wav_header(1, 10);
  std::vector<char> stream(header.begin(), header.end());
  std::vector<char> samples(40 * 4, '\x7F'); // 40 float frames at 10 Hz: 4 s, too slow to ramp
  stream.insert(stream.end(), samples.begin(), samples.end());
  const std::vector<char> original = stream;

  // The header split across blocks, the samples starting inside one.
  WavStreamMuter muter({{1.0, 1.2}, {3.5, 3.0}});
  feed(muter, stream, 7);
  ASSERT_TRUE(muter.layout());
  EXPECT_EQ(muter.frames_seen(), 40u);
  for (std::size_t i = 0; i < stream.size(); ++i) {
    const bool muted = i >= header.size() + 10 * 4 && i < header.size() + 13 * 4;
    EXPECT_EQ(stream[i], muted ? '\0' : original[i]) << i;
  }
}

TEST(WavStreamMuter, BlocksEndingInsideASampleGiveWhatTheGainGivesWhole) {
  constexpr int kRate = 44100;
  std::vector<float> samples(2 * 4410 + 1); // stereo, and a torn last frame
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = 0.5f * std::sin(0.01f * float(i));
  }
  const std::vector<Region> ranges{{0.02, 0.03}, {0.05, 0.06}};
  std::vector<float> wanted = samples;
  MuteGain(muted_frames(ranges, kRate), kRate).apply(std::span(wanted).first(2 * 4410), 2, 0);

  const std::string header = wav_header(2, kRate);
  for (const std::size_t block : {std::size_t{3}, std::size_t{4096}, std::size_t{1} << 20}) {
    std::vector<char> stream(header.begin(), header.end());
    const std::vector<char> body = bytes_of(samples);
    stream.insert(stream.end(), body.begin(), body.end());
    WavStreamMuter muter(ranges);
    feed(muter, stream, block);
    EXPECT_EQ(muter.frames_seen(), 4410u);
    const std::vector<char> expected = bytes_of(wanted);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), stream.begin() + header.size()))
        << "blocks of " << block;
  }
}

TEST(WavStreamMuter, RefusesSamplesThatAreNotFloats) {
  std::string header = wav_header(1, 8000);
  header[32] = 2; // two bytes a frame: 16-bit samples
  std::vector<char> stream(header.begin(), header.end());
  WavStreamMuter muter({{0.0, 1.0}});
  EXPECT_THROW(muter.mute(stream), std::runtime_error);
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
