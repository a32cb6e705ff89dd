#include "app/gui.h"
#include "app_test_support.h"
#include "child_program.h"
#include "fake_program.h"
#include "media/ffmpeg_tool.h"
#include "ranges/path_text.h"
#include "recordings.h"
#include "scoped_path.h"
#include "temp_dir.h"
#include "waveform/waveform_canvas.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace silences {
namespace {

class WindowLoading : public ::testing::Test {
protected:
  void SetUp() override { test::qt_app(); }

  std::unique_ptr<App> open() {
    AppServices services;
    services.output = std::make_shared<test::FakeOutput>();
    return std::make_unique<App>(dir_.path(), nullptr, services);
  }

  static bool loaded(const App& app) { return app._audio_data != nullptr; }

  static void choose(App& app, const QString& act) {
    const int index = app.acte_combo->findText(act);
    app.acte_combo->setCurrentIndex(index);
    emit app.acte_combo->activated(index);
  }

  static int count_lines_starting(const App& app, const QString& start) {
    int count = 0;
    for (const QString& line : test::console_lines(app)) {
      count += line.startsWith(start) ? 1 : 0;
    }
    return count;
  }

  test::TempDir dir_;
};

TEST_F(WindowLoading, PrefersTheMp3AndEnablesPlayback) {
  test::make_lavfi_recording(dir_.path() / "acte2.mp3", "sine=frequency=440:duration=1");
  test::make_lavfi_recording(dir_.path() / "acte2.mp4", "sine=frequency=440:duration=3");
  auto app = open();
  ASSERT_TRUE(test::wait_until([&] { return loaded(*app); }));
  EXPECT_EQ(test::console_lines(*app), QStringList{"Chargement de la forme d'onde (acte2.mp3)…"});
  EXPECT_NEAR(app->_audio_duration, 1.0, 0.1);
  EXPECT_DOUBLE_EQ(app->_audio_duration,
                   static_cast<double>(app->_audio_data->samples().size()) / SR);
  EXPECT_EQ(app->waveform->get_view(), std::make_pair(0.0, app->_audio_duration));
  EXPECT_TRUE(app->btn_play->isEnabled());
  EXPECT_TRUE(app->btn_stop->isEnabled());
  EXPECT_TRUE(app->btn_goto_playback->isEnabled());
  EXPECT_EQ(app->lbl_current_ts->text(), "0:00:000");
  EXPECT_EQ(app->_get_play_position(), std::nullopt);
}

TEST_F(WindowLoading, UndecodableMp3IsReportedOnceWithoutTryingTheMp4) {
  dir_.write("acte1.mp3", "this is not an mp3 file");
  test::make_lavfi_recording(dir_.path() / "acte1.mp4", "sine=frequency=440:duration=1");
  auto app = open();
  ASSERT_TRUE(
      test::wait_until([&] { return count_lines_starting(*app, "❌ Chargement audio : ") == 1; }));
  test::wait_until([] { return false; }, 300);
  // The decoder's message may span several lines of one entry; the MP4 is never tried.
  const QString text = app->console->toPlainText();
  EXPECT_TRUE(text.startsWith("Chargement de la forme d'onde (acte1.mp3)…\n❌ Chargement audio : "))
      << text.toStdString();
  EXPECT_EQ(text.count("Chargement de la forme d'onde"), 1);
  EXPECT_EQ(text.count("❌"), 1);
  EXPECT_FALSE(text.contains("acte1.mp4"));
  EXPECT_EQ(test::console_format(*app, 1).foreground().color(), QColor("#f48771"));
  EXPECT_FALSE(loaded(*app));
  EXPECT_FALSE(app->btn_play->isEnabled());
  EXPECT_EQ(app->lbl_current_ts->text(), "--:--:---");
}

TEST_F(WindowLoading, BadSecondRangeKeepsTheFirstAndStillLoads) {
  test::make_lavfi_recording(dir_.path() / "acte1.mp3", "sine=frequency=440:duration=2");
  dir_.write(
      "json/acte1.json",
      R"([["0:00:500", "0:01:000"], ["0:01:200", "0:01:300", "0:01:400"], ["0:01:500", "0:01:800"]])");
  auto app = open();
  ASSERT_EQ(app->listbox->count(), 1);
  EXPECT_EQ(app->listbox->item(0)->text(), "0:00:500  ->  0:01:000");
  ASSERT_TRUE(test::wait_until([&] { return loaded(*app); }));
  const QStringList lines = test::console_lines(*app);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("Erreur lecture JSON : ")) << lines[0].toStdString();
  EXPECT_EQ(test::console_format(*app, 0).foreground().color(), QColor("#d4d4d4"));
  EXPECT_EQ(lines[1], "Chargement de la forme d'onde (acte1.mp3)…");
  // The one band is drawn with the samples.
  app->show();
  test::drain_events();
  int bands = 0;
  for (const CanvasItem& item : app->waveform->items()) {
    bands += item.kind == CanvasItem::Kind::Rect && item.color == WaveformCanvas::SILENCE ? 1 : 0;
  }
  EXPECT_EQ(bands, 1);
}

