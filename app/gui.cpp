#include "app/gui.h"

#include "app/jobs/act_job_queue.h"
#include "app/jobs/act_loader.h"
#include "app/jobs/leftover_files.h"
#include "app/playback/portaudio_output.h"
#include "app/rules/transport_rules.h"
#include "app/window/content_minimum_size.h"
#include "app/window/dialog_space_filter.h"
#include "app/window/proposal_layer.h"
#include "app/window/range_bands_feed.h"
#include "app/window/range_commands.h"
#include "app/window/range_list_model.h"
#include "app/window/window_icon.h"
#include "app/window/window_place.h"
#include "app/workfolder/act_discovery.h"
#include "app/workfolder/act_lock.h"
#include "app/workfolder/work_folder.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUndoStack>
#include <chrono>

namespace silences {
namespace {

double steady_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

App::App(std::filesystem::path work_dir, QWidget* parent, AppServices services)
    : QMainWindow(parent), WORK_DIR(std::move(work_dir)),
      _clock(services.clock ? std::move(services.clock) : steady_seconds),
      _output(services.output ? std::move(services.output) : std::make_shared<PortAudioOutput>()),
      _start_thread(std::move(services.start_thread)),
      _peak_cache(services.peak_cache_dir.empty() ? default_peak_cache_dir()
                                                  : std::move(services.peak_cache_dir)),
      _find_proposals(services.find_proposals ? std::move(services.find_proposals)
                                              : ProposalFinder(start_segment_scan)),
      _self(this), _jobs(ActJobQueue::create()) {
  // "[*]" shows as "*" while the ranges differ from their file (setWindowModified).
  setWindowTitle(QStringLiteral("Pellorin Quenlow - Éditeur de silences[*]"));
  keep_minimum_size(this, {520, 560});
  _apply_window_icon();
  for (const LogLine& line : services.start_lines) {
    _log(line);
  }

  _tick_timer = new QTimer(this);
  _tick_timer->setSingleShot(true);
  _tick_timer->setInterval(kTickMs);
  connect(_tick_timer, &QTimer::timeout, this, &App::_tick);
  _undo_stack = new QUndoStack(this);
  // The act locks that this window's saves and jobs hold stay fresh while it lives.
  auto* lock_refresh = new QTimer(this);
  connect(lock_refresh, &QTimer::timeout, this, [] { ActLock::refresh_held(); });
  lock_refresh->start(std::chrono::milliseconds(ActLock::kRefreshEvery));
  qApp->installEventFilter(new DialogSpaceFilter(this));

  _build_ui();
  setAcceptDrops(true);
  _show_range_list();
  _build_shortcuts();
  _place_window();
  _refresh_actes();
}

App::~App() {
  // The jobs are lost with the window: their ffmpeg processes are killed now, so that nothing
  // goes on writing once the program is gone. Killing takes a few milliseconds; the limit only
  // keeps a job stuck elsewhere from holding up the end.
  _jobs_stop->store(true);
  _jobs->wait_until_idle(std::chrono::seconds(5));
  _end_audio_load(true);
  if (_is_playing) {
    _output->stop();
  }
}

std::string App::acte_var() const {
  return acte_combo->currentText().toStdString();
}

double App::_now() const {
  return _clock();
}

void App::_place_window() {
  if (QLayout* top = layout()) {
    top->activate();
  }
  // Where it was at its last close; else, on the first start or when that place is off every
  // screen, as wide as the screen at its top left corner.
  if (restore_window_place(*this)) {
    return;
  }
  const QRect screen_area = screen()->geometry();
  resize(std::max(screen_area.width(), minimumWidth()),
         std::max(sizeHint().height(), minimumHeight()));
  move(screen_area.topLeft());
}

void App::_apply_window_icon() {
  if (const QIcon icon = window_icon(WORK_DIR / "pellorin.ico"); !icon.isNull()) {
    setWindowIcon(icon);
  }
}

void App::_refresh_actes() {
  const std::vector<std::string> acts = discover_acts(WORK_DIR);
  acte_combo->clear();
  btn_choose_folder->setVisible(acts.empty());
  if (acts.empty()) {
    ++_load_number; // what a load still on its way sends is of a folder left behind
    _enable_range_commands(true);
    acte_combo->setEnabled(false);
    btn_save->setEnabled(false);
    btn_generate->setEnabled(false);
    btn_generate_all->setEnabled(false);
    _log("Aucun fichier acte*.mp4 ou acte*.mp3 trouvé dans :");
    _log("  " + shown_folder(WORK_DIR));
    _log("Placez vos fichiers audio dans ce dossier et relancez l'application.");
    return;
  }
  if (const std::size_t removed = remove_leftovers_at_start(WORK_DIR, acts); removed > 0) {
    _log("Fichiers temporaires d'un travail interrompu supprimés : " + std::to_string(removed));
  }
  for (const std::string& act : acts) {
    acte_combo->addItem(QString::fromStdString(act));
  }
  acte_combo->setCurrentIndex(0);
  acte_combo->setEnabled(true);
  btn_save->setEnabled(true);
  btn_generate->setEnabled(true);
  btn_generate_all->setEnabled(true);
  _load_json();
}

} // namespace silences
