/*
 * Records synthetic halls, learns a room tone from them, lets the two fill classes replace chosen
 * frame spans with it, and compares the result with the recording. The fills work in place on
 * interleaved samples, so the tests fill a copy and keep the recording as the reference. Sound is
 * judged by measures with tolerances, since a fill is new noise and not a copy. Reproducibility is
 * judged by exact equality: one seed must give the same samples however the stream is cut into
 * blocks. The last tests cover when learning gives no tone, and how a seed depends on its strings.
 */
#include "hall_recording.h"
#include "media/room_tone.h"
#include "media/seekable_room_tone_fill.h"
#include "tone_measures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace silences {
namespace {

using namespace measures;
using test::Hall;
using test::record;

// Ranges over two bursts, with room tone on both sides of each.
struct Window {
  // Seconds from the start of the recording, turned into frames by multiplying with the rate.
  double from, to;
};
constexpr Window kRanges[] = {{12.6, 15.0}, {28.7, 31.0}};
// Row r holds the sides of kRanges[r] and touches it at both ends, so the two tables must change
// together. A hall measured with them has to last at least 32.9 s, where the last side ends.
constexpr Window kSides[][2] = {{{10.6, 12.6}, {15.0, 16.9}}, {{26.6, 28.7}, {31.0, 32.9}}};

std::vector<FrameSpan> spans_at(int rate) {
  std::vector<FrameSpan> spans;
  for (const Window& w : kRanges) {
    // The casts drop fractions of a frame, as at() does, so the measures look at the same edges as
    // the fill. Both ends belong to the span: at 48000 Hz, 28.7 s to 31.0 s is frames 1377600 to
    // 1488000.
    spans.push_back(
        {static_cast<std::uint64_t>(w.from * rate), static_cast<std::uint64_t>(w.to * rate)});
  }
  return spans;
}

std::size_t at(double t, int rate) {
  return static_cast<std::size_t>(t * rate);
}

// The four measures of a fill over each range against the room tone on both sides of it, and
// every sample outside the ranges the recording's.
void expect_sounds_like_the_room(const Hall& hall, const std::vector<float>& recording,
                                 const std::vector<float>& filled) {
  // One size for both spectra, so that their bands can be compared one to one.
  const std::size_t size = 8192;
  // The added frame makes up for the fraction that the cast drops, so the fade measured is never
  // shorter than the real one.
  const auto fade = static_cast<std::size_t>(kFillCrossfadeSeconds * hall.rate) + 1;
  for (std::size_t r = 0; r < std::size(kRanges); ++r) {
    for (int c = 0; c < hall.channels; ++c) {
      SCOPED_TRACE("range " + std::to_string(r) + ", channel " + std::to_string(c));
      const auto ch = static_cast<std::size_t>(c);
      const std::size_t first = at(kRanges[r].from, hall.rate);
      const std::size_t last = at(kRanges[r].to, hall.rate);
      // The crossfades are left out at both ends, because there the recording is still mixed in
      // and would make a poor fill look closer to the room.
      const std::vector<float> fill =
          channel_of(filled, hall.channels, ch, first + fade, last - fade);
      std::vector<float> around;
      for (const Window& side : kSides[r]) {
        const std::vector<float> part = channel_of(
            recording, hall.channels, ch, at(side.from, hall.rate), at(side.to, hall.rate));
        // The two sides are joined into one stretch: 2.0 s and 1.9 s around the first range give
        // 3.9 s of tone to compare with.
        around.insert(around.end(), part.begin(), part.end());
      }
      const std::vector<double> fill_power = power_spectrum(fill, size);
      const std::vector<double> tone_power = power_spectrum(around, size);
      EXPECT_NEAR(a_weighted_db(fill_power, hall.rate), a_weighted_db(tone_power, hall.rate), 1.0);
      const std::vector<double> fill_bands = third_octaves_db(fill_power, hall.rate);
      const std::vector<double> tone_bands = third_octaves_db(tone_power, hall.rate);
      for (std::size_t b = 0; b < fill_bands.size(); ++b) {
        // Band b is centred b thirds of an octave above 100 Hz, so b = 3 is reported as 200 Hz.
        EXPECT_NEAR(fill_bands[b], tone_bands[b], 3.0)
            << "third octave at " << 100.0 * std::pow(2.0, b / 3.0) << " Hz";
      }
      // A fill that looped a short stretch of tone would resemble itself again at the loop's
      // length. Lags under 50 ms, 2205 frames at 44100 Hz, are not held against it.
      EXPECT_LT(largest_autocorrelation_beyond(fill, at(0.050, hall.rate)), 0.3);
      const double room_peak_to_peak = peak_to_peak(around);
      for (const std::size_t edge : {first, last}) {
        const std::vector<float> join =
            channel_of(filled, hall.channels, ch, edge - fade, edge + fade);
        // A click at the join would be a step between neighbouring samples as large as the whole
        // swing of the room tone.
        EXPECT_LT(largest_step(join), room_peak_to_peak);
      }
    }
  }
  // Outside the ranges every sample is the recording's.
  const std::vector<FrameSpan> spans = spans_at(hall.rate);
  for (std::size_t f = 0; f < recording.size() / hall.channels; ++f) {
    const bool inside = std::any_of(spans.begin(), spans.end(), [&](const FrameSpan& s) {
      return f >= s.first && f <= s.last;
    });
    if (!inside) {
      for (int c = 0; c < hall.channels; ++c) {
        ASSERT_EQ(filled[f * hall.channels + c], recording[f * hall.channels + c]) << f;
      }
    }
  }
}

class RoomToneFillOf : public testing::TestWithParam<Hall> {};

TEST_P(RoomToneFillOf, SoundsLikeTheRoomAroundIt) {
  const Hall hall = GetParam();
  const std::vector<float> recording = record(hall);
  const std::optional<RoomTone> tone = learn_room_tone(recording, hall.channels, hall.rate);
  ASSERT_TRUE(tone);
  EXPECT_GE(tone->seconds, 0.5 * hall.seconds);
  // Correlation is a matter between channels, so a mono hall has none to check.
  if (hall.channels > 1) {
    EXPECT_NEAR(tone->correlation, hall.shared, 0.1);
  }
  std::vector<float> filled = recording;
  RoomToneFill(spans_at(hall.rate), *tone, 42).apply(filled, 0);
  expect_sounds_like_the_room(hall, recording, filled);
}

INSTANTIATE_TEST_SUITE_P(
    Halls, RoomToneFillOf,
    testing::Values(Hall{.rate = 44100, .channels = 1},
                    Hall{.rate = 44100, .channels = 2, .tone_db = -35, .hum_db = -10},
                    Hall{.rate = 48000, .channels = 2},
                    Hall{.rate = 48000, .channels = 1, .tone_db = -35, .hum_db = -10}));

TEST(RoomToneFill, IsTheSameForTheSameSeedHoweverTheStreamIsCut) {
  const Hall hall{.rate = 48000, .channels = 2, .seconds = 12};
  const std::vector<float> recording = record(hall);
  // Taken without a check: a hall of 12 s has to give enough tone to learn from.
  const RoomTone tone = *learn_room_tone(recording, 2, hall.rate);
  // The eleven frames of the middle span are far fewer than a block, and fall inside the one that
  // starts at frame 196464.
  const std::vector<FrameSpan> spans{{48000, 100000}, {200000, 200010}, {300000, 400000}};

  std::vector<float> whole = recording;
  RoomToneFill(spans, tone, 9).apply(whole, 0);
  std::vector<float> cut = recording;
  RoomToneFill pieces(spans, tone, 9);
  for (std::size_t f = 0; f < cut.size() / 2; f += 4093) { // blocks that cut spans anywhere
    const std::size_t n = std::min<std::size_t>(4093, cut.size() / 2 - f);
    // The span counts samples, two per frame here, while the position is in frames of the whole
    // stream.
    pieces.apply(std::span(cut).subspan(f * 2, n * 2), f);
  }
  EXPECT_EQ(whole, cut);

  std::vector<float> other = recording;
  RoomToneFill(spans, tone, 10).apply(other, 0);
  // Without this, a fill that ignored its seed would pass the comparison above.
  EXPECT_NE(whole, other);
}

TEST(RoomToneFill, ShortRangesGiveHalfTheirLengthToEachCrossfade) {
  const Hall hall{.seconds = 8};
  const std::vector<float> recording = record(hall);
  const RoomTone tone = *learn_room_tone(recording, 1, hall.rate);
  const std::uint64_t first = 3 * 44100;
  const std::uint64_t length = 882; // 20 ms: 10 ms of crossfade on each side
  std::vector<float> filled = recording;
  // The last frame is inclusive, hence the - 1: the frames just before first and at first + length
  // must stay untouched.
  RoomToneFill({{first, first + length - 1}}, tone, 1).apply(filled, 0);
  EXPECT_EQ(filled[first - 1], recording[first - 1]);
  EXPECT_EQ(filled[first + length], recording[first + length]);
  // Next to an edge the recording still carries most of the sound; in the middle, the fill.
  EXPECT_NEAR(filled[first], recording[first], 0.1 * std::abs(recording[first]) + 1e-4);
  // Frame 441 of 882, where the two crossfades meet.
  EXPECT_NE(filled[first + length / 2], recording[first + length / 2]);
}

// The preview's fill, mono at the display rate, and one of many channels.
class SeekableRoomToneFillOf : public testing::TestWithParam<Hall> {};

TEST_P(SeekableRoomToneFillOf, SoundsLikeTheRoomAroundIt) {
  const Hall hall = GetParam();
  const std::vector<float> recording = record(hall);
  auto tone =
      std::make_shared<const RoomTone>(*learn_room_tone(recording, hall.channels, hall.rate));
  std::vector<float> filled = recording;
  SeekableRoomToneFill(spans_at(hall.rate), tone, 42).apply(filled, 0);
  expect_sounds_like_the_room(hall, recording, filled);
}

INSTANTIATE_TEST_SUITE_P(
    Halls, SeekableRoomToneFillOf,
    testing::Values(Hall{.rate = 22050, .channels = 1},
                    Hall{.rate = 22050, .channels = 1, .tone_db = -35, .hum_db = -10},
                    Hall{.rate = 44100, .channels = 2, .tone_db = -35, .hum_db = -10}));

TEST(SeekableRoomToneFill, PlaysTheSameSamplesWhereverItStartsAndHoweverItIsCut) {
  const Hall hall{.rate = 22050, .seconds = 12};
  const std::vector<float> recording = record(hall);
  auto tone = std::make_shared<const RoomTone>(*learn_room_tone(recording, 1, hall.rate));
  const std::vector<FrameSpan> spans{{22050, 100000}, {120000, 120010}, {150000, 250000}};

  std::vector<float> whole = recording;
  SeekableRoomToneFill(spans, tone, 9).apply(whole, 0);
  // Blocks of a callback's size, played from the middle of a span to the end, then from the
  // start, then one block again: as a user who starts, jumps back and replays.
  SeekableRoomToneFill jumping(spans, tone, 9);
  std::vector<float> cut = recording;
  const std::size_t block = 511;
  const auto play = [&](std::size_t from, std::size_t to) {
    for (std::size_t f = from; f < to; f += block) {
      // The last block is cut short at `to`, so that play(0, 170000) ends with 348 frames and does
      // not fill again what the first call has already filled.
      const std::size_t n = std::min(block, to - f);
      jumping.apply(std::span(cut).subspan(f, n), f);
    }
  };
  play(170000, cut.size());
  play(0, 170000);
  // Taken from the recording, since cut is already filled there. Frame 200000 lies inside a block
  // of the first run, 362 frames after its start, so the replay is cut differently too.
  std::vector<float> again(recording.begin() + 200000, recording.begin() + 200000 + block);
  jumping.apply(again, 200000);
  EXPECT_EQ(whole, cut);
  EXPECT_TRUE(std::equal(again.begin(), again.end(), whole.begin() + 200000));

  std::vector<float> other = recording;
  SeekableRoomToneFill(spans, tone, 10).apply(other, 0);
  EXPECT_NE(whole, other);
}

TEST(RoomToneLearning, NeedsTwoSecondsOfRoomTone) {
  // Just under the two seconds needed, whereas the 6 s hall at the end is enough.
  EXPECT_FALSE(learn_room_tone(record(Hall{.seconds = 1.9}), 1, 44100));
  EXPECT_FALSE(learn_room_tone(std::vector<float>(44100 * 20, 0.0f), 1, 44100))
      << "digital silence is no room";
  EXPECT_FALSE(learn_room_tone({}, 2, 48000));
  // Mostly silence and bursts: the room is heard for under 2 s.
  std::vector<float> little = record(Hall{.seconds = 3.0});
  // Zeros extend the 3 s hall to 12 s: the length of the recording does not count, only the tone
  // heard in it.
  little.resize(44100 * 12, 0.0f);
  EXPECT_FALSE(learn_room_tone(little, 1, 44100));
  EXPECT_TRUE(learn_room_tone(record(Hall{.seconds = 6}), 1, 44100));
}

TEST(FillSeed, NamesWhatItFills) {
  const std::string_view a[] = {"acte1", "[[\"0:01\",\"0:02\"]]"};
  const std::string_view b[] = {"acte2", "[[\"0:01\",\"0:02\"]]"};
  const std::string_view c[] = {"acte1", "[[\"0:01\",\"0:03\"]]"};
  EXPECT_EQ(fill_seed(a), fill_seed(a));
  // A change in either string, the first here and the second below, has to give another seed.
  EXPECT_NE(fill_seed(a), fill_seed(b));
  EXPECT_NE(fill_seed(a), fill_seed(c));
}

} // namespace
} // namespace silences