TEST_F(WindowLoading, RapidChangesEndOnTheSelectedAct) {
  test::make_lavfi_recording(dir_.path() / "acte1.mp3", "sine=frequency=440:duration=30");
  test::make_lavfi_recording(dir_.path() / "acte2.mp3", "sine=frequency=440:duration=1");
  QElapsedTimer timer;
  timer.start();
  auto app = open();
  ASSERT_TRUE(test::wait_until([&] { return loaded(*app); }));
  const int long_decode_ms = static_cast<int>(timer.elapsed());
  EXPECT_NEAR(app->_audio_duration, 30.0, 0.2);

  choose(*app, "acte2");
  choose(*app, "acte1");
  choose(*app, "acte2");
  ASSERT_TRUE(test::wait_until([&] { return loaded(*app) && app->_audio_duration < 2.0; }));
  // Let the superseded decodes of acte1 deliver too: they must be dropped.
  test::wait_until([] { return false; }, 3 * long_decode_ms + 500);
  EXPECT_EQ(count_lines_starting(*app, "Chargement de la forme d'onde"), 4);
  EXPECT_EQ(app->acte_var(), "acte2");
  EXPECT_NEAR(app->_audio_duration, 1.0, 0.1);
  EXPECT_DOUBLE_EQ(app->waveform->get_view().second, app->_audio_duration);
}

// acte1 goes to a fake ffmpeg that reports two seconds of MP3, writes the first second of
// samples and then hangs until it is killed, leaving its process id; acte2 goes to the real one.
TEST_F(WindowLoading, ShowsTheProgressAndAnActChangeEndsTheOlderDecode) {
  test::make_lavfi_recording(dir_.path() / "acte2.mp3", "sine=frequency=440:duration=1");
  dir_.write("acte1.mp3", "stand-in");
  test::TempDir tools;
  const std::filesystem::path pid_file = tools.path() / "decoder.pid";
  test::write_fake_program(tools.path(), "ffmpeg",
                           "case *acte2.mp3*\nrun " + utf8_of(_find_ffmpeg()) + "\n" +
                               test::fake_mp3_report("00:00:02.00") + "case *\npid " +
                               utf8_of(pid_file) + "\nfill 88200\nsleep 30");
  test::ScopedPath path(tools.path(), test::ScopedPath::Mode::First);
  auto app = open();
  app->show();
  ASSERT_TRUE(test::wait_until([&] {
    const auto& items = app->waveform->items();
    return !items.empty() && items.back().text == "Chargement… 50 %";
  }));
  EXPECT_FALSE(loaded(*app));
  EXPECT_FALSE(app->btn_play->isEnabled());
  EXPECT_EQ(app->lbl_current_ts->text(), "--:--:---");
  const long pid = std::stol(test::lines_of(test::read_file(pid_file)).at(0));
  EXPECT_TRUE(test::process_running(pid));

  choose(*app, "acte2");
  EXPECT_TRUE(test::wait_until([&] { return !test::process_running(pid); }, 2000));
  ASSERT_TRUE(test::wait_until([&] { return loaded(*app); }));
  EXPECT_NEAR(app->_audio_duration, 1.0, 0.1);
}

TEST_F(WindowLoading, ClosingTheWindowEndsItsDecode) {
  dir_.write("acte1.mp3", "stand-in");
  test::TempDir tools;
  const std::filesystem::path pid_file = tools.path() / "decoder.pid";
  test::write_fake_program(tools.path(), "ffmpeg", "pid " + utf8_of(pid_file) + "\nsleep 30");
  test::ScopedPath path(tools.path(), test::ScopedPath::Mode::First);
  auto app = open();
  ASSERT_TRUE(test::wait_until([&] { return std::filesystem::exists(pid_file); }));
  const long pid = std::stol(test::lines_of(test::read_file(pid_file)).at(0));
  app.reset();
  EXPECT_FALSE(test::process_running(pid));
}

} // namespace
} // namespace silences
