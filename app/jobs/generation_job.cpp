#include "app/jobs/generation_job.h"

#include "app/jobs/leftover_files.h"
#include "app/workfolder/act_lock.h"
#include "media/conversion_tag.h"
#include "media/muted_copy.h"
#include "media/recording_files.h"
#include "ranges/files/path_text.h"
#include "ranges/ranges_file.h"

#include <exception>
#include <new>
#include <system_error>

namespace silences {

namespace {

// Whether the act's muted copy stands in the output folder.
bool has_copy(const std::filesystem::path& work_dir, const std::string& act) {
  std::error_code ec;
  return std::filesystem::exists(_out_dir(work_dir) / path_of_utf8(act + ".mp3"), ec);
}

} // namespace

GenerationOutcome run_generation_job(const std::filesystem::path& work_dir, const std::string& act,
                                     const LogSink& log, const JobProgress& progress,
                                     GenerationScope scope, const std::atomic<bool>* stop,
                                     RangeFill fill) {
  const bool every_act = scope == GenerationScope::EveryAct;
  const auto fail = [&](const std::string& message) {
    log(error_line((every_act ? act + " : " : std::string()) + message));
    return GenerationOutcome::Failed;
  };
  try {
    const ActLock lock = ActLock::take(work_dir, act);
    if (!lock.held()) {
      log(error_line(act_busy_text(act, lock)));
      return GenerationOutcome::Failed;
    }
    remove_output_leftovers(work_dir, act);
    const std::filesystem::path file = ranges_file_path(work_dir, act);
    auto held = hold_ranges_files(); // the window may be saving it meanwhile
    std::error_code ec;
    const bool has_ranges = std::filesystem::exists(file, ec);
    if (!has_ranges && !every_act) {
      return fail("Erreur : " + utf8_of(file.filename()) + " introuvable.");
    }
    // A copy made from ranges that are gone now is worth more than an unmuted one.
    if (!has_ranges && has_copy(work_dir, act)) {
      log({"⚠ " + act + " : pas de fichier de plages, la copie existante est gardée."});
      return GenerationOutcome::Kept;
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
    // An MP4 act's copy is made from the MP4's own audio: from its conversion, it would be
    // encoded twice more.
    const std::filesystem::path mp4 = recording_path(work_dir, act, "mp4");
    std::error_code no_mp4;
    const bool converted =
        std::filesystem::exists(mp4, no_mp4) && mp3_origin(mp3, mp4) == Mp3Origin::Conversion;
    const std::filesystem::path copy = _apply_silence(
        work_dir, converted ? mp4 : mp3, ranges,
        [&](double fraction) { report(converting ? 0.5 + fraction / 2 : fraction); }, stop, fill,
        [&log](const std::string& line) { log({line}); });
    log({"✅ Fichier généré : ./" + utf8_of(copy.parent_path().filename()) + "/" +
             utf8_of(copy.filename()),
         LogTone::Ok});
    return GenerationOutcome::Written;
  } catch (const std::bad_alloc&) {
    return fail(every_act ? "Mémoire insuffisante"
                          : "Mémoire insuffisante pour le traitement de " + act);
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}

LogLine every_act_summary(std::size_t count, std::size_t failures, std::size_t kept) {
  if (failures == 0) {
    const std::string kept_text = kept == 0 ? "" : ", " + std::to_string(kept) + " gardé(s)";
    return {"✅ " + std::to_string(count - kept) + " fichier(s) généré(s)" + kept_text, LogTone::Ok};
  }
  return error_line(std::to_string(failures) + " échec(s) sur " + std::to_string(count));
}

} // namespace silences
