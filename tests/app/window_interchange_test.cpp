#include "app/gui.h"
#include "app/window/range_list_model.h"
#include "app_probe.h"
#include "app_test_support.h"
#include "modal_answer.h"
#include "ranges/ranges_file.h"
#include "window_test.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QListView>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <QUrl>
#include <gtest/gtest.h>

namespace silences {
namespace {

namespace fs = std::filesystem;

QString qt_path(const fs::path& path) {
  return QString::fromStdU16String(path.u16string());
}

// A window over acte1 and its 60 s of (silent) audio, with one line; files to import lie in a
// folder of their own.
class WindowInterchange : public test::WindowTest {
protected:
  void SetUp() override {
    write_act("acte1", R"([["0:10:000", "0:20:000"]])");
    open_over_acts();
    ASSERT_TRUE(test::wait_for_ranges(*app_));
    new_log(); // the opening's lines
  }

  // Answers the next file dialog with `file`, choosing `filter` first when given; `then` is
  // set to answer the next modal widget after it.
  void answer_file_dialog(const fs::path& file, const QString& filter = {},
                          std::function<void(QWidget*)> then = {}) {
    test::answer_modal([file, filter, then](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      if (!filter.isEmpty()) {
        dialog->selectNameFilter(filter);
      }
      dialog->setDirectory(qt_path(file.parent_path()));
      dialog->selectFile(qt_path(file.filename()));
      if (then) {
        answer_next_after(dialog, then);
      }
      static_cast<QDialog*>(dialog)->accept();
    });
  }
  // Runs `answer` on the next modal widget but `done`, a dialog just answered, which may stay
  // the active modal widget for a moment (on Windows it does).
  static void answer_next_after(QPointer<QWidget> done, std::function<void(QWidget*)> answer) {
    test::answer_modal([done, answer](QWidget* modal) {
      if (modal == done) {
        answer_next_after(done, answer);
        return;
      }
      answer(modal);
    });
  }

