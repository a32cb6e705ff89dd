#include "app/gui.h"
#include "app/workfolder/work_folder.h"
#include "app_test_support.h"
#include "media/ffmpeg_tool.h"
#include "modal_answer.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QDesktopServices>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace silences {
namespace {

// Stands in for the desktop's file manager.
class UrlCatcher : public QObject {
  Q_OBJECT
public:
  QList<QUrl> urls;
public slots:
  void open(const QUrl& url) { urls << url; }
};

class WindowGeneration : public test::WindowTest {
protected:
  // Opens the window on the folder and waits for the first act's audio.
  void open() {
    open_and_load();
    log_lines_ = test::console_lines(*app_).size();
  }

  // The console's lines logged since the window was opened.
  QStringList log_since_open() const {
    return test::console_lines(*app_).mid(static_cast<int>(log_lines_));
  }

  int results() const {
    int n = 0;
    for (const QString& line : log_since_open()) {
      n += line.startsWith("✅ Fichier généré") || line.startsWith("❌");
    }
    return n;
  }

  std::size_t log_lines_ = 0;
};

TEST_F(WindowGeneration, Mp4OnlyActLogsTheFiveLinesAndGivesASilentCopy) {
  test::make_lavfi_recording(dir_.path() / "acte1.mp4", "sine=frequency=440:duration=4");
  open();
  set_lines({"0:01:000  ->  0:02:000", "0:03:000  ->  0:03:500"});
  app_->_set_playback_pos(2.5);
  app_->_play_pause();
  ASSERT_TRUE(app_->_is_playing);

  app_->btn_generate->click();
  EXPECT_FALSE(app_->_is_playing);
  EXPECT_EQ(app_->_play_offset, 0.0);
  EXPECT_EQ(app_->lbl_current_ts->text(), "0:00:000");
  ASSERT_TRUE(test::wait_until([&] { return results() == 1; }));
  EXPECT_EQ(log_since_open(),
            QStringList({"✅ Pauses sauvegardées : ./json/acte1.json", "$ Traitement de acte1 ...",
                         "Conversion de acte1.mp4 en MP3...", "Converti : acte1.mp3",
                         "✅ Fichier généré : ./generated/acte1.mp3"}));
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "acte1.mp3"));
  const SampleBuffer copy = _load_audio_data(dir_.path() / "generated" / "acte1.mp3");
  test::expect_tone_muted_in_its_two_ranges(copy);
}

TEST_F(WindowGeneration, ProgressLineShowsInTheStatusBarWhileTheJobRunsAndGoes) {
  test::make_lavfi_recording(dir_.path() / "acte1.mp3",
                             "sine=frequency=440:sample_rate=44100:duration=120");
  open();
  set_lines({"0:01:000  ->  0:02:000"});
  const auto progress_line = [&]() -> std::optional<QString> {
    const auto* label = app_->findChild<QLabel*>("generation_progress");
    return label != nullptr ? std::optional(label->text()) : std::nullopt;
  };
  EXPECT_EQ(progress_line(), std::nullopt);

  app_->btn_generate->click();
  QStringList seen;
  ASSERT_TRUE(test::wait_until([&] {
    if (const std::optional<QString> line = progress_line(); line && !seen.contains(*line)) {
      seen << *line;
    }
    return results() == 1;
  }));
  ASSERT_FALSE(seen.isEmpty());
  for (const QString& line : seen) {
    EXPECT_TRUE(QRegularExpression("^Génération de acte1 : \\d{1,3} %$").match(line).hasMatch())
        << line.toStdString();
  }
  test::drain_events();
  EXPECT_EQ(progress_line(), std::nullopt);
  EXPECT_EQ(log_since_open().back(), "✅ Fichier généré : ./generated/acte1.mp3");
}

