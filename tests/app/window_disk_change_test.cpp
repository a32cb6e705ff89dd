#include "app/gui.h"
#include "app_probe.h"
#include "app_test_support.h"
#include "modal_answer.h"
#include "ranges/ranges_file.h"
#include "window_test.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace silences {
namespace {

const QString kRead = "0:00:100  ->  0:00:200";  // in the file when the window read it
const QString kAdded = "0:04:000  ->  0:10:000"; // added in the window since
const QString kOther = "0:20:000  ->  0:21:000"; // added by another program since

enum class Save { Button, Generate, UnsavedQuestion };
enum class Answer { Reload, Overwrite, Cancel };

const char* name_of(Save save) {
  switch (save) {
  case Save::Button:
    return "Sauvegarder les pauses";
  case Save::Generate:
    return "Générer le fichier";
  case Save::UnsavedQuestion:
    return "the unsaved-changes question";
  }
  return "";
}

const char* button_of(Answer answer) {
  switch (answer) {
  case Answer::Reload:
    return "btn_disk_reload";
  case Answer::Overwrite:
    return "btn_disk_overwrite";
  case Answer::Cancel:
    return "btn_disk_cancel";
  }
  return "";
}

// A window over acte1 and acte2 whose acte1.json another program changes while it is open.
class DiskChange : public test::WindowTest {
protected:
  void open() {
    write_act("acte1", ranges_json_text({{"0:00:100", "0:00:200"}}));
    write_act("acte2");
    open_over_acts();
    test::add_range(*app_, 10.0, 4.0);
    ASSERT_EQ(lines(), QStringList({kRead, kAdded}));
  }

  std::filesystem::path file() const { return dir_.path() / "json" / "acte1.json"; }
  std::filesystem::path other() const { return dir_.path() / "json" / "acte1.json.autre"; }

  // Does `save` and answers the box about the changed file with `answer`; gives what the box
  // showed.
  std::shared_ptr<test::BoxSeen> save_answering(Save save, Answer answer) {
    auto seen = std::make_shared<test::BoxSeen>();
    const auto answer_disk_box = [seen, answer] {
      test::answer_modal([seen, answer](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
          seen->shown = true;
          seen->title = box->windowTitle();
          seen->text = box->text();
          seen->icon = box->icon();
        }
        if (auto* button = modal->findChild<QPushButton*>(button_of(answer))) {
          button->click();
        } else {
          modal->close();
        }
      });
    };
    switch (save) {
    case Save::Button:
      answer_disk_box();
      app_->btn_save->click();
      break;
    case Save::Generate:
      answer_disk_box();
      app_->btn_generate->click();
      break;
    case Save::UnsavedQuestion:
      test::answer_modal([answer_disk_box](QWidget* modal) {
        answer_disk_box(); // the box about the file comes once the question is answered
        modal->findChild<QPushButton*>("btn_unsaved_save")->click();
      });
      app_->acte_combo->setCurrentIndex(1);
      emit app_->acte_combo->activated(1);
      break;
    }
    test::drain_events();
    return seen;
  }
};

TEST_F(DiskChange, EachSaveWithEachAnswer) {
  const std::string changed =
      ranges_json_text({{"0:00:100", "0:00:200"}, {"0:20:000", "0:21:000"}});
  const std::string window_list =
      ranges_json_text({{"0:00:100", "0:00:200"}, {"0:04:000", "0:10:000"}});
  for (const Save save : {Save::Button, Save::Generate, Save::UnsavedQuestion}) {
    for (const Answer answer : {Answer::Reload, Answer::Overwrite, Answer::Cancel}) {
      app_.reset();
      for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        std::filesystem::remove_all(entry.path()); // each case starts from an empty folder
      }
      open();
      const std::string where = std::string(name_of(save)) + ", " + button_of(answer);
      test::write_file(file(), changed);
      const int logged = static_cast<int>(test::console_lines(*app_).size());
      const auto seen = save_answering(save, answer);
      ASSERT_TRUE(seen->shown) << where;
      ASSERT_TRUE(test::wait_for_ranges(*app_)) << where; // a reload reads the file afresh
      test::drain_events();
      EXPECT_EQ(seen->title, "Fichier modifié sur le disque");
      EXPECT_EQ(seen->text, "acte1.json a été modifié par un autre programme depuis son "
                            "ouverture.");
      const QStringList log = test::console_lines(*app_).mid(logged);
      const bool job_started = log.contains("$ Traitement de acte1 ...");
      switch (answer) {
      case Answer::Reload:
        EXPECT_EQ(test::read_file(file()), changed) << where;
        EXPECT_FALSE(std::filesystem::exists(other())) << where;
        EXPECT_EQ(app_->acte_var(), "acte1") << where;
        EXPECT_EQ(lines(), QStringList({kRead, kOther})) << where;
        EXPECT_FALSE(app_->isWindowModified()) << where;
        EXPECT_EQ(log, QStringList({"Plages rechargées : ./json/acte1.json"})) << where;
        // One step, "Recharger", takes the window's list back, changed again against the file.
        EXPECT_EQ(AppProbe::undo_stack(*app_).undoText(), "Recharger") << where;
        AppProbe::undo_stack(*app_).undo();
        EXPECT_EQ(lines(), QStringList({kRead, kAdded})) << where;
        EXPECT_TRUE(app_->isWindowModified()) << where;
        AppProbe::undo_stack(*app_).redo();
        EXPECT_EQ(lines(), QStringList({kRead, kOther})) << where;
        EXPECT_FALSE(app_->isWindowModified()) << where;
        break;
      case Answer::Overwrite:
        EXPECT_EQ(test::read_file(other()), changed) << where;
        EXPECT_EQ(test::read_file(file()), window_list) << where;
        EXPECT_EQ(log.value(0), "Ancien fichier conservé : ./json/acte1.json.autre") << where;
        EXPECT_EQ(log.value(1), "✅ Pauses sauvegardées : ./json/acte1.json") << where;
        EXPECT_EQ(job_started, save == Save::Generate) << where;
        EXPECT_EQ(app_->acte_var(), save == Save::UnsavedQuestion ? "acte2" : "acte1") << where;
        break;
      case Answer::Cancel:
        EXPECT_EQ(test::read_file(file()), changed) << where;
        EXPECT_FALSE(std::filesystem::exists(other())) << where;
        EXPECT_EQ(app_->acte_var(), "acte1") << where;
        EXPECT_EQ(lines(), QStringList({kRead, kAdded})) << where;
        EXPECT_TRUE(log.isEmpty()) << where << ": " << log.join("\n").toStdString();
        break;
      }
      EXPECT_TRUE(answer == Answer::Overwrite || !job_started) << where;
    }
  }
}

TEST_F(DiskChange, AFileLeftAsItWasOrWrittenByTheWindowItselfAsksNothing) {
  open();
  {
    const test::ModalWatch watch;
    app_->btn_save->click();
    // Rewritten with the same bytes, as an editor saving without a change does.
    test::write_file(file(), test::read_file(file()));
    app_->btn_save->click();
    EXPECT_EQ(watch.shown(), 0);
  }
  // A second kept version takes the next free name.
  test::write_file(file(), "[]");
  const auto first = save_answering(Save::Button, Answer::Overwrite);
  test::write_file(file(), "[]");
  const auto second = save_answering(Save::Button, Answer::Overwrite);
  EXPECT_TRUE(first->shown && second->shown);
  EXPECT_EQ(test::read_file(other()), "[]");
  EXPECT_EQ(test::read_file(dir_.path() / "json" / "acte1.json.autre.2"), "[]");
}

} // namespace
} // namespace silences
