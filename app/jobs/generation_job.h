#pragma once

#include "app/log_line.h"
#include "media/muted_copy.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace silences {

// Receives the fraction of the job done, 0 to 1, a conversion from MP4 taking the first half
// when one is needed; called from the job's thread.
using JobProgress = std::function<void(double fraction)>;

// One act's generation on its own ("Générer le fichier"), or one of every act's ("Générer
// tous les actes"): there an act without a ranges file gets an unmuted copy, unless it has a
// copy already, which is kept ("⚠ {act} : pas de fichier de plages, la copie existante est
// gardée."); and a failure's line names its act, "❌ {act} : {message}".
enum class GenerationScope { OneAct, EveryAct };

// How a generation ended: its copy written, an existing copy kept, or failed.
enum class GenerationOutcome { Written, Kept, Failed };

// The body of one generation: takes the act's lock (ActLock), reads the act's ranges file,
// makes sure the act has an MP3 (converting its MP4 when needed) and renders the muted copy
// into the output folder. When another process holds the act, it logs "❌ {act} est en cours
// de traitement dans une autre fenêtre." and touches no file; otherwise it first removes the
// temporary outputs that interrupted work on the act left. Every outcome is reported through
// log; nothing is thrown. Blocks while ffmpeg runs. progress, when given, hears 0 once the
// ranges file has been found, then the render's advance. Raising `stop` (from any thread)
// kills ffmpeg at once; the job then ends without a copy, its temporary files removed. `fill`
// says what the copy puts in the ranges; a fallback to silence is logged.
GenerationOutcome run_generation_job(const std::filesystem::path& work_dir, const std::string& act,
                                     const LogSink& log, const JobProgress& progress = {},
                                     GenerationScope scope = GenerationScope::OneAct,
                                     const std::atomic<bool>* stop = nullptr,
                                     RangeFill fill = RangeFill::Silence);

// The last line of "Générer tous les actes" once its `count` jobs have ended, `failures` of
// them failed and `kept` of them kept an existing copy.
LogLine every_act_summary(std::size_t count, std::size_t failures, std::size_t kept = 0);

} // namespace silences
