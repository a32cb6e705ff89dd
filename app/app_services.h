#pragma once

#include "app/audio_output.h"
#include "app/jobs/background_thread.h"
#include "app/workfolder/work_folder.h"
#include "detect/proposals.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace silences {

// Finds the proposals of an act's samples (mono, at `rate`); any thread.
using ProposalFinder = std::function<std::vector<Proposal>(std::span<const float>, int rate)>;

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
  // The scan of an act for proposals; propose_ranges when empty.
  ProposalFinder find_proposals;
};

} // namespace silences
