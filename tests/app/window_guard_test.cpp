#include "app/gui.h"
#include "app_test_support.h"
#include "modal_answer.h"
#include "ranges/ranges_file.h"
#include "window_test.h"

#include <QComboBox>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace silences {
namespace {

const QString kAdded = "0:04:000  ->  0:10:000";

// A window over acte1 and acte2, acte1's audio handed over; neither act has a ranges file.
class UnsavedChanges : public test::WindowTest {
protected:
  void SetUp() override {
    write_act("acte1");
    write_act("acte2");
    open_over_acts();
  }

  void add(double marker, double position) { test::add_range(*app_, marker, position); }

  // What the user does with the selector: the popup sets the entry, then reports it.
  void choose(int index) {
    app_->acte_combo->setCurrentIndex(index);
    emit app_->acte_combo->activated(index);
  }

  QString shown_title() const { return app_->windowHandle()->title(); }
  std::filesystem::path acte1_file() const { return dir_.path() / "json" / "acte1.json"; }
};

TEST_F(UnsavedChanges, TitleCarriesTheMarkerWhileChanged) {
  EXPECT_EQ(shown_title(), "Pellorin Quenlow - Éditeur de silences");
  add(10.0, 4.0);
  EXPECT_TRUE(app_->isWindowModified());
  EXPECT_EQ(shown_title(), "Pellorin Quenlow - Éditeur de silences*");
  app_->btn_save->click();
  EXPECT_FALSE(app_->isWindowModified());
  EXPECT_EQ(shown_title(), "Pellorin Quenlow - Éditeur de silences");
  test::select_row(*app_, 0);
  app_->btn_remove->click();
  EXPECT_TRUE(app_->isWindowModified());
  app_->btn_generate->click(); // generation saves first
  EXPECT_FALSE(app_->isWindowModified());
}

TEST_F(UnsavedChanges, NothingAsksWithoutChanges) {
  const test::ModalWatch watch;
  choose(1);
  EXPECT_EQ(app_->acte_var(), "acte2");
  choose(1);
  EXPECT_TRUE(app_->close());
  EXPECT_EQ(watch.shown(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "json"));
}

enum class Event { OtherAct, SameAct, Close };
enum class Answer { Save, Discard, Cancel, Escape, CloseBox, FailingSave };

TEST_F(UnsavedChanges, EachGuardedEventWithEachAnswer) {
  const Event events[] = {Event::OtherAct, Event::SameAct, Event::Close};
  const Answer answers[] = {Answer::Save,   Answer::Discard,  Answer::Cancel,
                            Answer::Escape, Answer::CloseBox, Answer::FailingSave};
  for (const Event event : events) {
    for (const Answer answer : answers) {
      SCOPED_TRACE(testing::Message() << "event " << static_cast<int>(event) << ", answer "
                                      << static_cast<int>(answer));
      std::filesystem::remove_all(dir_.path() / "json");
      open_over_acts();
      add(10.0, 4.0);
      ASSERT_TRUE(app_->isWindowModified());

      QString title, text;
      auto error_box = std::make_shared<test::BoxSeen>();
      test::answer_modal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        const auto click = [box](const char* name) { box->findChild<QPushButton*>(name)->click(); };
        switch (answer) {
        case Answer::Save:
          click("btn_unsaved_save");
          break;
        case Answer::FailingSave:
          test::write_file(dir_.path() / "json", "a file where the folder should be");
          error_box = test::close_next_box();
          click("btn_unsaved_save");
          break;
        case Answer::Discard:
          click("btn_unsaved_discard");
          break;
        case Answer::Cancel:
          click("btn_unsaved_cancel");
          break;
        case Answer::Escape:
          QTest::keyClick(box, Qt::Key_Escape);
          break;
        case Answer::CloseBox:
          box->close();
          break;
        }
      });
      bool closed = false;
      switch (event) {
      case Event::OtherAct:
        choose(1);
        break;
      case Event::SameAct:
        choose(0);
        break;
      case Event::Close:
        closed = app_->close();
        break;
      }

      EXPECT_EQ(title, "Modifications non sauvegardées");
      EXPECT_EQ(text, "Les plages de silence de acte1 ont été modifiées.\n"
                      "Voulez-vous les sauvegarder ?");
      const bool saved = answer == Answer::Save;
      const bool goes_on = saved || answer == Answer::Discard;
      EXPECT_EQ(std::filesystem::exists(acte1_file()), saved);
      if (saved) {
        EXPECT_EQ(read_ranges_file(acte1_file()).lines,
                  std::vector<std::string>({kAdded.toStdString()}));
      }
      EXPECT_EQ(error_box->shown, answer == Answer::FailingSave);
      EXPECT_EQ(error_box->title, answer == Answer::FailingSave ? "Erreur" : "");
      if (!goes_on) { // everything stays as it was
        EXPECT_FALSE(closed);
        EXPECT_TRUE(app_->isVisible());
        EXPECT_EQ(app_->acte_var(), "acte1");
        EXPECT_EQ(lines(), QStringList{kAdded});
        EXPECT_TRUE(app_->isWindowModified());
        continue;
      }
      ASSERT_TRUE(test::wait_for_ranges(*app_));
      switch (event) {
      case Event::OtherAct:
        EXPECT_EQ(app_->acte_var(), "acte2");
        EXPECT_TRUE(lines().isEmpty());
        break;
      case Event::SameAct: // read again from the file
        EXPECT_EQ(app_->acte_var(), "acte1");
        EXPECT_EQ(lines(), saved ? QStringList{kAdded} : QStringList{});
        break;
      case Event::Close:
        EXPECT_TRUE(closed);
        EXPECT_FALSE(app_->isVisible());
        continue;
      }
      EXPECT_FALSE(app_->isWindowModified());
    }
  }
}

