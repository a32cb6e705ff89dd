#pragma once

#include "media/sample_muting.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace silences {

// The least room tone worth imitating: with less, the envelope is a guess and the fill falls
// back to digital silence.
inline constexpr double kMinRoomToneSeconds = 2.0;

// How long the fill takes to replace the recording at each edge of a range (an equal-power
// crossfade inside the range); a range shorter than twice this gives half its length to each.
inline constexpr double kFillCrossfadeSeconds = 0.020;

// The sound of a room when nothing happens in it, as learned from a recording: per channel the
// magnitude spectrum of its quiet stretches at transform_size() bins and their level, and how
// much the channels share.
struct RoomTone {
  int rate = 0;
  int channels = 0;
  // magnitude[c][k]: bin k of channel c, 0 Hz to half the rate, scaled so that noise of these
  // magnitudes has the channel's measured mean square.
  std::vector<std::vector<float>> magnitude;
  std::vector<double> mean_square; // per channel, of the quiet stretches
  double correlation = 0;          // of the channels' samples, mean over pairs, 0 to 1
  double seconds = 0;              // how much of the recording was quiet enough to learn from
  std::size_t transform_size() const {
    return magnitude.empty() ? 0 : 2 * (magnitude[0].size() - 1);
  }
};

// The transform (and block) size for a rate: the power of two that spans at least 80 ms, fine
// enough to keep a 50 Hz hum apart from its first harmonic.
std::size_t room_tone_transform_size(int rate);

// Learns the room tone from interleaved float frames fed in order, in blocks of any size. The
// recording is cut into blocks of room_tone_transform_size() frames; the quiet ones are those
// whose level lies within 3 dB of the lowest decile's level (blocks of digital silence are left
// out: they are not the room). Their power spectra, smoothed over sixth-octave bands, give the
// envelope. Keeps a few numbers per band and block, never the samples.
class RoomToneLearner {
public:
  // Throws std::invalid_argument unless rate and channels are positive.
  RoomToneLearner(int rate, int channels);
  ~RoomToneLearner();
  RoomToneLearner(RoomToneLearner&&) noexcept;
  RoomToneLearner& operator=(RoomToneLearner&&) noexcept;

  void feed(std::span<const float> interleaved);

  // Takes the blocks that `later` learned from the stretch of the recording that follows this
  // one's, so that pieces of a recording can be learned side by side. Each piece's last,
  // partial block is left out. Throws std::invalid_argument when the rates or channels differ.
  void append(RoomToneLearner&& later);

  // No value when fewer than kMinRoomToneSeconds of quiet blocks were found.
  std::optional<RoomTone> tone() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

std::optional<RoomTone> learn_room_tone(std::span<const float> interleaved, int channels, int rate);

// Fills spans of frames with noise shaped by a room tone: random phases under the tone's
// magnitudes, frames overlapping by half under a square-root Hann window (so that their powers
// add up to a constant and no stretch repeats), the channels mixed from a shared and an own part
// as the tone's correlation says. Each span joins the recording by an equal-power crossfade
// inside its edges (kFillCrossfadeSeconds); the frames outside the spans are untouched. Each
// span's noise depends only on the seed and the span's first frame, so the same seed and spans
// give the same samples however the stream is cut into blocks.
class RoomToneFill {
public:
  // spans as muted_frames gives them: sorted, apart. The tone's rate and channels are those of
  // the samples to fill.
  RoomToneFill(std::vector<FrameSpan> spans, RoomTone tone, std::uint64_t seed);
  ~RoomToneFill();
  RoomToneFill(RoomToneFill&&) noexcept;
  RoomToneFill& operator=(RoomToneFill&&) noexcept;

  // Fills the spans' frames among interleaved samples whose first is frame `first`. Blocks may
  // come in any order; in the order of the stream each span's noise is made only once.
  void apply(std::span<float> samples, std::uint64_t first);

  const RoomTone& tone() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

// A seed for RoomToneFill from texts that name what is filled (the act and its ranges).
std::uint64_t fill_seed(std::span<const std::string_view> parts);

} // namespace silences
