#include "app/gui.h"
#include "app_test_support.h"
#include "child_program.h"
#include "fake_program.h"
#include "media/ffmpeg_tool.h"
#include "media/peak_cache.h"
#include "ranges/files/path_text.h"
#include "recordings.h"
#include "scoped_path.h"
#include "temp_dir.h"
#include "waveform/loading_preview.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>

namespace silences {
namespace {

// Windows over the folder's acts, each opened by its test, with a peak cache of their own.
class WindowLoading : public test::WindowTest {
protected:
  void SetUp() override { services_.peak_cache_dir = cache_.path() / "peaks"; }

  // A fake ffmpeg on the search path: its report gives two seconds of MP3, and its decode runs
  // `decode` (steps of the fake program).
  std::unique_ptr<test::ScopedPath> fake_decoder(const std::string& decode) {
    test::write_fake_program(tools_.path(), "ffmpeg",
                             "case -hide_banner*\n"
                             "err Input #0, mp3, from 'a':\\n  Duration: 00:00:02.00, start: "
                             "0\\n  Stream #0:0: Audio: mp3, 44100 Hz\\n\nexit 1\n"
                             "case *\n" +
                                 decode);
    return std::make_unique<test::ScopedPath>(tools_.path(), test::ScopedPath::Mode::First);
  }

