#include "app/portaudio_output.h"

#include <algorithm>
#include <portaudio.h>
#include <stdexcept>
#include <string>

namespace silences {

// What the callback reads: the buffer it owns a share of and the next sample to hand over.
// Only the audio thread advances `next` while the stream runs.
struct PortAudioOutput::Playback {
  std::shared_ptr<const SampleBuffer> buffer;
  std::size_t next = 0;
  PaStream* stream = nullptr;
};

namespace {

int play_callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                  PaStreamCallbackFlags, void* user) {
  auto* playback = static_cast<PortAudioOutput::Playback*>(user);
  const auto samples = playback->buffer->samples();
  const std::size_t count = std::min<std::size_t>(frames, samples.size() - playback->next);
  auto* out = static_cast<float*>(output);
  std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(playback->next), count, out);
  std::fill(out + count, out + frames, 0.0f);
  playback->next += count;
  return playback->next < samples.size() ? paContinue : paComplete;
}

[[noreturn]] void fail(PaError error) {
  throw std::runtime_error(Pa_GetErrorText(error));
}

} // namespace

PortAudioOutput::PortAudioOutput() = default;

PortAudioOutput::~PortAudioOutput() {
  stop();
  if (initialised_) {
    Pa_Terminate();
  }
}

void PortAudioOutput::start(std::shared_ptr<const SampleBuffer> buffer, std::size_t first) {
  stop();
  if (!buffer || first >= buffer->samples().size()) {
    return; // nothing left to play; the transport's next tick ends the playback
  }
  if (!initialised_) {
    if (const PaError error = Pa_Initialize(); error != paNoError) {
      fail(error);
    }
    initialised_ = true;
  }
  if (Pa_GetDefaultOutputDevice() == paNoDevice) {
    throw std::runtime_error("aucun périphérique de sortie audio");
  }
  auto playback = std::make_unique<Playback>();
  playback->buffer = std::move(buffer);
  playback->next = first;
  PaError error = Pa_OpenDefaultStream(&playback->stream, 0, 1, paFloat32, SR,
                                       paFramesPerBufferUnspecified, play_callback, playback.get());
  if (error != paNoError) {
    fail(error);
  }
  if (error = Pa_StartStream(playback->stream); error != paNoError) {
    Pa_CloseStream(playback->stream);
    fail(error);
  }
  playback_ = std::move(playback);
}

void PortAudioOutput::stop() {
  if (!playback_) {
    return;
  }
  // Abort rather than drain: the samples still queued in the device are dropped at once.
  Pa_AbortStream(playback_->stream);
  Pa_CloseStream(playback_->stream);
  playback_.reset();
}

} // namespace silences
