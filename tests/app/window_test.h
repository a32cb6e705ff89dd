#pragma once

#include "app/gui.h"
#include "app_test_support.h"

#include <QLineEdit>
#include <QStringList>
#include <cstddef>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace silences::test {

// The ground of the window tests: a temporary work folder, a fake output and a fake clock (its
// time is `now_`, in seconds), and the window over them once the test opens it.
class WindowTest : public ::testing::Test {
protected:
  WindowTest();

  // Writes the act `name` into the folder: a placeholder recording, which does not decode, and
  // its ranges file holding `ranges_json` when that is given.
  void write_act(const std::string& name = "acte1", const std::string& ranges_json = {});

  // Has the program keep its settings in a folder of the test's, never the user's.
  void keep_settings_apart();

  // A shown window 1000 px wide over the folder, holding `seconds` of samples of `level`.
  void open_with_samples(double seconds, float level = 0.25f);
  // A shown window over the acts of the folder (see open_window): the first act's placeholder
  // recording gives way to `seconds` of silence.
  void open_over_acts(double seconds = 60.0);
  // A window over the folder's real recordings, not shown, once the first act's audio has
  // decoded; at once when the test starts the threads itself.
  void open_and_load();
  // A window over the folder on the services, not shown, for the tests that open several.
  std::unique_ptr<App> new_window() const;

  // The lines of the range list, top to bottom.
  QStringList lines() const;
  // Puts `lines` in the range list (see set_list_lines) and draws their bands.
  void set_lines(const QStringList& lines);
  // The notes of the range list's lines, top to bottom ("" for a line without one).
  QStringList notes() const;
  // The waveform's column of a time in the current view.
  int column(double t) const;
  // The selected row of the range list; -1 unless exactly one is selected.
  int selected_row() const;
  // The list's open line editor, if one is open.
  QLineEdit* editor() const;
  // The number of range bands drawn on the waveform.
  std::size_t bands() const;
  // The waveform's column of the red line (the playback position), or none when it is not drawn.
  std::optional<int> red_line_x() const;

  // The console's lines logged since the last call; at the first, all of them.
  QStringList new_log();
  // Whether a line of the console starts with `start`.
  bool log_has(const QString& start) const;

  TempDir dir_;
  TempDir settings_; // see keep_settings_apart
  double now_ = 1000.0;
  std::shared_ptr<FakeOutput> output_ = std::make_shared<FakeOutput>();
  AppServices services_;
  std::shared_ptr<const SampleBuffer> buffer_; // what open_with_samples handed over
  std::unique_ptr<App> app_;

private:
  qsizetype log_seen_ = 0;
};

} // namespace silences::test
