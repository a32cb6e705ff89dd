#pragma once

#include "media/wav_header.h"
#include "ranges/range_lines.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace silences {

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

// Zeroes the muted frames of a stream of interleaved samples. The stream is fed block by block
// in order, from its first byte; a block may end anywhere, even inside a frame. Zero bytes are
// silence in every linear PCM format (signed integers and IEEE floats). Cost per block: its
// length plus the spans it touches.
class FrameMuter {
public:
  FrameMuter(std::vector<FrameSpan> spans, std::size_t frame_bytes);

  void mute(std::span<char> block);

  std::uint64_t frames_seen() const { return offset_ / frame_bytes_; }

private:
  std::vector<FrameSpan> spans_;
  std::size_t next_ = 0; // first span that may still reach the coming bytes
  std::uint64_t frame_bytes_;
  std::uint64_t offset_ = 0; // stream offset of the next block's first byte
};

// Mutes the ranges in a WAV stream of linear PCM: the header passes unchanged, and from it the
// ranges are turned into frames at the stream's own rate. Fed block by block like FrameMuter.
// Throws std::runtime_error when the stream does not begin with a WAV header.
class WavStreamMuter {
public:
  explicit WavStreamMuter(std::vector<Region> ranges) : ranges_(std::move(ranges)) {}

  void mute(std::span<char> block);

  // The header's layout, once it has been read.
  const std::optional<WavLayout>& layout() const { return layout_; }
  std::uint64_t frames_seen() const { return muter_ ? muter_->frames_seen() : 0; }

private:
  std::vector<Region> ranges_;
  std::vector<char> head_; // the stream's first bytes, until the header is complete
  std::optional<WavLayout> layout_;
  std::optional<FrameMuter> muter_;
};

} // namespace silences
