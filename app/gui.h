#pragma once

#include "app/app_services.h"
#include "app/log_line.h"
#include "app/rules/pointer_rules.h"
#include "app/rules/proposal_review.h"
#include "detect/proposals.h"
#include "media/peak_cache.h"
#include "ranges/files/file_stamp.h"
#include "ranges/range_list.h"

#include <QMainWindow>
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QShortcut;
class QTimer;
class QUndoStack;

namespace silences {

class TimeRuler;
class WaveformCanvas;
class SpectrogramView;
class WaveformStack;
class SpectrogramLevels;
class RangeBandsFeed;
class RangeListModel;
class ActJobQueue;
class ActLoadHandle;
class ProposalLayer;
class ActLock;
struct ActLoadEvents;
struct DecodeProgress;
struct ListEdit;
struct OverlapRecord;
struct RangeEdit;
struct TypedRange;
struct RangesReading;
enum class GenerationOutcome;
struct RejectionsRead;
enum class GenerationScope;
enum class OldRangesFile;
enum class OverlapChoice;
enum class RangeCommand;
enum class RangeFill;
class RangeListFollower;
struct RoomTone;

// The editor's one window: act selector, waveform with its transport, range list and log
// console. Every handler runs on the UI thread; `_log` may be called from any thread.
//
// Its public face is the handlers and state that other code names, and the controls by their
// objectName; the rest is its own. Tests reach the rest through `AppProbe`.
class App : public QMainWindow {
  Q_OBJECT
public:
  static constexpr const char* STYLE_PLAY_BTN = "Play.TButton";
  static constexpr const char* STYLE_EMOJI_BTN = "Emoji.TButton";

  explicit App(std::filesystem::path work_dir, QWidget* parent = nullptr,
               AppServices services = {});
  ~App() override;

  // A line logged from any thread; it reaches the console from the event loop, in posting
  // order. tag is "ok", "err" or empty.
  void _log(const std::string& text, const std::string& tag = {}) const;
  void _log(const LogLine& line) const;

  // Act loading.
  void _load_json();
  void _load_audio(const std::string& act);
  void _on_audio_loaded(std::shared_ptr<const SampleBuffer> samples, double duration);
  // Hands the ranges of the list to the waveform as bands, and to the preview.
  void _sync_silences();

  // Proposals: those of the act in the waveform's strip, in time order, that the user did not
  // reject and no range covers; empty while the act's proposals are not known. "Propositions"
  // hides the strip, not them.
  std::vector<Proposal> _shown_proposals() const;

  // Playback transport.
  std::optional<double> _get_play_position() const;
  void _play_pause();
  void _stop_playback();
  void _tick();

