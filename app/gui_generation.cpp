#include "app/act_job_queue.h"
#include "app/generation_job.h"
#include "app/gui.h"
#include "media/muted_copy.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QStatusBar>
#include <QUrl>
#include <algorithm>

namespace silences {

void App::_run_silence() {
  if (acte_var().empty()) {
    return;
  }
  _stop_playback();
  _save_json();
  const std::string act = acte_var();
  _log("$ Traitement de " + act + " ...");
  _queue_generation(act, GenerationScope::OneAct, {});
}

void App::_run_all_silences() {
  if (acte_combo->count() == 0 || !_settle_unsaved_changes()) {
    return;
  }
  // Every act's ranges file is read as it is on disk now that the current one is settled.
  auto run = std::make_shared<EveryActRun>();
  run->count = static_cast<std::size_t>(acte_combo->count());
  for (int index = 0; index < acte_combo->count(); ++index) {
    const std::string act = acte_combo->itemText(index).toStdString();
    _log("$ Traitement de " + act + " ...");
    _queue_generation(act, GenerationScope::EveryAct,
                      [run](App& app, bool written) { app._end_every_act_job(*run, written); });
  }
}

void App::_end_every_act_job(EveryActRun& run, bool written) {
  ++run.ended;
  run.failed += written ? 0 : 1;
  if (run.ended == run.count) {
    const auto [text, tag] = every_act_summary(run.count, run.failed);
    _log(text, tag);
  }
}

void App::_queue_generation(const std::string& act, GenerationScope scope, JobEnded ended) {
  // The worker holds copies only and reaches the window through posted steps, which are
  // dropped once the window is gone. A job for an act whose previous job still runs waits for
  // it: both would write the same files.
  const std::uint64_t job = ++_job_number;
  const auto worker = [work_dir = WORK_DIR, act, job, scope, ended, target = _self,
                       log = _log_poster()] {
    const bool written = run_generation_job(
        work_dir, act, log,
        [&](double fraction) {
          _post_step(target, [=](App& app) { app._show_generation_progress(job, act, fraction); });
        },
        scope);
    _post_step(target, [job, ended, written](App& app) {
      app._end_generation_progress(job);
      if (ended) {
        ended(app, written);
      }
    });
  };
  if (const auto refused = _jobs->start(act, worker, _start_thread)) {
    _log("❌ " + *refused, "err");
    if (ended) {
      ended(*this, false);
    }
  }
}

void App::_show_generation_progress(std::uint64_t job, const std::string& act, double fraction) {
  QLabel*& label = _progress_labels[job];
  if (label == nullptr) {
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("generation_progress"));
    statusBar()->addWidget(label);
  }
  const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0);
  label->setText(
      QString::fromStdString("Génération de " + act + " : " + std::to_string(percent) + " %"));
}

void App::_end_generation_progress(std::uint64_t job) {
  const auto found = _progress_labels.find(job);
  if (found == _progress_labels.end()) {
    return;
  }
  statusBar()->removeWidget(found->second);
  delete found->second;
  _progress_labels.erase(found);
}

void App::_open_generes() {
  // The folder that holds the copies; "générés" is made when neither folder exists yet.
  const std::filesystem::path dir = shown_output_dir(WORK_DIR);
  std::error_code ec;
  std::filesystem::create_directory(dir, ec);
  if (ec) {
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdU16String(dir.u16string())));
}

} // namespace silences
