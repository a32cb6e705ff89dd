#include "app/playback/portaudio_output.h"

#include "app/playback/sound_library_quiet.h"
#include "media/seekable_room_tone_fill.h"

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
namespace {

// An object that the UI thread hands to the audio callback, which reads the current one through
// an atomic pointer after announcing which one it reads; the UI thread, which alone replaces
// it, frees every other. So the callback neither locks nor allocates, and no more than two are
// ever kept: the current one and the one that a callback may still be reading.
template <typename T> class Handover {
public:
  // Audio thread: holds the current object, or null, while it lives.
  class Reading {
  public:
    explicit Reading(Handover& from) : from_(from), object_(from.announce()) {}
    ~Reading() { from_.reading_.store(nullptr); }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    T* get() const { return object_; }

  private:
    Handover& from_;
    T* object_;
  };

  // UI thread.
  void set(std::shared_ptr<T> next) {
    current_.store(next.get());
    // A callback that announced its object before the store above may still read it; one that
    // announces later finds the new one (every access is sequentially consistent).
    T* const reading = reading_.load();
    std::erase_if(kept_,
                  [reading](const std::shared_ptr<T>& held) { return held.get() != reading; });
    kept_.push_back(std::move(next));
  }

private:
  T* announce() {
    T* seen = current_.load();
    for (;;) {
      reading_.store(seen);
      T* const now = current_.load();
      if (now == seen) {
        return seen;
      }
      seen = now;
    }
  }

  std::atomic<T*> current_{nullptr};
  std::atomic<T*> reading_{nullptr};
  std::vector<std::shared_ptr<T>> kept_; // UI thread
};

} // namespace

// What the callback reads: the buffer it owns a share of, the next sample to hand over, and
// what it does to the ranges: fill them (first) or mute them, or neither when both are null.
// Only the audio thread advances `next` while the stream runs.
struct PortAudioOutput::Playback {
  std::shared_ptr<const SampleBuffer> buffer;
  std::size_t next = 0;
  Handover<const MuteGain>* muted = nullptr;
  Handover<SeekableRoomToneFill>* filled = nullptr;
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
  const std::span played(out, count);
  if (const Handover<SeekableRoomToneFill>::Reading fill(*playback->filled); fill.get()) {
    fill.get()->apply(played, playback->next);
  } else if (const Handover<const MuteGain>::Reading gain(*playback->muted); gain.get()) {
    gain.get()->apply(played, 1, playback->next);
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

  // What the callback does to the ranges, set from the UI thread.
  Handover<const MuteGain> muted;
  Handover<SeekableRoomToneFill> filled;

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
      next->filled = &filled;
      check(Pa_OpenDefaultStream(&next->stream, 0, 1, paFloat32, SR, paFramesPerBufferUnspecified,
                                 play_callback, next.get()));
      if (abandoned) {
        Pa_CloseStream(next->stream);
        return;
      }
      if (const PaError error = Pa_StartStream(next->stream); error != paNoError) {
        Pa_CloseStream(next->stream);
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
  control().muted.set(std::move(gain));
}

void PortAudioOutput::set_filled_spans(std::shared_ptr<SeekableRoomToneFill> fill) {
  if (!control_ && !fill) {
    return; // nothing has been filled nor played yet
  }
  control().filled.set(std::move(fill));
}

void PortAudioOutput::stop() {
  if (!playing_) {
    return;
  }
  playing_ = false;
  control_->post([control = control_.get()] { control->close(); }).wait_for(open_timeout_);
}

} // namespace silences
