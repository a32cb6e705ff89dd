#include "app/gui.h"
#include "app/window/emoji_font.h"
#include "app_probe.h"
#include "app_test_support.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QWindow>
#include <gtest/gtest.h>
#include <thread>

namespace silences {
namespace {

class WindowStartup : public test::WindowTest {
protected:
  template <class T> static T* child(const App& app, const char* name) {
    T* widget = app.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  static bool enabled(const App& app, const char* name) {
    return child<QWidget>(app, name)->isEnabled();
  }
};

TEST_F(WindowStartup, ListsActsAndLoadsTheFirst) {
  for (const char* name : {"acte2.mp4", "acte1.mp3", "acte10.mp3", "acte2.mp3"}) {
    dir_.write(name, "not audio");
  }
  dir_.write("json/acte2.json", R"([["0:01:000", "0:02:000"]])");
  auto app = new_window();
  auto* combo = child<QComboBox>(*app, "acte_combo");
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), "acte2");
  EXPECT_EQ(combo->itemText(1), "acte1");
  EXPECT_EQ(combo->itemText(2), "acte10");
  EXPECT_EQ(app->acte_var(), "acte2");
  EXPECT_FALSE(combo->isEditable());
  EXPECT_TRUE(combo->isEnabled());
  // The range lines are read on the loader's thread, and arrive before anything of the audio.
  ASSERT_TRUE(test::wait_for_ranges(*app));
  ASSERT_EQ(test::list_lines(*app).size(), 1);
  EXPECT_EQ(test::list_lines(*app)[0], "0:01:000  ->  0:02:000");

  struct State {
    const char* name;
    bool enabled;
  };
  for (const State& s : std::vector<State>{{"btn_play", false},
                                           {"btn_stop", false},
                                           {"btn_goto_cursor", false},
                                           {"btn_goto_playback", false},
                                           {"btn_add", true},
                                           {"btn_remove", false},
                                           {"btn_save", true},
                                           {"btn_generate", true},
                                           {"btn_pan_left", true},
                                           {"btn_pan_right", true},
                                           {"btn_open_generes", true}}) {
    EXPECT_EQ(enabled(*app, s.name), s.enabled) << s.name;
  }
  EXPECT_EQ(child<QLabel>(*app, "lbl_cursor_ts")->text(), "-:--:---");
  EXPECT_EQ(child<QLabel>(*app, "lbl_current_ts")->text(), "--:--:---");