  static QLabel* progress_label(const App& app) {
    return app.findChild<QLabel*>(QStringLiteral("loading_progress"));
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

  test::TempDir cache_;
  test::TempDir tools_;
};

TEST_F(WindowLoading, PrefersTheMp3AndEnablesPlayback) {
  test::make_lavfi_recording(dir_.path() / "acte2.mp3", "sine=frequency=440:duration=1");
  test::make_lavfi_recording(dir_.path() / "acte2.mp4", "sine=frequency=440:duration=3");
  auto app = new_window();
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
  auto app = new_window();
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
  auto app = new_window();
  ASSERT_TRUE(test::wait_for_ranges(*app));
  ASSERT_EQ(test::list_lines(*app).size(), 1);
  EXPECT_EQ(test::list_lines(*app)[0], "0:00:500  ->  0:01:000");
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
  auto app = new_window();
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
// The fake would hang for longer than the test waits for its end, so only a kill ends it in time.
TEST_F(WindowLoading, ShowsTheProgressAndAnActChangeEndsTheOlderDecode) {
  test::make_lavfi_recording(dir_.path() / "acte2.mp3", "sine=frequency=440:duration=1");
  dir_.write("acte1.mp3", "stand-in");
  test::TempDir tools;
  const std::filesystem::path pid_file = tools.path() / "decoder.pid";
  test::write_fake_program(tools.path(), "ffmpeg",
                           "case *acte2.mp3*\nrun " + utf8_of(_find_ffmpeg()) + "\n" +
                               test::fake_mp3_report("00:00:02.00") + "case *\npid " +
                               utf8_of(pid_file) + "\nfill 88200\nsleep 120");
  test::ScopedPath path(tools.path(), test::ScopedPath::Mode::First);
  auto app = new_window();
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
  EXPECT_TRUE(test::wait_until([&] { return !test::process_running(pid); }));
  ASSERT_TRUE(test::wait_until([&] { return loaded(*app); }));
  EXPECT_NEAR(app->_audio_duration, 1.0, 0.1);
}

// The window waits a moment for its load to end, no longer: the decoder, which would hang for
// longer than the test waits, is killed all the same.
TEST_F(WindowLoading, ClosingTheWindowEndsItsDecode) {
  dir_.write("acte1.mp3", "stand-in");
  test::TempDir tools;
  const std::filesystem::path pid_file = tools.path() / "decoder.pid";
  test::write_fake_program(tools.path(), "ffmpeg", "pid " + utf8_of(pid_file) + "\nsleep 120");
  test::ScopedPath path(tools.path(), test::ScopedPath::Mode::First);
  auto app = new_window();
  ASSERT_TRUE(test::wait_until([&] { return std::filesystem::exists(pid_file); }));
  const long pid = std::stol(test::lines_of(test::read_file(pid_file)).at(0));
  app.reset();
  EXPECT_TRUE(test::wait_until([&] { return !test::process_running(pid); }));
}

// The first window decodes acte1 and leaves its levels in the cache folder, nothing in the work
// folder. In the second the decoder writes one second of two and hangs: the cached waveform
// is on screen meanwhile, whole, with the progress in the status bar instead of over it.
TEST_F(WindowLoading, AnActOpenedBeforeIsDrawnFromItsCacheWhileItDecodes) {
  const std::filesystem::path recording = dir_.path() / "acte1.mp3";
  test::make_lavfi_recording(recording, "sine=frequency=440:duration=2");
  const PeakCache cache(cache_.path() / "peaks");
  {
    auto app = new_window();
    ASSERT_TRUE(test::wait_until([&] { return loaded(*app); }));
    ASSERT_TRUE(test::wait_until([&] { return cache.read(*stamp_of(recording)).has_value(); }));
  }
  std::vector<std::filesystem::path> work_files;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    work_files.push_back(entry.path().filename());
  }
  EXPECT_EQ(work_files, std::vector<std::filesystem::path>{"acte1.mp3"});
  const std::size_t cached = cache.read(*stamp_of(recording))->levels.sample_count();

  const auto path = fake_decoder("fill 88200\nsleep 30");
  auto app = new_window();
  app->show();
  ASSERT_TRUE(test::wait_until([&] {
    const QLabel* label = progress_label(*app);
    return label && label->text() == loading_text(static_cast<int>(SR * 100 / cached));
  }));
  EXPECT_TRUE(app->waveform->showing_peaks());
  EXPECT_EQ(app->waveform->get_view(), std::make_pair(0.0, static_cast<double>(cached) / SR));
  int columns = 0;
  for (const CanvasItem& item : app->waveform->items()) {
    EXPECT_NE(item.kind, CanvasItem::Kind::Text);
    columns += item.kind == CanvasItem::Kind::Line ? 1 : 0;
  }
  EXPECT_GT(columns, 0);
  EXPECT_FALSE(app->btn_play->isEnabled());
  EXPECT_EQ(app->lbl_current_ts->text(), "--:--:---");
}

// A decode that fails after the cached waveform was shown leaves the placeholder, as any
// failed load, and takes its progress out of the status bar.
TEST_F(WindowLoading, AFailedDecodeTakesTheCachedWaveformAway) {
  const std::filesystem::path recording = dir_.path() / "acte1.mp3";
  test::make_lavfi_recording(recording, "sine=frequency=440:duration=1");
  const PeakCache cache(cache_.path() / "peaks");
  ASSERT_TRUE(cache.write(*stamp_of(recording), _load_audio_data(recording).index()));
  const auto path = fake_decoder("err broken\\n\nexit 1");
  auto app = new_window();
  ASSERT_TRUE(
      test::wait_until([&] { return count_lines_starting(*app, "❌ Chargement audio : ") == 1; }));
  test::drain_events();
  EXPECT_FALSE(app->waveform->showing_peaks());
  EXPECT_EQ(progress_label(*app), nullptr);
  app->show();
  test::drain_events();
  ASSERT_FALSE(app->waveform->items().empty());
  EXPECT_EQ(app->waveform->items().back().text, "Aucun fichier chargé");
}

// While the next act loads, the earlier act's samples are still there, but nothing plays them;
// nor does anything play once the load has failed.
TEST_F(WindowLoading, SpacePlaysOnlyTheLoadedAct) {
  test::make_lavfi_recording(dir_.path() / "acte1.mp3", "sine=frequency=440:duration=1");
  dir_.write("acte2.mp3", "stand-in");
  auto app = new_window();
  app->show();
  ASSERT_TRUE(test::wait_until([&] { return loaded(*app); }));
  test::type_key(app.get(), Qt::Key_Space);
  ASSERT_EQ(output_->starts.size(), 1U) << "Space plays a loaded act";
  test::type_key(app.get(), Qt::Key_Space);
  ASSERT_FALSE(app->_is_playing);

  const auto path = fake_decoder("sleep 30");
  choose(*app, "acte2");
  ASSERT_TRUE(loaded(*app)) << "the earlier act's samples are still held";
  test::type_key(app.get(), Qt::Key_Space);
  EXPECT_EQ(output_->starts.size(), 1U) << "while the next act loads";
  EXPECT_FALSE(app->_is_playing);

  test::write_fake_program(tools_.path(), "ffmpeg", "err broken\\n\nexit 1");
  choose(*app, "acte2");
  ASSERT_TRUE(
      test::wait_until([&] { return count_lines_starting(*app, "❌ Chargement audio : ") == 1; }));
  test::drain_events();
  test::type_key(app.get(), Qt::Key_Space);
  EXPECT_EQ(output_->starts.size(), 1U) << "after the load failed";
  EXPECT_FALSE(app->_is_playing);
}

// The earlier act's samples stay while nothing of the new act is on screen, and go as soon as
// its first samples are drawn.
TEST_F(WindowLoading, SwitchingActsFreesTheEarlierSamplesOnceTheNewWaveformShows) {
  test::make_lavfi_recording(dir_.path() / "acte1.mp3", "sine=frequency=440:duration=1");
  dir_.write("acte2.mp3", "stand-in");
  auto app = new_window();
  app->show();
  ASSERT_TRUE(test::wait_until([&] { return loaded(*app); }));
  const std::weak_ptr<const SampleBuffer> earlier = app->_audio_data;
  const auto path = fake_decoder("fill 88200\nsleep 30");
  choose(*app, "acte2");
  EXPECT_FALSE(earlier.expired());
  ASSERT_TRUE(test::wait_until([&] {
    const auto& items = app->waveform->items();
    return !items.empty() && items.back().text == "Chargement… 50 %";
  }));
  EXPECT_TRUE(earlier.expired());
  EXPECT_FALSE(loaded(*app));
}

} // namespace
} // namespace silences
