#include "app/act_job_queue.h"
#include "app/generation_job.h"
#include "app/gui.h"

#include <QDesktopServices>
#include <QUrl>

namespace silences {

void App::_run_silence() {
  if (acte_var().empty()) {
    return;
  }
  _stop_playback();
  _save_json();
  const std::string act = acte_var();
  _log("$ Traitement de " + act + " ...");
  // The worker holds copies only and reaches the window through the log poster. A job for an
  // act whose previous job still runs waits for it: both would write the same files.
  const auto worker = [work_dir = WORK_DIR, act, log = _log_poster()] {
    run_generation_job(work_dir, act, log);
  };
  if (const auto refused = _jobs->start(act, worker, _start_thread)) {
    _log("❌ " + *refused, "err");
  }
}

void App::_open_generes() {
  const std::filesystem::path dir = WORK_DIR / std::filesystem::path(u8"générés");
  std::error_code ec;
  std::filesystem::create_directory(dir, ec);
  if (ec) {
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdU16String(dir.u16string())));
}

} // namespace silences
