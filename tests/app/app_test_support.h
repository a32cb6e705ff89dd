#pragma once

#include "app/audio_output.h"
#include "app/gui.h"
#include "media/seekable_room_tone_fill.h"
#include "qt_app.h"
#include "recordings.h"
#include "temp_dir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QStringList>
#include <QTextCharFormat>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace silences::test {

// Checks the copy generated from a 4 s tone with the ranges 1 to 2 s and 3 to 3.5 s: sound
// well outside the ranges, near silence well inside them, clear of the encoder's delay.
void expect_tone_muted_in_its_two_ranges(const SampleBuffer& copy);

// Runs the event loop until `done` holds; false when it still fails after a generous limit.
bool wait_until(const std::function<bool()>& done, int limit_ms = 30000);

// The float samples that the file device of the sound tests received; none while it holds none.
std::vector<float> floats_of(const std::filesystem::path& file);

// Samples without their zeros: the device may add silence before, after and between the
// callbacks' samples (priming, an underrun on a busy machine).
std::vector<float> sounding(const std::vector<float>& samples);

// Runs the posted steps that are already queued.
void drain_events();

// The console's lines, without the empty one after the final line feed.
QStringList console_lines(const App& app);

// The character format of the console's line number `line`.
QTextCharFormat console_format(const App& app, int line);

// A shown window over the acts of `dir`. The placeholder recordings there do not decode: once
// the loader has given up, `seconds` of silence are handed over as the first act's audio.
std::unique_ptr<App> open_window(const std::filesystem::path& dir, AppServices services,
                                 double seconds = 60.0);

// Runs the event loop until the act's range lines have been read into the list (it is enabled
// again); false when they never come.
bool wait_for_ranges(const App& app);

// The lines of the range list, top to bottom, as `listbox` shows them.
QStringList list_lines(const App& app);

// Puts `lines` in the range list in place of its lines, as if its file had held them, but
// without reading the file again: the list counts as changed when they differ from it.
void set_list_lines(App& app, const QStringList& lines);

// Selects the line at `row` of `listbox` as a click would (no value clears the selection).
void select_row(App& app, std::optional<int> row);

// "Ajouter" pressed with the marker at `marker` and the playback position at `position`.
void add_range(App& app, double marker, double position);

// A key pressed and released on `target` as the user types it. Its window is made active
// first: window-level keys reach only the active window, and closing a modal box leaves none
// active on the offscreen platform.
void type_key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// An output that records what the transport asks of it.
struct FakeOutput : AudioOutput {
  struct Start {
    std::shared_ptr<const SampleBuffer> buffer;
    std::size_t first;
  };
  std::vector<Start> starts;
  int stops = 0;
  std::optional<std::string> failure;                 // thrown by start when set
  std::vector<std::shared_ptr<const MuteGain>> muted; // every set_muted_spans, in order
  void start(std::shared_ptr<const SampleBuffer> buffer, std::size_t first) override;
  void stop() override { ++stops; }
  void set_muted_spans(std::shared_ptr<const MuteGain> gain) override {
    muted.push_back(std::move(gain));
  }
  std::vector<std::shared_ptr<SeekableRoomToneFill>> filled; // every set_filled_spans, in order
  void set_filled_spans(std::shared_ptr<SeekableRoomToneFill> fill) override {
    filled.push_back(std::move(fill));
  }
};

} // namespace silences::test
