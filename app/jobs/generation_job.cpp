#include "app/jobs/generation_job.h"

#include "app/jobs/leftover_files.h"
#include "app/workfolder/act_lock.h"
#include "media/muted_copy.h"
#include "ranges/files/path_text.h"
#include "ranges/ranges_file.h"

#include <exception>
#include <new>
#include <system_error>

namespace silences {

bool run_generation_job(const std::filesystem::path& work_dir, const std::string& act,
                        const LogSink& log, const JobProgress& progress, GenerationScope scope,
                        const std::atomic<bool>* stop, RangeFill fill) {
  const bool every_act = scope == GenerationScope::EveryAct;
  const auto fail = [&](const std::string& message) {
    log(error_line((every_act ? act + " : " : std::string()) + message));
    return false;
  };
  try {
    const ActLock lock = ActLock::take(work_dir, act);
    if (!lock.held()) {
      log(error_line(act_busy_text(act)));
      return false;
    }
    remove_output_leftovers(work_dir, act);
    const std::filesystem::path file = ranges_file_path(work_dir, act);
    auto held = hold_ranges_files(); // the window may be saving it meanwhile
    std::error_code ec;
    const bool has_ranges = std::filesystem::exists(file, ec);
    if (!has_ranges && !every_act) {
      return fail("Erreur : " + utf8_of(file.filename()) + " introuvable.");
    }
    const nlohmann::json ranges = has_ranges ? read_ranges_pairs(file) : nlohmann::json::array();
    held.unlock();
    if (progress) {
      progress(0.0);
    }
    // A conversion, when one is needed, takes the first half of the progress.
    bool converting = false;
    const auto report = [&progress](double fraction) {
      if (progress) {
        progress(fraction);
      }
    };
    const std::filesystem::path mp3 = _resolve_mp3(
        work_dir, act, [&log](const std::string& line) { log({line}); },
        [&](double fraction) {
          converting = true;
          report(fraction / 2);
        },
        stop);
    const std::filesystem::path copy = _apply_silence(
        work_dir, mp3, ranges,
        [&](double fraction) { report(converting ? 0.5 + fraction / 2 : fraction); }, stop, fill,
        [&log](const std::string& line) { log({line}); });
    log({"✅ Fichier généré : ./" + utf8_of(copy.parent_path().filename()) + "/" +
             utf8_of(copy.filename()),
         LogTone::Ok});
    return true;
  } catch (const std::bad_alloc&) {
    return fail(every_act ? "Mémoire insuffisante"
                          : "Mémoire insuffisante pour le traitement de " + act);
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}

LogLine every_act_summary(std::size_t count, std::size_t failures) {
  if (failures == 0) {
    return {"✅ " + std::to_string(count) + " fichier(s) généré(s)", LogTone::Ok};
  }
  return error_line(std::to_string(failures) + " échec(s) sur " + std::to_string(count));
}

} // namespace silences