  // Pointer, marker and navigation.
  double _waveform_x_to_time(int x) const;
  // With Maj held a press makes a range instead of taking a line.
  void _on_waveform_click(int x, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void _on_waveform_drag(int x);
  void _on_waveform_release(int x);
  void _set_marker(double pos);
  void _set_playback_pos(double pos);
  void _goto_cursor();
  void _goto_playback();
  double _compute_zoom_start(double new_span, double view_start, double view_end) const;

  // Range editing.
  void _add_timestamp();
  // Adds start..end (start < end) as "Ajouter" does, through the overlap dialog when needed.
  void _add_range(double start, double end);
  std::vector<OverlapRecord> _get_overlapping(double start_sec, double end_sec) const;
  std::optional<OverlapChoice> _ask_overlap_action(double new_s, double new_e,
                                                   const std::vector<OverlapRecord>& overlaps);
  void _apply_overlap_resolution(double start_sec, double end_sec,
                                 const std::vector<OverlapRecord>& overlaps, OverlapChoice choice);
  void _remove_timestamp();
  // The typed edit of the line at `row`: `text` read as a range line (blanks around "->"
  // optional), start before end, both within the act's audio, takes the line's place as one
  // undoable step; a range that overlaps other lines (the edited one left out) asks the
  // overlap dialog first. True when the line holds the range afterwards. False leaves the list
  // as it was: after "Annuler" in the dialog, or, for a text that is not such a range, after
  // logging "❌ Plage non valide : {texte} ({raison})" tagged "err".
  bool _edit_range(int row, const std::string& text);
  void _on_list_select();
  // True when the ranges file was written; a failure has shown its error box.
  bool _save_json();

  // Generation and the output folder.
  void _run_silence();
  void _open_generes();

  // The review of the act's proposals. The one that N, a click on its band or a decision made
  // current, while it is shown.
  std::optional<Proposal> _current_proposal() const;
  // Y, "Accepter": the current proposal becomes a range as "Ajouter" makes one, its edges at
  // their quiet points; the new line is selected and the next proposal becomes current and plays.
  void _accept_proposal();
  // X, "Rejeter": the current proposal leaves the review for good; the next becomes current and
  // plays.
  void _reject_proposal();
  // "Tout accepter": after "Ajouter {n} plages proposées ?", every proposal shown becomes a
  // range in one undoable step, merged with the ranges it overlaps.
  void _accept_all_proposals();

  // The act chosen in the selector; empty when there is no act.
  std::string acte_var() const;

  // Where the acts are. Fixed at start, except that while no act is found the user may choose
  // another folder ("Choisir un dossier…"); jobs copy it when they start.
  std::filesystem::path WORK_DIR;

  // State of the current act and of the transport.
  std::shared_ptr<const SampleBuffer> _audio_data; // no value: nullptr
  double _audio_duration = 0.0;
  bool _is_playing = false;
  double _play_offset = 0.0;
  double _play_start_time = 0.0;
  std::optional<double> _marker_sec;
  using DragMode = silences::DragMode;
  std::optional<DragMode> _drag_mode;
  int _click_start_x = 0;
  double _click_start_t = 0.0;

  // Controls, named as their objectName.
  QComboBox* acte_combo = nullptr;
  QPushButton* btn_choose_folder = nullptr; // shown while no act is found
  QPushButton* btn_play = nullptr;
  QPushButton* btn_stop = nullptr;
  QPushButton* btn_preview = nullptr;   // checkable "🔇 Aperçu"
  QPushButton* btn_proposals = nullptr; // checkable "Propositions", on: the strip is drawn
  QPushButton* btn_accept_proposal = nullptr;
  QPushButton* btn_reject_proposal = nullptr;
  QPushButton* btn_accept_all_proposals = nullptr;
  QPushButton* btn_spectrogram = nullptr; // checkable "Spectrogramme"
  TimeRuler* time_ruler = nullptr;
  WaveformCanvas* waveform = nullptr;
  SpectrogramView* spectrogram = nullptr; // under the waveform, on its time axis
  QScrollBar* wave_scroll = nullptr;
  QPushButton* btn_pan_left = nullptr;
  QPushButton* btn_pan_right = nullptr;
  QPushButton* btn_goto_cursor = nullptr;
  QPushButton* btn_goto_playback = nullptr;
  QLabel* lbl_cursor_ts = nullptr;  // "-:--:---" when there is no marker
  QLabel* lbl_current_ts = nullptr; // "--:--:---" while no audio is loaded
  QPushButton* btn_add = nullptr;
  QListView* listbox = nullptr; // shows `_ranges` through `_range_model`
  QPushButton* btn_remove = nullptr;
  QPushButton* btn_play_range = nullptr;
  QPushButton* btn_export = nullptr; // "Exporter…"
  QPushButton* btn_import = nullptr; // "Importer…"
  QPushButton* btn_save = nullptr;
  QPushButton* btn_generate = nullptr;
  QPushButton* btn_generate_all = nullptr;
  QComboBox* combo_fill = nullptr; // "Silence" or "Ambiance de la salle", for the copies
  QPushButton* btn_open_generes = nullptr;
  QPlainTextEdit* console = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;
  // A file dropped on the window is imported (_import_file).
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  friend class AppProbe; // reaches the window's own state from tests and benchmarks
  // Notes. The note of the line at `row` becomes `note` (one_line_note of it) as one undoable
  // step; false when there is no such row or the note is the same.
  bool _set_note(int row, const std::string& note);
  // Reads a file of another tool into the list, its format told by its extension and content:
  // every range cut to the act and added by the rules of "Ajouter" (the overlap dialog asked
  // once for the whole import), as one undoable step. Logs the lines that did not read and
  // the ranges left out, then "✅ {n} plage(s) importée(s) depuis {fichier}". A file dropped
  // on the window comes here.
  void _import_file(const std::filesystem::path& file);

  // The review of the act's proposals.
  // N: the next proposal becomes current, framed as Z frames a range, and plays from
  // kProposalListenMargin before it to as long after it. Past the act's last one, a second N
  // loads the next act of the selector that may still have proposals to review (the unsaved
  // changes settled first), and its first proposal becomes current.
  void _next_proposal();
  // Maj+N: the previous proposal, as N.
  void _previous_proposal();
  // The proposal at `index` of the act's proposals (no value: none) becomes current.
  void _make_proposal_current(std::optional<std::size_t> index);
  // A click on the band of the strip's proposal `shown` (an index into _shown_proposals()).
  void _on_proposal_pressed(std::size_t shown);

  static constexpr const char* NO_MARKER_TEXT = "-:--:---";
  static constexpr const char* NO_AUDIO_TEXT = "--:--:---";

  // A copyable logger for background threads: it holds no reference to the window, and lines
  // posted after the window is gone are dropped.
  LogSink _log_poster() const;

  // Act loading.
  // The cached waveform of the act that loads; the status bar then shows the decode's
  // progress, "Chargement… {p} %", until the samples arrive or the load ends.
  void _on_peaks_cached(std::shared_ptr<const BlockIndex> peaks);
  void _on_audio_progress(const DecodeProgress& progress);
  // The load ended without samples: the reason is logged as an error.
  void _on_audio_failed(const std::string& reason);
  void _on_audio_load_ended();
  void _on_spectrogram_computed(std::shared_ptr<const SpectrogramLevels> levels);
  // "Spectrogramme" and V: the spectrogram under the waveform shown or hidden, as remembered.
  void _show_spectrogram(bool shown);
  // Ends the running audio load, if any: its ffmpeg processes are killed at once. With wait,
  // returns once they have ended (or after a second at most).
  void _end_audio_load(bool wait);
  // The act's proposals, found by the load or read from the cache; the review begins once its
  // rejections have been read too.
  void _on_proposals_found(std::vector<Proposal> proposals);
  void _build_proposal_layer();

  // Playback transport.
  // "Écouter la plage": plays the selected line's range with kListenMargin before and after,
  // then stops with the red line back where it was. Does nothing without a line that reads.
  void _play_range();
  // The muted preview: while `btn_preview` is on, playback is silent over the ranges exactly
  // as the muted copy will be (the copy's MuteGain, at SR), at once and as the ranges change.
  // With "Ambiance de la salle" chosen, the ranges are filled with the act's room tone instead,
  // as the copy will fill them, once it is learned (silence until then, and for an act with
  // too little of it).
  void _on_preview_toggled(bool on);
  void _sync_preview();
  void _on_room_tone_learned(std::shared_ptr<const RoomTone> tone, const std::string& recording);

  // Pointer, marker and navigation.
  // The pointer over the waveform with no button held: the resize pointer over a grabbable edge.
  void _on_waveform_hover(int x);
  // Échap during a range drag: nothing is added or changed.
  void _cancel_range_drag();
  void _marker_to_playback();
  // Z: the view fits the selected line's range with RANGE_FIT_MARGIN each side.
  void _zoom_to_range();

  // Saving and reloading.
  // How a save ended: written; failed (its error box or log line shown); or withheld by the
  // user at "Fichier modifié sur le disque" ("Recharger" or "Annuler"), nothing written.
  enum class SaveOutcome { Saved, Failed, Withheld };
  // The save of "Sauvegarder les pauses", of "Générer le fichier" and of the unsaved-changes
  // question. It holds the act's lock while it writes; when another window holds the act it
  // logs "❌ {act} est en cours de traitement dans une autre fenêtre ({holder})." and writes
  // nothing. A
  // ranges file that another program changed since the window read or wrote it is never
  // replaced unseen: the user chooses to reload it, to overwrite it (the other version kept
  // as "{act}.json.autre") or to give up.
  SaveOutcome _save_ranges();
  // "Recharger": reads the ranges file again into the list, off the UI thread, as one undoable
  // step; the list then counts as unchanged.
  void _reload_ranges();
  void _on_ranges_reloaded(const std::string& act, RangesReading reading);

  // Undo history and unsaved changes. `_change_ranges` is the one way the user's commands
  // change the range list: it records `edit` as one undoable step, named for the command, and
  // applies it.
  void _change_ranges(RangeEdit edit, RangeCommand command);
  // After every change of the range list, whatever made it: the selected line's band, the
  // preview's spans, the changed flag (the title's "*") and the review follow.
  void _on_ranges_changed();
  // Whether the list differs from what was last read from or written to the ranges file, or
  // the act's rejections from its review file.
  bool _ranges_changed() const;
  // Called once an act's ranges have been read into the list: the history starts afresh and
  // the list counts as unchanged.
  void _reset_range_history();
  // Asks "Modifications non sauvegardées" when the ranges are changed; true when the caller
  // may go on and throw them away (saved, or the user said so).
  bool _settle_unsaved_changes();
  // The selector's choice of an act, also of the one already shown.
  void _on_act_chosen(int index);

  // Generation.
  // "Générer tous les actes": once the current act's changes are settled, one job per act of
  // the selector, in its order, through the per-act queue; a summary line once all have ended.
  void _run_all_silences();
  // The status bar's line of a running job: "Génération de {act} : {p} %", one per job.
  void _show_generation_progress(std::uint64_t job, const std::string& act, double fraction);
  void _end_generation_progress(std::uint64_t job);
  // The jobs of one press of "Générer tous les actes"; UI thread only.
  struct EveryActRun {
    std::size_t count = 0;
    std::size_t ended = 0;
    std::size_t failed = 0;
    std::size_t kept = 0;
  };
  void _end_every_act_job(EveryActRun& run, GenerationOutcome outcome);
  // Queues the generation of `act`; `ended`, when given, runs on the UI thread with how the
  // job ended (Failed also when it could not start).
  using JobEnded = std::function<void(App&, GenerationOutcome outcome)>;
  // `lock`, when the caller holds the act's, stays held until the job ends; an empty one
  // otherwise.
  // The fill of the ranges chosen for the copies, and its selector, set to the one chosen last.
  RangeFill _chosen_fill() const;
  QComboBox* _build_fill_choice(QWidget* parent);
  void _queue_generation(const std::string& act, GenerationScope scope, JobEnded ended,
                         ActLock lock);

  // Notes: Maj+F2 and "Note…" in the line's context menu ask the selected line's note.
  void _edit_note();
  // A notes file that did not read: its error in the log, and the file kept aside by the next
  // save ("{act}.notes.json.illisible") rather than replaced.
  void _note_notes_reading(const std::string& act, const std::optional<std::string>& error);
  // Writes the act's notes beside its ranges file, just written; a failure is logged.
  void _write_notes(const std::string& act);

  // Import and export in other tools' formats (ranges/interchange.h).
  // "Exporter…": the act's ranges that read, with their notes, to a file chosen in a save
  // dialog whose filter chooses the format.
  void _export_ranges();
  // "Importer…": a file chosen in an open dialog, then _import_file.
  void _choose_import();
  // The review of the proposals.
  // A new act: the review of the earlier one goes. The act's load reads its review file on its
  // thread, after the ranges file.
  void _start_review();
  // The act's rejections, which arrive apart from its proposals; the review begins once both
  // have (_review_ready).
  void _on_rejections_read(RejectionsRead rejections);
  void _begin_review();
  bool _review_ready() const { return _proposals_found && _rejections_read; }
  // Frames the current proposal as Z frames a range and plays it.
  void _present_current_proposal();
  // The next act of the selector, after the current one and round, that was not seen with no
  // proposal left, is chosen; once it has loaded, its first proposal becomes current.
  void _review_next_act();
  // Records a decision on the proposals as one undoable step, and applies it.
  void _decide(ReviewDecision decision, const QString& text);
  // Applies a decision forwards or backwards. Only the undo history calls it.
  void _apply_review_decision(const ReviewDecision& decision, bool forward);
  // Shows the review as it stands: the buttons, the status line.
  void _show_review();
  // Writes the act's rejections when they changed, with its ranges.
  void _save_review(const std::string& act);
  // The edit of the range list that adds `line` (of times `range`) as "Ajouter" does: none when
  // the overlap dialog was answered "Annuler".
  std::optional<RangeEdit> _range_addition(const Region& range, const std::string& line,
                                           const std::string& note = {});
  // The quiet points of the edges given, unless Alt is held.
  Region _quiet_region(Region region, bool start_edge, bool end_edge) const;
  // The line with the edges named moved to their quiet points (_quiet_region), each moved edge
  // written from whole milliseconds, each other keeping its text.
  std::string _quiet_line(const std::string& line, bool start_edge, bool end_edge) const;

  // "Choisir un dossier…", offered while the work folder holds no act: the folder chosen in a
  // folder dialog becomes the work folder at once and is remembered for the next start.
  void _choose_work_folder();

  void _build_ui();
  // The parts of the window, one per row or area, each built into `parent` and returned.
  QWidget* _build_act_row(QWidget* parent);
  QWidget* _build_waveform_area(QWidget* parent);
  QWidget* _build_transport_row(QWidget* parent);
  QWidget* _build_time_ruler(QWidget* parent);
  QWidget* _build_waveform(QWidget* parent);
  QWidget* _build_spectrogram(QWidget* parent);
  QWidget* _build_scroll_row(QWidget* parent);
  QWidget* _build_navigation_row(QWidget* parent);
  QWidget* _build_times_row(QWidget* parent);
  QWidget* _build_range_list(QWidget* parent);
  QWidget* _build_output_row(QWidget* parent);
  QWidget* _build_console(QWidget* parent);
  void _build_shortcuts();
  // Puts `_ranges` in `listbox` and in the waveform's bands, and binds the list's selection
  // and typed edits to their handlers.
  void _show_range_list();
  void _mark_saved();
  void _on_ranges_read(const std::string& act, RangesReading reading);
  // The list and the commands that act on it (add, remove, type, save, generate) on or off.
  void _enable_range_commands(bool on);
  // Remembers the stamp of a reading of the act's file.
  void _note_ranges_reading(const std::string& act, const RangesReading& reading);
  // The log line of a reading that failed, "Erreur lecture JSON : {error}"; none when it read.
  static std::optional<LogLine> _ranges_error_line(const RangesReading& reading);
  SaveOutcome _write_ranges(const std::string& act, OldRangesFile old_file);
  // Draws the band of the selected line darker and returns it; no value when no line that
  // reads is selected.
  std::optional<Region> _show_selected_band();
  void _place_window();
  // The work folder's pellorin.ico as the window's icon, when it holds a usable one.
  void _apply_window_icon();
  void _refresh_actes();
  // Shows the line at the console's end; only the step that `_log` posts calls it.
  void _append_log(const LogLine& line);
  // Posts step to the UI thread from any thread; it runs, in posting order, only while the
  // window still exists.
  static void _post_step(const QPointer<App>& target, std::function<void(App&)> step);
  static void _post_log(const QPointer<App>& target, LogLine line);
  template <typename Post> ActLoadEvents _audio_load_events(const Post& post) const;
  void _show_load_progress(std::size_t decoded_samples);
  void _end_load_progress();
  void _release_earlier_audio();
  double _now() const;
  // The selected row of `listbox`, if any.
  std::optional<std::size_t> _selected_row() const;
  std::optional<Region> _selected_region() const; // of the selected line, when it reads
  // Starts the output at _play_offset and the display ticks; false (logged) when it fails.
  bool _start_output();
  void _end_listening();
  // Plays start..end with `margin` before and after, then puts the red line back.
  void _listen(double start, double end, double margin);
  PressScene _press_scene(bool range_key) const;
  void _select_band_at(int x);
  void _start_range_drag(int x, const PressDecision& decision);
  void _finish_range_drag(DragMode mode, int x);
  // Adds `line` (of times `range`) as "Ajouter" does, then selects it.
  void _add_range_line(const Region& range, const std::string& line);
  // A typed range, or no value once its reason has been logged.
  std::optional<TypedRange> _read_typed_range(const std::string& text) const;
  bool _editable_row(int row) const;
  // The text committed in the list's editor: a text that does not read opens the editor again.
  void _commit_typed_line(int row, const QString& text);
  // Puts `line` (of times `range`) in the place of the line at `row`, through the overlap
  // dialog when it overlaps other lines; false after "Annuler".
  bool _replace_range(std::size_t row, const Region& range, const std::string& line);
  // Alt(+Maj)(+Ctrl)+←/→: moves an edge of the selected line by step_ms, merged into one undo
  // step with the nudges of the same edge just before.
  void _nudge_edge(RangeEdge edge, int step_ms);
  void _build_nudge_keys();
  // Playback from pos: the red line goes there and the sound starts (again) from it.
  void _play_from(double pos);
  // A press on the time ruler: the red line goes there; while playing, playback goes on there.
  void _on_ruler_press(int x);
  // Maj+Espace: plays from the marker, the red line first put on it.
  void _play_from_marker();
  void _build_play_from_keys();

  // The current act's range lines. `listbox` and the waveform's bands show it and follow its
  // changes; `_load_json` refills it, and every other change goes through `_change_ranges`.
  RangeList _ranges;
  QUndoStack* _undo_stack = nullptr;

  // The range of a NewRange or RangeEdge drag, and for RangeEdge the line it reshapes.
  std::optional<RangeDrag> _range_drag;
  struct EdgedLine {
    std::size_t row = 0;
    std::string line;
    std::string held_text; // of the edge that is not dragged, kept as it is
  };
  std::optional<EdgedLine> _edged_line;
  // While "Écouter la plage" plays: where it stops, and where the red line goes back then.
  std::optional<double> _listen_until;
  double _listen_return = 0.0;
  Region _listened_range;                   // the range it plays
  std::pair<double, double> _listen_view{}; // the view when it began
  // Where the act's audio is: none before the first act; loading from the start of its load
  // until its samples arrive (ready) or the load ends without them (failed). The waveform shows
  // its placeholder while it loads, and for good when the load fails. While it loads or after
  // it failed, `_audio_data` may still hold the previous act's samples, or nothing.
  enum class AudioPhase { None, Loading, Ready, Failed };
  AudioPhase _audio_phase = AudioPhase::None;
  // Whether the act can be played and pointed at: its samples have arrived.
  bool _audio_ready() const { return _audio_phase == AudioPhase::Ready; }

  std::function<double()> _clock;
  std::shared_ptr<AudioOutput> _output;
  ThreadStarter _start_thread;
  // Each act's ranges file as the window last read or wrote it.
  std::map<std::string, FileStamp> _ranges_stamps;
  // The acts whose notes file did not read: their next save keeps it aside.
  std::set<std::string> _unread_notes;
  // Declared after `_ranges`, so that they stop following it before it goes.
  std::unique_ptr<RangeListModel> _range_model;
  std::unique_ptr<RangeBandsFeed> _bands_feed;
  std::unique_ptr<ProposalLayer> _proposal_layer;
  std::unique_ptr<RangeListFollower> _ranges_follower; // after the views, so it hears last
  int _ranges_act_index = -1; // the selector entry whose ranges the list holds
  QTimer* _tick_timer = nullptr;
  QShortcut* _cancel_drag_key = nullptr; // Échap, active only during a range drag
  bool _ranges_reading = false;          // the list waits for its lines
  // Number of the latest act load (its ranges and its audio); what older ones send is dropped.
  std::uint64_t _load_number = 0;
  // The latest audio load, shared with its thread; kept once the samples have arrived, so that
  // the spectrogram it still computes ends with the next load or the window.
  std::shared_ptr<ActLoadHandle> _audio_load;
  PeakCache _peak_cache;
  ProposalFinder _find_proposals;
  std::size_t _cached_samples = 0;        // of the cached waveform on screen
  QLabel* _load_progress_label = nullptr; // "Chargement… {p} %" beside a cached waveform
  QPointer<App> _self;                    // copied into posted steps, which run only while it lives
  // Keeps two generations of one act apart.
  std::shared_ptr<ActJobQueue> _jobs;
  // Raised when the window goes: running jobs kill their ffmpeg processes, queued ones never
  // start.
  std::shared_ptr<std::atomic<bool>> _jobs_stop = std::make_shared<std::atomic<bool>>(false);
  std::uint64_t _job_number = 0;                     // number of the latest generation job
  std::map<std::uint64_t, QLabel*> _progress_labels; // status-bar lines of running jobs
  QLabel* _preview_status = nullptr;        // "Aperçu : plages muettes" while the preview is on
  WaveformStack* _waveform_stack = nullptr; // the waveform above the spectrogram
  // The act's room tone for the preview's fill, from its load: null until it is learned, and
  // when the act has too little of it; then `_room_tone_lacking` names its recording until the
  // console has said so.
  std::shared_ptr<const RoomTone> _room_tone;
  std::optional<std::string> _room_tone_lacking;

  ProposalReview _review;
  bool _proposals_found = false;
  bool _rejections_read = false;
  // The review file of the act did not read: its next save keeps it aside first.
  bool _review_file_unread = false;
  // How many proposals were left to review in each act when the window last showed it.
  std::map<std::string, std::size_t> _proposals_left;
  // N loaded this act: its first proposal becomes current once they are found.
  bool _review_from_first = false;
  // While a decision is applied, edit by edit.
  bool _deciding = false;
};

} // namespace silences
