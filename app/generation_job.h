#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

namespace silences {

// Receives one log line and its tag ("ok", "err" or empty); called from the job's thread.
using JobLog = std::function<void(const std::string& text, const std::string& tag)>;

// Receives the fraction of the job done, 0 to 1, a conversion from MP4 taking the first half
// when one is needed; called from the job's thread.
using JobProgress = std::function<void(double fraction)>;

// The body of one generation: takes the act's lock (ActLock), reads the act's ranges file,
// makes sure the act has an MP3 (converting its MP4 when needed) and renders the muted copy
// into the output folder. When another process holds the act, it logs "❌ {act} est en cours
// de traitement dans une autre fenêtre." and touches no file; otherwise it first removes the
// temporary outputs that interrupted work on the act left. Every outcome is reported through
// log; nothing is thrown. Blocks while ffmpeg runs. progress, when given, hears 0 once the
// ranges file has been found, then the render's advance. Raising `stop` (from any thread)
// kills ffmpeg at once; the job then ends without a copy, its temporary files removed.
void run_generation_job(const std::filesystem::path& work_dir, const std::string& act,
                        const JobLog& log, const JobProgress& progress = {},
                        const std::atomic<bool>* stop = nullptr);

} // namespace silences
