#pragma once

#include "app/audio_output.h"

#include <functional>
#include <memory>

namespace silences {

// What the window takes from its surroundings; tests replace both.
struct AppServices {
  // Monotonic wall clock in seconds; std::chrono::steady_clock when empty.
  std::function<double()> clock;
  // The sound output of the transport; PortAudio on the default device when empty.
  std::shared_ptr<AudioOutput> output;
};

} // namespace silences
