#include "app/generation_job.h"

#include "app/act_lock.h"
#include "app/leftover_files.h"
#include "media/muted_copy.h"
#include "ranges/path_text.h"
#include "ranges/ranges_file.h"

#include <exception>
#include <new>
#include <system_error>

namespace silences {

void run_generation_job(const std::filesystem::path& work_dir, const std::string& act,
                        const JobLog& log, const JobProgress& progress,
                        const std::atomic<bool>* stop) {
  try {
    const ActLock lock = ActLock::take(work_dir, act);
    if (!lock.held()) {
      log("❌ " + act_busy_text(act), "err");
      return;
    }
    remove_output_leftovers(work_dir, act);
    const std::filesystem::path file = ranges_file_path(work_dir, act);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      log("❌ Erreur : " + utf8_of(file.filename()) + " introuvable.", "err");
      return;
    }
    if (progress) {
      progress(0.0);
    }
    const nlohmann::json ranges = read_ranges_pairs(file);
    // A conversion, when one is needed, takes the first half of the progress.
    bool converting = false;
    const auto report = [&progress](double fraction) {
      if (progress) {
        progress(fraction);
      }
    };
    const std::filesystem::path mp3 = _resolve_mp3(
        work_dir, act, [&log](const std::string& line) { log(line, ""); },
        [&](double fraction) {
          converting = true;
          report(fraction / 2);
        },
        stop);
    const std::filesystem::path copy = _apply_silence(
        work_dir, mp3, ranges,
        [&](double fraction) { report(converting ? 0.5 + fraction / 2 : fraction); }, stop);
    log("✅ Fichier généré : ./" + utf8_of(copy.parent_path().filename()) + "/" +
            utf8_of(copy.filename()),
        "ok");
  } catch (const std::bad_alloc&) {
    log("❌ Mémoire insuffisante pour le traitement de " + act, "err");
  } catch (const std::exception& error) {
    log(std::string("❌ ") + error.what(), "err");
  }
}

} // namespace silences