  // The first act's recording is being read in the background.
  ASSERT_TRUE(test::wait_until([&] { return !test::console_lines(*app).isEmpty(); }));
  EXPECT_EQ(test::console_lines(*app).value(0), "Chargement de la forme d'onde (acte2.mp3)…");
}

TEST_F(WindowStartup, NoActTellsTheUserAndDisablesSaving) {
  dir_.write("notes.txt", "x");
  dir_.write("acte1.wav", "x");
  auto app = new_window();
  auto* combo = child<QComboBox>(*app, "acte_combo");
  EXPECT_FALSE(combo->isEnabled());
  EXPECT_EQ(combo->count(), 0);
  EXPECT_EQ(app->acte_var(), "");
  for (const char* name : {"btn_save", "btn_generate", "btn_play", "btn_stop"}) {
    EXPECT_FALSE(enabled(*app, name)) << name;
  }
  for (const char* name : {"btn_add", "btn_pan_left", "btn_pan_right", "btn_open_generes"}) {
    EXPECT_TRUE(enabled(*app, name)) << name;
  }
  test::drain_events();
  const std::u8string folder = dir_.path().u8string();
  EXPECT_EQ(test::console_lines(*app),
            (QStringList{"Aucun fichier acte*.mp4 ou acte*.mp3 trouvé dans :",
                         "  " + QString::fromUtf8(reinterpret_cast<const char*>(folder.c_str())),
                         "Placez vos fichiers audio dans ce dossier et relancez l'application."}));
  // No decoding starts: nothing more arrives.
  test::wait_until([] { return false; }, 200);
  EXPECT_EQ(test::console_lines(*app).size(), 3);
  EXPECT_EQ(app->_audio_data, nullptr);
}

TEST_F(WindowStartup, WindowGeometryTitleAndStyles) {
  auto app = new_window();
  app->show(); // the title shown is the native window's, without the "[*]" placeholder
  ASSERT_NE(app->windowHandle(), nullptr);
  EXPECT_EQ(app->windowHandle()->title(), "Pellorin Quenlow - Éditeur de silences");
  EXPECT_EQ(app->minimumSize(), QSize(520, 560));
  EXPECT_EQ(app->width(), std::max(520, app->screen()->geometry().width()));
  EXPECT_GE(app->height(), 560);
  EXPECT_EQ(app->pos(), app->screen()->geometry().topLeft());
  EXPECT_EQ(app->waveform->height(), 130);
  EXPECT_EQ(app->btn_play->property("buttonStyle").toString(), App::STYLE_PLAY_BTN);
  EXPECT_EQ(app->btn_stop->property("buttonStyle").toString(), App::STYLE_PLAY_BTN);
  EXPECT_EQ(app->btn_open_generes->property("buttonStyle").toString(), App::STYLE_EMOJI_BTN);
  EXPECT_FALSE(app->btn_pan_right->property("buttonStyle").isValid());
  EXPECT_EQ(app->btn_play->text(), "▶");
  EXPECT_EQ(app->btn_stop->text(), pictogram(Pictogram::Stop));
  EXPECT_TRUE(app->console->isReadOnly());

  // Extra height goes to the range list and the console; the waveform keeps its height.
  app->show();
  const int list_before = app->listbox->height();
  const int console_before = app->console->height();
  app->resize(app->width(), app->height() + 200);
  test::drain_events();
  EXPECT_EQ(app->waveform->height(), 130);
  EXPECT_GT(app->listbox->height(), list_before);
  EXPECT_GT(app->console->height(), console_before);
  EXPECT_NEAR(app->listbox->height() - list_before, app->console->height() - console_before, 2);
}

TEST_F(WindowStartup, LogIsPostedFromAnyThreadWithItsTag) {
  auto app = new_window();
  test::drain_events();
  app->console->clear();

  // Inside a handler the line shows only after the handler has returned to the event loop.
  bool seen_inside = true;
  QMetaObject::invokeMethod(
      app.get(),
      [&] {
        app->_log("dans le gestionnaire", "ok");
        seen_inside = app->console->toPlainText().contains("dans le gestionnaire");
      },
      Qt::QueuedConnection);
  test::drain_events();
  EXPECT_FALSE(seen_inside);

  std::thread([&app] {
    app->_log("❌ depuis un fil", "err");
    app->_log("sans étiquette");
  }).join();
  test::drain_events();
  ASSERT_EQ(test::console_lines(*app),
            (QStringList{"dans le gestionnaire", "❌ depuis un fil", "sans étiquette"}));

  struct Expected {
    QString colour;
    QString family;
  };
  const QString emoji = emoji_font_families().value(0);
  const std::vector<Expected> expected = {
      {"#4ec9b0", emoji}, {"#f48771", emoji}, {"#d4d4d4", "Courier"}};
  for (int line = 0; line < 3; ++line) {
    const QTextCharFormat format = test::console_format(*app, line);
    EXPECT_EQ(format.foreground().color().name(), expected[line].colour) << line;
    EXPECT_EQ(format.fontFamilies().toStringList().value(0), expected[line].family);
    EXPECT_EQ(format.fontPointSize(), 9);
  }
  EXPECT_EQ(app->console->palette().color(QPalette::Base).name(), "#1e1e1e");

  // A logger handed to a background job outlives the window harmlessly.
  const auto log = AppProbe::log_poster(*app);
  app.reset();
  log({"trop tard", LogTone::Ok});
  test::drain_events();
}

// A folder without acts: the start's red line and the three lines that follow all fit in the
// console, the first one in view.
TEST_F(WindowStartup, ConsoleShowsItsFirstLinesWhileTheyFit) {
  services_.start_lines = {error_line("Dossier choisi précédemment introuvable : Q:\\Spectacle")};
  auto app = new_window();
  app->show();
  test::drain_events();
  EXPECT_EQ(test::console_lines(*app).size(), 4);
  // The lines' own height, against the console's: the fonts differ from one system to another.
  QTextDocument* text = app->console->document();
  double height = 2 * text->documentMargin();
  for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
    height += text->documentLayout()->blockBoundingRect(block).height();
  }
  if (height > app->console->viewport()->height()) {
    GTEST_SKIP() << "four lines do not fit in the console with this system's fonts";
  }
  EXPECT_EQ(app->console->verticalScrollBar()->value(), 0);
}

// The last line is in view whether it came before the window showed (the start's own lines,
// laid out only then) or after.
TEST_F(WindowStartup, ConsoleShowsItsEnd) {
  for (int i = 0; i < 50; ++i) {
    services_.start_lines.push_back(error_line("ligne de départ " + std::to_string(i)));
  }
  auto app = new_window();
  app->show();
  test::drain_events();
  const QScrollBar* bar = app->console->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  for (int i = 0; i < 50; ++i) {
    app->_log("ligne " + std::to_string(i));
  }
  test::drain_events();
  EXPECT_EQ(bar->value(), bar->maximum());
}

} // namespace
} // namespace silences
