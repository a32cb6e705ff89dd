#include "app/playback/portaudio_output.h"

#include "app/playback/sound_library_quiet.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <portaudio.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace silences {

// What the callback reads: the buffer it owns a share of, the next sample to hand over and
// the gain that mutes the spans (null: none). Only the audio thread advances `next` while the
// stream runs.
struct PortAudioOutput::Playback {
  std::shared_ptr<const SampleBuffer> buffer;
  std::size_t next = 0;
  const std::atomic<const MuteGain*>* muted = nullptr;
  PaStream* stream = nullptr;
};

namespace {

const char* const kNoAnswer = "le périphérique de sortie audio ne répond pas";

int play_callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                  PaStreamCallbackFlags, void* user) {
  auto* playback = static_cast<PortAudioOutput::Playback*>(user);
  const auto samples = playback->buffer->samples();
  const std::size_t count = std::min<std::size_t>(frames, samples.size() - playback->next);
  auto* out = static_cast<float*>(output);
  std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(playback->next), count, out);
  if (const MuteGain* gain = playback->muted->load()) {
    gain->apply(std::span(out, count), 1, playback->next);
  }
  std::fill(out + count, out + frames, 0.0f);
  playback->next += count;
  return playback->next < samples.size() ? paContinue : paComplete;
}

void check(PaError error) {
  if (error != paNoError) {
    throw std::runtime_error(Pa_GetErrorText(error));
  }
}

} // namespace

// The jobs run one after the other on the control thread, which holds a share of this and
// ends once `quit` is set and the queue is empty.
struct PortAudioOutput::Control {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::packaged_task<void()>> jobs;
  bool quit = false;
  // Control thread only.
  bool initialised = false;
  std::unique_ptr<Playback> playback;

  // The gain that the callback applies, and every gain that a stream now open may still be
  // reading; once no stream is open only the current one is kept.
  std::atomic<const MuteGain*> muted{nullptr};
  std::atomic<bool> stream_open{false};
  std::mutex kept_mutex;
  std::vector<std::shared_ptr<const MuteGain>> kept;

  // UI thread.
  void set_muted(std::shared_ptr<const MuteGain> gain) {
    const std::lock_guard lock(kept_mutex);
    muted.store(gain.get());
    // A stream that opens from now on reads the new gain only (sequentially consistent).
    if (!stream_open.load()) {
      kept.clear();
    }
    kept.push_back(std::move(gain));
  }

  // Control thread, once the stream is closed.
  void drop_unused_gains() {
    const std::lock_guard lock(kept_mutex);
    std::erase_if(kept, [this](const auto& gain) { return gain.get() != muted.load(); });
  }

  std::future<void> post(std::function<void()> job) {
    std::packaged_task<void()> task(std::move(job));
    std::future<void> done = task.get_future();
    {
      const std::lock_guard lock(mutex);
      jobs.push_back(std::move(task));
    }
    wake.notify_one();
    return done;
  }

  void finish() {
    {
      const std::lock_guard lock(mutex);
      quit = true;
    }
    wake.notify_one();
  }

  void run() {
    for (;;) {
      std::packaged_task<void()> job;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return quit || !jobs.empty(); });
        if (jobs.empty()) {
          return;
        }
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job();
    }
  }

  // Opens the default device and starts playing from `first`. Any failure terminates
  // PortAudio, so that the next start probes the devices again. A start given up on by the
  // caller meanwhile is not played.
  void open(std::shared_ptr<const SampleBuffer> buffer, std::size_t first,
            const std::atomic<bool>& abandoned) {
    try {
      if (!initialised) {
        quiet_sound_library_messages();
        check(Pa_Initialize());
        initialised = true;
      }
      if (Pa_GetDefaultOutputDevice() == paNoDevice) {
        throw std::runtime_error("aucun périphérique de sortie audio");
      }
      auto next = std::make_unique<Playback>();
      next->buffer = std::move(buffer);
      next->next = first;
      next->muted = &muted;
      check(Pa_OpenDefaultStream(&next->stream, 0, 1, paFloat32, SR, paFramesPerBufferUnspecified,
                                 play_callback, next.get()));
      if (abandoned) {
        Pa_CloseStream(next->stream);
        return;
      }
      stream_open = true;
      if (const PaError error = Pa_StartStream(next->stream); error != paNoError) {
        Pa_CloseStream(next->stream);
        stream_open = false;
        check(error);
      }
      playback = std::move(next);
    } catch (...) {
      terminate();
      throw;
    }
  }

  void close() {
    if (!playback) {
      return;
    }
    // Abort rather than drain: the samples still queued in the device are dropped at once.
    Pa_AbortStream(playback->stream);
    Pa_CloseStream(playback->stream);
    playback.reset();
    stream_open = false;
    drop_unused_gains();
  }

  void terminate() {
    close();
    if (initialised) {
      Pa_Terminate();
      initialised = false;
    }
  }
};

PortAudioOutput::PortAudioOutput(std::chrono::milliseconds open_timeout)
    : open_timeout_(open_timeout) {}

PortAudioOutput::~PortAudioOutput() {
  if (!control_) {
    return;
  }
  std::future<void> done = control_->post([control = control_.get()] { control->terminate(); });
  control_->finish();
  // A device that never answered keeps the thread, which cleans up if the device ever does.
  const bool device_answers =
      !stalled_.valid() || stalled_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  if (device_answers) {
    done.wait_for(open_timeout_);
  }
}

PortAudioOutput::Control& PortAudioOutput::control() {
  if (!control_) {
    control_ = std::make_shared<Control>();
    std::thread([control = control_] { control->run(); }).detach();
  }
  return *control_;
}

void PortAudioOutput::start(std::shared_ptr<const SampleBuffer> buffer, std::size_t first) {
  if (stalled_.valid()) {
    if (stalled_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      throw std::runtime_error(kNoAnswer);
    }
    stalled_ = {};
  }
  stop();
  if (!buffer || first >= buffer->samples().size()) {
    return; // nothing left to play; the transport's next tick ends the playback
  }
  Control& device = control();
  auto abandoned = std::make_shared<std::atomic<bool>>(false);
  std::future<void> opened =
      device.post([&device, buffer = std::move(buffer), first, abandoned]() mutable {
        device.open(std::move(buffer), first, *abandoned);
      });
  if (opened.wait_for(open_timeout_) == std::future_status::timeout) {
    *abandoned = true;
    stalled_ = opened.share();
    throw std::runtime_error(kNoAnswer);
  }
  opened.get(); // the device's failure, if any
  playing_ = true;
}

void PortAudioOutput::set_muted_spans(std::shared_ptr<const MuteGain> gain) {
  if (!control_ && !gain) {
    return; // nothing has been muted nor played yet
  }
  control().set_muted(std::move(gain));
}

void PortAudioOutput::stop() {
  if (!playing_) {
    return;
  }
  playing_ = false;
  control_->post([control = control_.get()] { control->close(); }).wait_for(open_timeout_);
}

} // namespace silences
