#pragma once

#include "app/audio_output.h"

#include <memory>

namespace silences {

// Playback on the default output device through a PortAudio callback stream, mono float32 at
// SR. PortAudio is initialised on the first start, so a machine without sound still opens
// the window.
class PortAudioOutput : public AudioOutput {
public:
  PortAudioOutput();
  ~PortAudioOutput() override;
  PortAudioOutput(const PortAudioOutput&) = delete;
  PortAudioOutput& operator=(const PortAudioOutput&) = delete;

  void start(std::shared_ptr<const SampleBuffer> buffer, std::size_t first) override;
  void stop() override;

  struct Playback; // one open stream and what its callback reads; defined in the source

private:
  bool initialised_ = false;
  std::unique_ptr<Playback> playback_;
};

} // namespace silences
