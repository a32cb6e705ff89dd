#include "app/gui.h"
#include "app_test_support.h"
#include "modal_answer.h"
#include "ranges/ranges_file.h"
#include "window_test.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace silences {
namespace {

const QStringList kThree = {"0:01:000  ->  0:02:000", "0:08:000  ->  0:09:000",
                            "0:04:000  ->  0:05:000"};

// A window over acte1 with 60 s of (silent) audio and three lines in its list.
class WindowTyping : public test::WindowTest {
protected:
  void SetUp() override {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const QString& line : kThree) {
      pairs.push_back(*split_range_line(line.toStdString()));
    }
    write_act("acte1", ranges_json_text(pairs));
    open_over_acts();
    new_log(); // the opening's lines
  }

  void type_into_editor(const QString& text, Qt::Key end_key) {
    QLineEdit* edit = editor();
    ASSERT_TRUE(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, end_key);
    test::drain_events();
  }
};

TEST_F(WindowTyping, ATypedRangeTakesTheLinesPlaceAndIsUndoneAsOneStep) {
  test::ModalWatch no_dialog;
  // The edited line's own range does not count as overlapping.
  ASSERT_TRUE(app_->_edit_range(1, "0:08:500->0:09:500"));
  EXPECT_EQ(lines(), QStringList({kThree[0], "0:08:500  ->  0:09:500", kThree[2]}));
  EXPECT_TRUE(app_->isWindowModified());
  EXPECT_EQ(no_dialog.shown(), 0);

  test::type_key(app_->listbox, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(lines(), kThree);
  EXPECT_FALSE(app_->isWindowModified());
  test::type_key(app_->listbox, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(lines(), QStringList({kThree[0], "0:08:500  ->  0:09:500", kThree[2]}));

  // The same text again changes nothing and adds no step.
  ASSERT_TRUE(app_->_edit_range(0, kThree[0].toStdString()));
  test::type_key(app_->listbox, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(lines(), kThree);
  EXPECT_TRUE(new_log().isEmpty());
}

TEST_F(WindowTyping, AnInvalidTextLeavesTheLineAndLogsWhy) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"0:05:000  ->  0:03:000", "la fin est avant le début"},
      {"0:59:000  ->  1:00:500", "au-delà de la fin de l'acte (1:00:000)"},
      {"0:0x:000  ->  0:03:000", "début illisible : attendu m:ss:mmm, par exemple 0:12:250"},
      {"0:03:000", "il faut un début et une fin séparés par une flèche ->"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    new_log();
    const auto first = static_cast<int>(test::console_lines(*app_).size());
    EXPECT_FALSE(app_->_edit_range(2, c.text));
    EXPECT_EQ(lines(), kThree);
    const QStringList log = new_log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0], QString::fromStdString(std::string("❌ Plage non valide : ") + c.text + " (" +
                                             c.reason + ")"));
    EXPECT_EQ(test::console_format(*app_, first).foreground().color(), QColor("#f48771"));
  }
  EXPECT_FALSE(app_->isWindowModified());
}

TEST_F(WindowTyping, AnOverlappingRangeAsksTheDialogWithTheEditedLineLeftOut) {
  struct {
    const char* button; // empty: closed through the window manager
    QStringList expected;
  } const cases[] = {
      // The merged range stays at the edited line's row, which moves up as row 0 goes.
      {"btn_extend", {"0:01:000  ->  0:05:000"}},
      {"btn_replace", {"0:01:500  ->  0:04:500"}},
      {"btn_cancel", kThree},
      {"", kThree},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    test::set_list_lines(*app_, kThree + QStringList{"0:20:000  ->  0:21:000"});
    QString summary;
    test::answer_modal([&](QWidget* dialog) {
      summary = dialog->findChild<QLabel*>("lbl_overlap_summary")->text();
      if (*c.button) {
        dialog->findChild<QPushButton*>(c.button)->click();
      } else {
        dialog->close();
      }
    });
    EXPECT_EQ(app_->_edit_range(1, "0:01:500  ->  0:04:500"), *c.button && c.expected != kThree);
    EXPECT_EQ(summary, "La plage  0:01:500 → 0:04:500\nchevauche 2 plage(s) existante(s).");
    EXPECT_EQ(lines(), c.expected + QStringList{"0:20:000  ->  0:21:000"});
    if (c.expected != kThree) {
      test::type_key(app_->listbox, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(lines(), kThree + QStringList{"0:20:000  ->  0:21:000"});
    }
  }
}

TEST_F(WindowTyping, TheEditorOpensOnTheLineAndCommitsOnEnter) {
  // F2 on the selected line, then Entrée in the editor.
  test::select_row(*app_, 0);
  test::type_key(app_->listbox, Qt::Key_F2);
  ASSERT_TRUE(editor());
  EXPECT_EQ(editor()->text(), kThree[0]);
  type_into_editor("0:00:500 -> 0:02:000", Qt::Key_Return);
  EXPECT_EQ(lines()[0], "0:00:500  ->  0:02:000");

  // Entrée on the selected line opens it too; Échap leaves it as it was.
  test::select_row(*app_, 2);
  test::type_key(app_->listbox, Qt::Key_Return);
  ASSERT_TRUE(editor());
  EXPECT_EQ(editor()->text(), kThree[2]);
  type_into_editor("0:04:500 -> 0:05:000", Qt::Key_Escape);
  EXPECT_FALSE(editor());
  EXPECT_EQ(lines()[2], kThree[2]);

  // A double click on a line (a click, then the double click's event) opens the editor on it.
  const QRect row = app_->listbox->visualRect(app_->listbox->model()->index(1, 0));
  QTest::mouseClick(app_->listbox->viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(app_->listbox->viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_TRUE(editor());
  EXPECT_EQ(editor()->text(), kThree[1]);
  type_into_editor("0:08:000 -> 0:09:500", Qt::Key_Enter);
  EXPECT_EQ(lines()[1], "0:08:000  ->  0:09:500");
}

TEST_F(WindowTyping, KeysTypedInTheEditorStayThere) {
  // Suppr and Espace edit the text: no line is removed and playback does not start.
  test::select_row(*app_, 0);
  test::type_key(app_->listbox, Qt::Key_F2);
  QLineEdit* edit = editor();
  ASSERT_TRUE(edit);
  edit->setCursorPosition(0);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClick(edit, Qt::Key_Space);
  EXPECT_EQ(edit->text(), " " + kThree[0].mid(1));
  EXPECT_EQ(lines(), kThree);
  EXPECT_TRUE(output_->starts.empty());
  QTest::keyClick(edit, Qt::Key_Escape);
}

} // namespace
} // namespace silences
