#pragma once

#include "app/audio_output.h"
#include "app/jobs/act_proposals.h"
#include "app/jobs/background_thread.h"
#include "app/log_line.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace silences {

// What the window takes from its surroundings; tests replace them.
struct AppServices {
  // Monotonic wall clock in seconds; std::chrono::steady_clock when empty.
  std::function<double()> clock;
  // The sound output of the transport; PortAudio on the default device when empty.
  std::shared_ptr<AudioOutput> output;
  // Makes the threads of the audio loader and of the generation jobs; std::thread when empty.
  ThreadStarter start_thread;
  // The folder of the peak cache; default_peak_cache_dir() when empty.
  std::filesystem::path peak_cache_dir;
  // Lines that the window logs before anything else: how the work folder was found.
  std::vector<LogLine> start_lines;
  // Starts the search for an act's proposals as its samples load; start_segment_scan when
  // empty.
  ProposalFinder find_proposals;
};

} // namespace silences
