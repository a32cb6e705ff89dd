#include "app/gui.h"
#include "app/window/range_list_model.h"
#include "app_probe.h"
#include "app_test_support.h"
#include "modal_answer.h"
#include "ranges/act_files.h"
#include "ranges/range_notes.h"
#include "ranges/ranges_file.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QAction>
#include <QInputDialog>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace silences {
namespace {

const QStringList kThree = {"0:10:000  ->  0:20:000", "0:30:000  ->  0:40:000",
                            "0:50:000  ->  0:55:000"};

std::string pairs_text(const QStringList& lines) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const QString& line : lines) {
    pairs.push_back(*split_range_line(line.toStdString()));
  }
  return ranges_json_text(pairs);
}

// A window over acte1 and its 60 s of (silent) audio, with three lines and notes on two.
class WindowNotes : public test::WindowTest {
protected:
  void SetUp() override {
    write_act("acte1", pairs_text(kThree));
    dir_.write("json/acte1.notes.json",
               R"([["0:10:000", "0:20:000", "toux"], ["0:50:000", "0:55:000", "chaise"]])");
    open();
  }

  void open() {
    app_.reset();
    open_over_acts();
    ASSERT_TRUE(test::wait_for_ranges(*app_));
  }

  void undo() { test::type_key(app_->listbox, Qt::Key_Z, Qt::ControlModifier); }
  void redo() { test::type_key(app_->listbox, Qt::Key_Y, Qt::ControlModifier); }
  QPoint at(double t) const { return QPoint(column(t), 60); }
};

TEST_F(WindowNotes, NotesAreReadAtLoadAndShownBesideTheLines) {
  EXPECT_EQ(lines(), kThree) << "the display text stays the range line";
  EXPECT_EQ(notes(), QStringList({"toux", "", "chaise"}));
  EXPECT_FALSE(app_->isWindowModified());
}

TEST_F(WindowNotes, ANoteFollowsItsRangeThroughADragATypedEditAndAMerge) {
  // An edge dragged: the note stays with the line.
  test::select_row(*app_, 0);
  QTest::mousePress(app_->waveform, Qt::LeftButton, {}, at(20.0));
  QTest::mouseMove(app_->waveform, at(24.0));
  QTest::mouseRelease(app_->waveform, Qt::LeftButton, {}, at(24.0));
  ASSERT_NE(lines()[0], kThree[0]);
  EXPECT_EQ(notes(), QStringList({"toux", "", "chaise"}));

  // A typed edit.
  ASSERT_TRUE(app_->_edit_range(2, "0:51:000 -> 0:56:000"));
  EXPECT_EQ(notes(), QStringList({"toux", "", "chaise"}));

  // A typed edit merged over another line joins both notes, in list order.
  test::answer_modal(
      [](QWidget* dialog) { dialog->findChild<QPushButton*>("btn_extend")->click(); });
  ASSERT_TRUE(app_->_edit_range(0, "0:10:000 -> 0:52:000"));
  EXPECT_EQ(lines(), QStringList({"0:10:000  ->  0:56:000"}));
  EXPECT_EQ(notes(), QStringList({"toux · chaise"}));

  // "Ajouter" merged over it adds nothing to the note; undone, the three notes come back.
  test::answer_modal(
      [](QWidget* dialog) { dialog->findChild<QPushButton*>("btn_extend")->click(); });
  test::add_range(*app_, 5.0, 12.0);
  EXPECT_EQ(notes(), QStringList({"toux · chaise"}));
  for (int step = 0; step < 4; ++step) {
    undo();
  }
  EXPECT_EQ(lines(), kThree);
  EXPECT_EQ(notes(), QStringList({"toux", "", "chaise"}));
  EXPECT_FALSE(app_->isWindowModified());
  redo();
  redo();
  redo();
  EXPECT_EQ(notes(), QStringList({"toux · chaise"}));
}

TEST_F(WindowNotes, MajF2EditsTheNoteAsOneStepSavedWithTheRanges) {
  test::select_row(*app_, 1);
  QString label;
  test::answer_modal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    label = dialog->labelText();
    dialog->setTextValue(QStringLiteral("  téléphone\t🎭  "));
    dialog->accept();
  });
  test::type_key(app_->listbox, Qt::Key_F2, Qt::ShiftModifier);
  EXPECT_EQ(label, "Note de la plage 0:30:000  ->  0:40:000 :");
  const QString expected = QStringLiteral("téléphone 🎭");
  EXPECT_EQ(notes()[1], expected) << "one line";
  EXPECT_TRUE(app_->isWindowModified());
  undo();
  EXPECT_EQ(notes()[1], "");
  EXPECT_FALSE(app_->isWindowModified());
  redo();

  // At most 200 characters.
  EXPECT_TRUE(AppProbe::set_note(*app_, 0, std::string(300, 'x')));
  EXPECT_EQ(notes()[0], QString(kMaxNoteLength, 'x'));
  undo();

  // The line's context menu holds the same command.
  QAction* note = app_->listbox->findChild<QAction*>("action_note");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(app_->listbox->actions().contains(note));
  EXPECT_EQ(note->text(), "Note…");

  app_->btn_save->click();
  EXPECT_FALSE(app_->isWindowModified());
  const nlohmann::json saved = read_ranges_pairs(notes_file_path(dir_.path(), "acte1"));
  EXPECT_EQ(saved, nlohmann::json::parse(R"([["0:10:000", "0:20:000", "toux"],
      ["0:30:000", "0:40:000", ")" + expected.toStdString() +
                                         R"("],
      ["0:50:000", "0:55:000", "chaise"]])"));
  // A new start reads them back.
  open();
  EXPECT_EQ(notes(), QStringList({"toux", expected, "chaise"}));

  // Without any note left, the notes file goes.
  for (int row = 0; row < 3; ++row) {
    AppProbe::set_note(*app_, row, "");
  }
  app_->btn_save->click();
  EXPECT_FALSE(std::filesystem::exists(notes_file_path(dir_.path(), "acte1")));
  EXPECT_EQ(test::read_file(dir_.path() / "json" / "acte1.json"), pairs_text(kThree));
}

TEST_F(WindowNotes, ABrokenNotesFileCostsOnlyTheNotes) {
  dir_.write("json/acte1.notes.json", R"([["0:10:000", "0:20:000"]])");
  open();
  EXPECT_EQ(lines(), kThree);
  EXPECT_EQ(notes(), QStringList({"", "", ""}));
  test::drain_events();
  const QStringList log = test::console_lines(*app_);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& line) {
    return line.startsWith("❌ Notes illisibles, plages chargées sans leurs notes : "
                           "./json/acte1.notes.json (");
  })) << log.join('\n').toStdString();
  // The next save keeps the broken file aside and writes the notes anew.
  AppProbe::set_note(*app_, 1, "nouvelle");
  app_->btn_save->click();
  EXPECT_EQ(test::read_file(dir_.path() / "json" / "acte1.notes.json.illisible"),
            R"([["0:10:000", "0:20:000"]])");
  EXPECT_EQ(read_ranges_pairs(notes_file_path(dir_.path(), "acte1")),
            nlohmann::json::parse(R"([["0:30:000", "0:40:000", "nouvelle"]])"));
}

} // namespace
} // namespace silences