TEST_F(WindowGeneration, TwoPressesForOneActRunOneAfterTheOther) {
  test::make_lavfi_recording(dir_.path() / "acte1.mp4", "sine=frequency=440:duration=3");
  open();
  set_lines({"0:01:000  ->  0:02:000"});
  app_->btn_generate->click();
  app_->btn_generate->click();
  ASSERT_TRUE(test::wait_until([&] { return results() == 2; }));
  // The second job starts only once the first has ended, so it finds the MP3 and converts
  // nothing; the first job's lines may come between those of the second press.
  const QStringList log = log_since_open();
  EXPECT_EQ(log.count("✅ Pauses sauvegardées : ./json/acte1.json"), 2);
  EXPECT_EQ(log.count("$ Traitement de acte1 ..."), 2);
  EXPECT_EQ(log.count("Conversion de acte1.mp4 en MP3..."), 1);
  EXPECT_EQ(log.count("Converti : acte1.mp3"), 1);
  EXPECT_EQ(log.count("✅ Fichier généré : ./generated/acte1.mp3"), 2)
      << log.join("\n").toStdString();
  EXPECT_EQ(log.size(), 8);
  EXPECT_LT(log.indexOf("Converti : acte1.mp3"),
            log.indexOf("✅ Fichier généré : ./generated/acte1.mp3"));
  const SampleBuffer copy = _load_audio_data(dir_.path() / "generated" / "acte1.mp3");
  EXPECT_GT(test::rms(copy, 0.2, 0.8), 0.05);
  EXPECT_LT(test::rms(copy, 1.1, 1.9), 1e-3);
}

TEST_F(WindowGeneration, OpenGeneresCreatesTheFolderShowsItAndNextCopiesLandThere) {
  test::make_lavfi_recording(dir_.path() / "acte1.mp3", "sine=frequency=440:duration=1");
  open();
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  app_->btn_open_generes->click();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  const std::filesystem::path generes = dir_.path() / std::filesystem::path(u8"générés");
  EXPECT_TRUE(std::filesystem::is_directory(generes));
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QString::fromStdU16String(generes.u16string())));

  set_lines({"0:00:100  ->  0:00:200"});
  app_->btn_generate->click();
  ASSERT_TRUE(test::wait_until([&] { return results() == 1; }));
  EXPECT_EQ(log_since_open().back(), "✅ Fichier généré : ./générés/acte1.mp3");
  EXPECT_TRUE(std::filesystem::exists(generes / "acte1.mp3"));
}

TEST_F(WindowGeneration, OpenGeneresShowsTheFolderThatHoldsTheCopies) {
  test::make_lavfi_recording(dir_.path() / "acte1.mp3", "sine=frequency=440:duration=1");
  open();
  const std::filesystem::path generes = dir_.path() / std::filesystem::path(u8"générés");
  const std::filesystem::path generated = dir_.path() / "generated";
  const struct {
    bool generes, generated; // the folders that exist before the press
    std::filesystem::path shown;
  } cases[] = {
      {true, true, generes},
      {false, true, generated}, // where the copies went, and no empty "générés" beside it
      {false, false, generes},  // made
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(generes);
    std::filesystem::remove_all(generated);
    if (c.generes) {
      std::filesystem::create_directory(generes);
    }
    if (c.generated) {
      std::filesystem::create_directory(generated);
    }
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    app_->btn_open_generes->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QString::fromStdU16String(c.shown.u16string())));
    EXPECT_EQ(std::filesystem::is_directory(generes), c.generes || !c.generated);
    EXPECT_EQ(std::filesystem::is_directory(generated), c.generated);
  }
}

TEST_F(WindowGeneration, OpenGeneresSaysSoWhenTheFolderCannotBeMade) {
  test::make_lavfi_recording(dir_.path() / "acte1.mp3", "sine=frequency=440:duration=1");
  dir_.write("générés", "a file");
  open();
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  app_->btn_open_generes->click();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  test::drain_events();
  EXPECT_TRUE(catcher.urls.isEmpty());
  EXPECT_EQ(log_since_open(), QStringList(QString::fromStdString(
                                  "❌ Impossible d'ouvrir le dossier : " +
                                  shown_folder(dir_.path() / std::filesystem::path(u8"générés")))));
}

