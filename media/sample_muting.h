#pragma once

#include "media/wav_header.h"
#include "ranges/range_lines.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace silences {

struct RoomTone;
class RoomToneFill;

// Frames first to last, both included. A frame holds one sample of every channel; frame i of a
// recording at `rate` frames per second lies at the time i / rate, counted from its first frame.
struct FrameSpan {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  bool operator==(const FrameSpan&) const = default;
};

// The first frame whose time is at or after t seconds (frame 0 for t <= 0).
std::uint64_t first_frame_at_or_after(double t, int rate);

// The last frame whose time is at or before t seconds; no value when t is before frame 0.
std::optional<std::uint64_t> last_frame_at_or_before(double t, int rate);

// The frames to mute for these ranges: each range (start, end) covers every frame whose time
// lies from start to end, both ends included; a range that ends before it starts covers none.
// The spans come sorted, with overlapping and touching ranges joined, so their union is muted.
std::vector<FrameSpan> muted_frames(std::span<const Region> ranges, int rate);

// How far a muted span's edges fade, on the outside of the span. Cutting a sound to 0 in one
// frame clicks (speech gains up to 27 dB above 6 kHz around such an edge); a raised-cosine ramp
// of this length brings the edge below the source's own level there.
inline constexpr double kEdgeRampSeconds = 0.003;

// The gain that mutes spans of frames: exactly 0 over every span; outside, the raised cosine
// 0.5 - 0.5 cos(pi d / R) of the distance d, in frames, to the nearest span, R being
// kEdgeRampSeconds at the rate, rounded; 1 from R frames away. Spans closer than 2 R share one
// dip, which follows the lower of their two ramps; the recording's ends simply cut a ramp.
// Immutable once built, so any number of threads may use it at once.
class MuteGain {
public:
  // spans as muted_frames gives them: sorted, apart. Throws std::invalid_argument when the
  // rate is not positive.
  MuteGain(std::vector<FrameSpan> spans, int rate);

  std::uint64_t ramp_frames() const { return ramp_; }
  const std::vector<FrameSpan>& spans() const { return spans_; }

  // Multiplies interleaved samples of `channels` per frame, the first being frame `first`, by
  // the gain. Allocates nothing and takes no lock, so an audio callback may call it. Cost: the
  // frames within the spans and their ramps, plus a binary search.
  void apply(std::span<float> samples, std::size_t channels, std::uint64_t first) const;

private:
  std::vector<FrameSpan> spans_;
  std::uint64_t ramp_;
};

// The raised-cosine ramp: 0 at distance 0, 1 from ramp_frames on.
double edge_ramp(std::uint64_t distance, std::uint64_t ramp_frames);

// Mutes the ranges in a WAV stream of 32-bit float samples, as the decoder writes it: the
// header passes unchanged, and from it the ranges are turned into frames at the stream's own
// rate, whose samples are multiplied by their MuteGain. The stream is fed block by block in
// order from its first byte; a block may end anywhere, even inside a sample.
class WavStreamMuter {
public:
  explicit WavStreamMuter(std::vector<Region> ranges);
  // Fills the ranges with the room tone (RoomToneFill) instead of muting them. The tone must be
  // learned at the stream's rate and channels: mute() throws std::runtime_error otherwise.
  WavStreamMuter(std::vector<Region> ranges, const RoomTone& tone, std::uint64_t seed);
  ~WavStreamMuter();

  // Mutes the block in place and returns how many of its leading bytes are done: all but the
  // start of a frame that the block cuts off. The caller hands the rest again, followed by
  // the next bytes; a rest left at the end of the stream is a torn frame, passed on as it is.
  // Throws std::runtime_error when the stream does not begin with a WAV header of 32-bit
  // float samples.
  std::size_t mute(std::span<char> block);

  // The header's layout, once it has been read.
  const std::optional<WavLayout>& layout() const { return layout_; }
  std::uint64_t frames_seen() const { return frames_; }

private:
  std::vector<Region> ranges_;
  std::vector<char> head_; // the stream's first bytes, until the header is complete
  std::optional<WavLayout> layout_;
  std::optional<MuteGain> gain_;
  std::unique_ptr<RoomTone> tone_;
  std::uint64_t seed_ = 0;
  std::unique_ptr<RoomToneFill> fill_;
  std::uint64_t frames_ = 0; // frames muted so far
  std::vector<float> frame_; // one block's whole frames, aligned for the gain
};

} // namespace silences