// Undo and redo through their keys, from the list that the ranges file holds.
class UndoRedo : public UnsavedChanges {
protected:
  void SetUp() override {
    write_act("acte1",
              R"([["0:01:000", "0:02:000"], ["0:08:000", "0:09:000"], ["0:04:000", "0:05:000"]])");
    open_over_acts();
  }

  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    test::type_key(app_->listbox, key, modifiers);
  }

  void add_choosing(double marker, double position, const char* button) {
    test::answer_modal(
        [button](QWidget* dialog) { dialog->findChild<QPushButton*>(button)->click(); });
    add(marker, position);
  }
};

TEST_F(UndoRedo, EveryCommandIsOneStepBackToTheSavedState) {
  const QStringList saved = lines();
  ASSERT_EQ(saved.size(), 3);
  std::vector<QStringList> states{saved};
  add(20.0, 25.0);
  states.push_back(lines());
  add_choosing(1.5, 4.5, "btn_extend");
  states.push_back(lines());
  add_choosing(8.5, 22.0, "btn_replace");
  states.push_back(lines());
  add_choosing(1.2, 1.4, "btn_cancel"); // giving up is no step
  ASSERT_EQ(lines(), states.back());
  test::select_row(*app_, 0);
  app_->btn_remove->click();
  states.push_back(lines());
  ASSERT_EQ(states[1], QStringList(saved) << "0:20:000  ->  0:25:000");
  ASSERT_EQ(states[2], QStringList({"0:08:000  ->  0:09:000", "0:20:000  ->  0:25:000",
                                    "0:01:000  ->  0:05:000"}));
  ASSERT_EQ(states[3], QStringList({"0:01:000  ->  0:05:000", "0:08:500  ->  0:22:000"}));
  ASSERT_EQ(states[4], QStringList({"0:08:500  ->  0:22:000"}));

  for (int i = static_cast<int>(states.size()) - 2; i >= 0; --i) {
    key(Qt::Key_Z);
    EXPECT_EQ(lines(), states[i]) << "undo to state " << i;
    EXPECT_EQ(bands(), static_cast<std::size_t>(states[i].size()));
    EXPECT_EQ(app_->isWindowModified(), i != 0);
  }
  key(Qt::Key_Z); // nothing left to undo
  EXPECT_EQ(lines(), saved);
  for (std::size_t i = 1; i < states.size(); ++i) {
    if (i % 2) {
      key(Qt::Key_Y);
    } else {
      key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    EXPECT_EQ(lines(), states[i]) << "redo to state " << i;
    EXPECT_EQ(bands(), static_cast<std::size_t>(states[i].size()));
    EXPECT_TRUE(app_->isWindowModified());
  }

  // Saved in the middle of the history: going back to that point is unchanged again.
  key(Qt::Key_S);
  EXPECT_FALSE(app_->isWindowModified());
  key(Qt::Key_Z);
  EXPECT_TRUE(app_->isWindowModified());
  key(Qt::Key_Y);
  EXPECT_FALSE(app_->isWindowModified());
}

TEST_F(UndoRedo, HistoryBelongsToTheAct) {
  add(20.0, 25.0);
  test::answer_modal(
      [](QWidget* box) { box->findChild<QPushButton*>("btn_unsaved_discard")->click(); });
  choose(0); // the same act, read again
  ASSERT_TRUE(test::wait_for_ranges(*app_));
  const QStringList read = lines();
  ASSERT_EQ(read.size(), 3);
  key(Qt::Key_Z);
  EXPECT_EQ(lines(), read);
  EXPECT_FALSE(app_->isWindowModified());
}

} // namespace
} // namespace silences
