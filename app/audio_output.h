#pragma once

#include "media/sample_buffer.h"
#include "media/sample_muting.h"

#include <cstddef>
#include <memory>

namespace silences {

class SeekableRoomToneFill;

// The sound output of the transport: it is only started, stopped and told what to mute, never
// asked anything.
class AudioOutput {
public:
  virtual ~AudioOutput() = default;
  // Starts playing the samples of `buffer` from index `first` to its end at SR, without
  // blocking, replacing any playback still running. The output keeps the buffer alive while
  // it reads it. Throws std::runtime_error with a message when playback cannot start.
  virtual void start(std::shared_ptr<const SampleBuffer> buffer, std::size_t first) = 0;
  // Stops the current playback at once; does nothing when nothing plays.
  virtual void stop() = 0;
  // From now on, the samples that leave the output are multiplied by `gain` (frames at SR of
  // the buffer, counted from its index 0), or left as they are when it is null: at once for a
  // playback in progress, and for the playbacks that follow until the next call.
  virtual void set_muted_spans(std::shared_ptr<const MuteGain> gain) = 0;
  // From now on, the frames of `fill`'s spans (at SR of the buffer, counted from its index 0)
  // leave the output filled with its room tone, in place of the muted spans' gain; with null,
  // the gain applies again. At once for a playback in progress, and for the playbacks that
  // follow until the next call. The output becomes the fill's one reader. An output that cannot
  // fill keeps muting through the gain (this default).
  virtual void set_filled_spans(std::shared_ptr<SeekableRoomToneFill> /*fill*/) {}
};

} // namespace silences