TEST_F(WindowGeneration, GenerateAllActsRunsOneJobPerActAndEndsWithASummary) {
  for (const char* act : {"acte1", "acte2", "acte3"}) {
    test::make_lavfi_recording(dir_.path() / (std::string(act) + ".mp3"),
                               "sine=frequency=440:duration=2");
  }
  dir_.write("json/acte1.json", R"([["0:00:500", "0:01:000"]])");
  dir_.write("json/acte2.json", "[[ not json");
  open();
  // The current act's change is saved first, at the question; acte3 has no ranges file.
  set_lines({"0:00:500  ->  0:01:500"});
  app_->show();
  test::answer_modal([](QWidget* modal) {
    for (QPushButton* button : modal->findChildren<QPushButton*>()) {
      if (button->text() == "Sauvegarder") {
        button->click();
      }
    }
  });
  test::type_key(app_->listbox, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
  const auto summary_logged = [&] { return !log_since_open().filter("échec(s) sur").isEmpty(); };
  ASSERT_TRUE(test::wait_until(summary_logged, 120000));
  test::drain_events();
  const QStringList log = log_since_open();
  EXPECT_EQ(log.back(), "❌ 1 échec(s) sur 3");
  EXPECT_EQ(log.filter(QRegularExpression("^❌ acte2 : ")).size(), 1)
      << log.join('\n').toStdString();
  EXPECT_EQ(log.filter("✅ Fichier généré : ./generated/").size(), 2);
  EXPECT_EQ(log.filter("$ Traitement de acte").size(), 3);
  EXPECT_EQ(test::read_file(dir_.path() / "json" / "acte2.json"), "[[ not json");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "json" / "acte3.json"));
  const SampleBuffer first = _load_audio_data(dir_.path() / "generated" / "acte1.mp3");
  EXPECT_LT(test::rms(first, 0.55, 1.45), 1e-3) << "the range saved at the question is muted";
  const SampleBuffer third = _load_audio_data(dir_.path() / "generated" / "acte3.mp3");
  EXPECT_GT(test::rms(third, 0.2, 1.8), 0.05);
  EXPECT_EQ(app_->findChild<QLabel*>("generation_progress"), nullptr);

  // Once the bad file is mended, every act with ranges is written; acte3, without any, keeps
  // the copy it has now.
  dir_.write("json/acte2.json", "[]");
  log_lines_ = test::console_lines(*app_).size();
  app_->btn_generate_all->click();
  ASSERT_TRUE(test::wait_until(
      [&] { return !log_since_open().filter(QRegularExpression("gardé\\(s\\)$")).isEmpty(); },
      120000));
  test::drain_events();
  EXPECT_EQ(log_since_open().back(), "✅ 2 fichier(s) généré(s), 1 gardé(s)");
  EXPECT_EQ(log_since_open()
                .filter("⚠ acte3 : pas de fichier de plages, la copie existante est gardée.")
                .size(),
            1);
}

// A save that cannot write the list: the job would render from the file on disk, without the
// list's ranges, so none starts and the earlier copy stays.
TEST_F(WindowGeneration, FailedSaveStartsNoJobAndKeepsTheEarlierCopy) {
  test::make_lavfi_recording(dir_.path() / "acte1.mp3", "sine=frequency=440:duration=1");
  dir_.write("generated/acte1.mp3", "earlier copy");
  open();
  const std::filesystem::path json = dir_.path() / "json";
  const struct {
    const char* name;
    std::function<void()> block;
    std::function<void()> unblock;
  } cases[] = {
      {"a file where the folder should be", [&] { dir_.write("json", "a file"); },
       [&] { std::filesystem::remove(json); }},
#ifndef _WIN32
      {"a read-only folder",
       [&] {
         std::filesystem::create_directory(json);
         std::filesystem::permissions(json, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::owner_exec);
       },
       [&] {
         std::filesystem::permissions(json, std::filesystem::perms::owner_all);
         std::filesystem::remove_all(json);
       }},
#endif
  };
  for (const auto& c : cases) {
#ifndef _WIN32
    if (std::string(c.name) == "a read-only folder" && geteuid() == 0) {
      continue; // permission bits do not stop root; the file in the folder's place covers it
    }
#endif
    c.block();
    set_lines({"0:00:100  ->  0:00:200"});
    log_lines_ = test::console_lines(*app_).size();
    const auto box = test::close_next_box();
    app_->btn_generate->click();
    test::drain_events();
    EXPECT_EQ(box->title, "Erreur") << c.name;
    EXPECT_EQ(log_since_open(), QStringList({"❌ Génération annulée : les plages n'ont pas pu être "
                                             "sauvegardées."}))
        << c.name;
    EXPECT_EQ(
        test::console_format(*app_, test::console_lines(*app_).size() - 1).foreground().color(),
        QColor("#f48771"));
    EXPECT_EQ(test::read_file(dir_.path() / "generated" / "acte1.mp3"), "earlier copy") << c.name;
    c.unblock();
  }
}

} // namespace
} // namespace silences

#include "window_generation_test.moc"