  test::TempDir files_;
};

TEST_F(WindowInterchange, AnImportGoesThroughTheRulesOfAjouterAsOneStep) {
  files_.write("regie.srt",
               "1\r\n00:00:05,000 --> 00:00:06,000\r\ntoux\r\n\r\n"
               "2\r\n00:00:15,000 --> 00:00:25,000\r\nchaise\r\n\r\n" // over the line
               "3\r\npas de temps\r\n\r\n"                            // line 9
               "4\r\n00:00:18,000 --> 00:00:30,000\r\n\r\n"           // over both
               "5\r\n00:00:58,000 --> 00:01:05,000\r\nfin\r\n\r\n"    // cut to 60 s
               "6\r\n00:01:10,000 --> 00:01:20,000\r\ndehors\r\n\r\n" // wholly outside
               "7\r\n00:00:02,675 --> 00:00:03,000\r\narrondi\r\n");
  int dialogs = 0;
  const auto extend = [&](QWidget* dialog) {
    ++dialogs;
    auto* button = dialog->findChild<QPushButton*>("btn_extend");
    ASSERT_NE(button, nullptr) << dialog->metaObject()->className();
    button->click();
  };
#ifdef _WIN32
  // Under Wine the offscreen file dialog is never answered: the import starts as the dialog's
  // choice would start it.
  test::answer_modal(extend);
  AppProbe::import_file(*app_, files_.path() / "regie.srt");
#else
  answer_file_dialog(files_.path() / "regie.srt", {}, extend);
  app_->btn_import->click();
#endif
  EXPECT_EQ(dialogs, 1) << "one dialog for the whole import";
  EXPECT_EQ(lines(), QStringList({"0:05:000  ->  0:06:000", "0:10:000  ->  0:30:000",
                                  "0:58:000  ->  1:00:000", "0:02:675  ->  0:03:000"}));
  EXPECT_EQ(notes(), QStringList({"toux", "chaise", "fin", "arrondi"}));
  EXPECT_TRUE(app_->isWindowModified());
  EXPECT_EQ(new_log(),
            QStringList({"❌ Import : lignes illisibles 9 ; 1 plage(s) hors de l'acte laissée(s) de "
                         "côté",
                         "✅ 5 plage(s) importée(s) depuis regie.srt"}));

  test::type_key(app_->listbox, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(lines(), QStringList({"0:10:000  ->  0:20:000"}));
  EXPECT_FALSE(app_->isWindowModified());
  EXPECT_FALSE(AppProbe::undo_stack(*app_).canUndo()) << "one undo step";

  // "Annuler" in the dialog imports nothing.
  test::answer_modal(
      [](QWidget* dialog) { dialog->findChild<QPushButton*>("btn_cancel")->click(); });
  AppProbe::import_file(*app_, files_.path() / "regie.srt");
  EXPECT_EQ(lines(), QStringList({"0:10:000  ->  0:20:000"}));
  EXPECT_FALSE(AppProbe::undo_stack(*app_).canUndo());
}

TEST_F(WindowInterchange, AnExportReadsBackAsTheSameLinesAndNotes) {
  AppProbe::set_note(*app_, 0, "toux, \"forte\" 🎭");
  test::add_range(*app_, 2.675, 3.5);
  AppProbe::set_note(*app_, 1, "arrondi");
  const QStringList before = lines();
  struct Case {
    const char* filter;
    const char* extension;
  } const cases[] = {
      {"Étiquettes Audacity (*.txt)", ".txt"}, {"Tableur CSV (*.csv)", ".csv"},
      {"Sous-titres SubRip (*.srt)", ".srt"},  {"Sous-titres WebVTT (*.vtt)", ".vtt"},
      {"Régions REAPER (*.csv)", ".csv"},      {"Liste de montage EDL, sourdine (*.edl)", ".edl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    const fs::path chosen = files_.path() / ("export-" + std::string(c.extension + 1));
    answer_file_dialog(chosen, QString::fromUtf8(c.filter));
    app_->btn_export->click();
    fs::path written = chosen;
    written += c.extension;
    ASSERT_TRUE(fs::exists(written)) << "the format's extension is added";
    EXPECT_EQ(new_log(), QStringList({"✅ 2 plage(s) exportée(s) vers " +
                                      QString::fromStdString(written.filename().string())}));

    // Imported into an empty act: the same lines, and the notes where the format keeps them.
    test::set_list_lines(*app_, {});
    AppProbe::import_file(*app_, written);
    EXPECT_EQ(lines(), before);
    const bool keeps_notes = std::string(c.extension) != ".edl";
    EXPECT_EQ(notes(),
              keeps_notes ? QStringList({"toux, \"forte\" 🎭", "arrondi"}) : QStringList({"", ""}));
    new_log();
    fs::remove(written);
  }
}

TEST_F(WindowInterchange, AFileDroppedOnTheWindowIsImported) {
  files_.write("labels.txt", "1.5\t2.5\tdéposé\n");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(qt_path(files_.path() / "labels.txt"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  enter.setAccepted(false);
  QCoreApplication::sendEvent(app_.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  drop.setAccepted(false);
  QCoreApplication::sendEvent(app_.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  ASSERT_TRUE(test::wait_until([&] { return lines().size() == 2; }));
  EXPECT_EQ(lines()[1], "0:01:500  ->  0:02:500");
  EXPECT_EQ(notes()[1], "déposé");
  EXPECT_EQ(new_log(), QStringList({"✅ 1 plage(s) importée(s) depuis labels.txt"}));
}

TEST_F(WindowInterchange, HostileFilesAreRefusedOrReadInPart) {
  // 100 MB, refused before it is read.
  const fs::path big = files_.path() / "grand.txt";
  files_.write("grand.txt", "");
  fs::resize_file(big, std::uintmax_t{100} << 20);
  AppProbe::import_file(*app_, big);
  QStringList log = new_log();
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].startsWith("❌ Import impossible : grand.txt (")) << log[0].toStdString();

  // Binary bytes with no format of their own.
  files_.write("bruit.bin", std::string("\x00\x01\xFF\xFE"
                                        "abc\x80",
                                        8));
  AppProbe::import_file(*app_, files_.path() / "bruit.bin");
  EXPECT_EQ(new_log(), QStringList({"❌ Import impossible : bruit.bin n'est pas d'un format connu "
                                    "(.txt, .csv, .srt, .vtt, .edl)"}));

  // Many lines that do not read, negative, reversed and NaN times: listed, the rest imported.
  std::string labels = "-5\t-1\tavant\n-1\t1\tcoupé\n3\t2\tinversé\nnan\t4\n";
  for (int i = 0; i < 30; ++i) {
    labels += "mauvais\n";
  }
  files_.write("labels.txt", labels);
  AppProbe::import_file(*app_, files_.path() / "labels.txt");
  EXPECT_EQ(lines(), QStringList({"0:10:000  ->  0:20:000", "0:00:000  ->  0:01:000"}));
  log = new_log();
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log[0], "❌ Import : lignes illisibles 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, "
                    "17, 18, 19, 20, 21, 22 et 12 autres ; 1 plage(s) hors de l'acte laissée(s) "
                    "de côté");
  EXPECT_EQ(log[1], "✅ 1 plage(s) importée(s) depuis labels.txt");
}

} // namespace
} // namespace silences
