#pragma once

#include "app/audio_output.h"

#include <chrono>
#include <future>
#include <memory>

namespace silences {

// Playback on the default output device through a PortAudio callback stream, mono float32 at
// SR. Every PortAudio call runs, in order, on one control thread that the output starts at
// its first playback. `start` waits for the device at most `open_timeout`: a device that
// blocks on open never holds the caller longer, and until it answers every start fails at
// once. PortAudio is initialised at the first start, so a machine without sound still opens
// the window, and again after any start that failed, so that a device plugged in since is
// found without a restart. start, stop, set_muted_spans and set_filled_spans are called from
// one thread, the UI thread. The callback reads the muted or filled spans through atomic
// pointers, so it neither locks nor allocates: an object that it may still read is kept until
// it has read it, and then freed by the next call that replaces it.
class PortAudioOutput : public AudioOutput {
public:
  static constexpr std::chrono::milliseconds OPEN_TIMEOUT{2000};

  explicit PortAudioOutput(std::chrono::milliseconds open_timeout = OPEN_TIMEOUT);
  ~PortAudioOutput() override;
  PortAudioOutput(const PortAudioOutput&) = delete;
  PortAudioOutput& operator=(const PortAudioOutput&) = delete;

  // Throws std::runtime_error with PortAudio's message when there is no device or it fails,
  // and with "le périphérique de sortie audio ne répond pas" when it has not opened in time.
  void start(std::shared_ptr<const SampleBuffer> buffer, std::size_t first) override;
  void stop() override;
  void set_muted_spans(std::shared_ptr<const MuteGain> gain) override;
  void set_filled_spans(std::shared_ptr<SeekableRoomToneFill> fill) override;

  struct Playback; // one open stream and what its callback reads; defined in the source
  struct Control;  // the control thread's queue and the PortAudio state that it alone touches

private:
  Control& control();

  std::chrono::milliseconds open_timeout_;
  std::shared_ptr<Control> control_;
  bool playing_ = false;
  std::shared_future<void> stalled_; // a start given up on while the device still opens
};

} // namespace silences
