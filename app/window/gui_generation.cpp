#include "app/gui.h"
#include "app/jobs/act_job_queue.h"
#include "app/jobs/generation_job.h"
#include "app/workfolder/act_lock.h"
#include "app/workfolder/fill_memory.h"
#include "app/workfolder/work_folder.h"
#include "media/muted_copy.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QStatusBar>
#include <QUrl>
#include <algorithm>

namespace silences {

void App::_run_silence() {
  if (acte_var().empty() || _ranges_reading) {
    return;
  }
  _stop_playback();
  const std::string act = acte_var();
  // Held from the save to the job's end, so that another window can neither write the act's
  // ranges file between the two nor start a job of its own for the act.
  const ActLock lock = ActLock::take(WORK_DIR, act);
  if (!lock.held()) {
    _log(error_line(act_busy_text(act, lock)));
    return;
  }
  switch (_save_ranges()) {
  case SaveOutcome::Saved:
    break;
  case SaveOutcome::Failed:
    // A job would render from the file on disk, which lacks the list's ranges.
    _log(error_line("Génération annulée : les plages n'ont pas pu être sauvegardées."));
    return;
  case SaveOutcome::Withheld:
    return;
  }
  _log("$ Traitement de " + act + " ...");
  _queue_generation(act, GenerationScope::OneAct, {}, lock);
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
    _queue_generation(
        act, GenerationScope::EveryAct,
        [run](App& app, GenerationOutcome outcome) { app._end_every_act_job(*run, outcome); },
        ActLock{});
  }
}

void App::_end_every_act_job(EveryActRun& run, GenerationOutcome outcome) {
  ++run.ended;
  run.failed += outcome == GenerationOutcome::Failed ? 1 : 0;
  run.kept += outcome == GenerationOutcome::Kept ? 1 : 0;
  if (run.ended == run.count) {
    _log(every_act_summary(run.count, run.failed, run.kept));
  }
}

void App::_queue_generation(const std::string& act, GenerationScope scope, JobEnded ended,
                            ActLock lock) {
  // The worker holds copies only and reaches the window through posted steps, which are
  // dropped once the window is gone. A job for an act whose previous job still runs waits for
  // it: both would write the same files.
  const std::uint64_t job = ++_job_number;
  const auto worker = [work_dir = WORK_DIR, act, job, scope, ended, lock, stop = _jobs_stop,
                       target = _self, log = _log_poster(), fill = _chosen_fill()] {
    // The window has gone while the job waited for its turn: it ends unreported.
    const GenerationOutcome outcome =
        stop->load() ? GenerationOutcome::Failed
                     : run_generation_job(
                           work_dir, act, log,
                           [&](double fraction) {
                             _post_step(target, [=](App& app) {
                               app._show_generation_progress(job, act, fraction);
                             });
                           },
                           scope, stop.get(), fill);
    _post_step(target, [job, ended, outcome](App& app) {
      app._end_generation_progress(job);
      if (ended) {
        ended(app, outcome);
      }
    });
  };
  if (const auto refused = _jobs->start(act, worker, _start_thread)) {
    _log(error_line(*refused));
    if (ended) {
      ended(*this, GenerationOutcome::Failed);
    }
  }
}

QComboBox* App::_build_fill_choice(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QStringLiteral("combo_fill"));
  // In the order of RangeFill.
  combo->addItems({QStringLiteral("Silence"), QStringLiteral("Ambiance de la salle")});
  combo->setToolTip(QStringLiteral("Ce que le fichier généré met à la place des pauses"));
  combo->setCurrentIndex(static_cast<int>(remembered_range_fill()));
  connect(combo, &QComboBox::currentIndexChanged, this, [this] {
    remember_range_fill(_chosen_fill());
    _sync_preview();
  });
  return combo;
}

RangeFill App::_chosen_fill() const {
  return combo_fill->currentIndex() == static_cast<int>(RangeFill::RoomTone) ? RangeFill::RoomTone
                                                                             : RangeFill::Silence;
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
  if (ec ||
      !QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdU16String(dir.u16string())))) {
    _log(error_line("Impossible d'ouvrir le dossier : " + shown_folder(dir)));
  }
}

} // namespace silences
