#pragma once

#include "media/room_tone.h"
#include "media/sample_muting.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace silences {

// Fills spans of frames with a room tone's noise as RoomToneFill does (noise of the same kind,
// the same crossfades inside the edges, the frames outside untouched), for a player that jumps:
// the noise at a frame is made from its place alone, each of a span's overlapping noise frames
// having a seed of its own, so that a playback heard from anywhere, or again, plays the same
// samples there. Nothing is made ahead: building it costs the same for one short range as for
// hundreds of long ones, and it holds two noise frames whatever the spans.
//
// apply() allocates nothing and takes no lock. Filling n frames costs about n / (transform size
// / 2) + 2 inverse transforms (at 22 050 Hz, one per 46 ms of fill), so an audio callback may
// call it. It keeps the noise frames it made last for the next call: one thread at a time calls
// apply.
class SeekableRoomToneFill {
public:
  // spans as muted_frames gives them: sorted, apart. The tone's rate and channels are those of
  // the samples to fill.
  SeekableRoomToneFill(std::vector<FrameSpan> spans, std::shared_ptr<const RoomTone> tone,
                       std::uint64_t seed);
  ~SeekableRoomToneFill();
  SeekableRoomToneFill(const SeekableRoomToneFill&) = delete;
  SeekableRoomToneFill& operator=(const SeekableRoomToneFill&) = delete;

  const std::vector<FrameSpan>& spans() const;
  const RoomTone& tone() const;

  // Fills the spans' frames among interleaved samples whose first is frame `first`, in place.
  void apply(std::span<float> samples, std::uint64_t first);

private:
  struct State;
  std::unique_ptr<State> state_;
};

} // namespace silences
