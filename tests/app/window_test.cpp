/*
 * Gives window tests their fakes, several ways to open an App over the temporary folder, and
 * helpers that read its state back from the widgets. Files and services_ must be ready before a
 * window opens; the reading helpers use app_, so they need one open.
 */
#include "window_test.h"

#include "app/window/range_list_model.h"
#include "waveform/waveform_canvas.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QSettings>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace silences::test {

// The application object must exist before any widget. The clock reads now_ at each call, so a
// test moves time by changing now_, even with a window open.
WindowTest::WindowTest() {
  qt_app();
  services_.clock = [this] { return now_; };
  services_.output = output_;
}

void WindowTest::write_act(const std::string& name, const std::string& ranges_json) {
  dir_.write(name + ".mp3", "");
  if (!ranges_json.empty()) {
    dir_.write("json/" + name + ".json", ranges_json);
  }
}

// Call this before opening a window: setPath does not affect QSettings objects that already exist.
void WindowTest::keep_settings_apart() {
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromStdU16String(settings_.path().u16string()));
}

void WindowTest::open_with_samples(double seconds, float level) {
  app_ = new_window();
  app_->resize(1000, app_->height());
  app_->show();
  // The samples go straight to the window's handler, so no decoding is needed.
  buffer_ = std::make_shared<const SampleBuffer>(
      std::vector<float>(static_cast<std::size_t>(seconds * SR), level));
  app_->_on_audio_loaded(buffer_, seconds);
  drain_events();
}

void WindowTest::open_over_acts(double seconds) {
  app_ = open_window(dir_.path(), services_, seconds);
}

void WindowTest::open_and_load() {
  app_ = new_window();
  // With start_thread set, the test runs the jobs itself, so waiting here for audio would be in
  // vain.
  if (!services_.start_thread) {
    ASSERT_TRUE(wait_until([&] { return app_->_audio_data != nullptr; }));
  }
  drain_events();
}

std::unique_ptr<App> WindowTest::new_window() const {
  return std::make_unique<App>(dir_.path(), nullptr, services_);
}

QStringList WindowTest::lines() const {
  return list_lines(*app_);
}

void WindowTest::set_lines(const QStringList& lines) {
  set_list_lines(*app_, lines);
  app_->_sync_silences();
}

QStringList WindowTest::notes() const {
  QStringList out;
  const QAbstractItemModel* model = app_->listbox->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    out << model->index(row, 0).data(RangeListModel::NoteRole).toString();
  }
  return out;
}

int WindowTest::column(double t) const {
  return static_cast<int>(app_->waveform->axis().column(t));
}

int WindowTest::selected_row() const {
  const QModelIndexList rows = app_->listbox->selectionModel()->selectedRows();
  return rows.size() == 1 ? rows.front().row() : -1;
}

QLineEdit* WindowTest::editor() const {
  // Hidden editors may remain among the list's children; only a visible one counts as open.
  for (QLineEdit* edit : app_->listbox->findChildren<QLineEdit*>()) {
    if (edit->isVisible()) {
      return edit;
    }
  }
  return nullptr;
}

std::size_t WindowTest::bands() const {
  std::size_t n = 0;
  for (const CanvasItem& item : app_->waveform->items()) {
    // The comparison adds 1 or 0; the colour tells range bands from other rectangles.
    n += item.kind == CanvasItem::Kind::Rect && item.color == WaveformCanvas::SILENCE;
  }
  return n;
}

std::optional<int> WindowTest::red_line_x() const {
  for (const CanvasItem& item : app_->waveform->items()) {
    if (item.tag == "cursor") {
      return item.x1;
    }
  }
  return std::nullopt;
}

QStringList WindowTest::new_log() {
  drain_events();
  const QStringList all = console_lines(*app_);
  // With 3 lines seen and 5 now present, this returns the last two.
  const QStringList fresh = all.mid(log_seen_);
  log_seen_ = all.size();
  return fresh;
}

// Neither drains events nor moves log_seen_, so new_log still returns the same lines afterwards.
bool WindowTest::log_has(const QString& start) const {
  const QStringList lines = console_lines(*app_);
  return std::any_of(lines.begin(), lines.end(),
                     [&](const QString& line) { return line.startsWith(start); });
}

} // namespace silences::test
