// The review of the proposals from the keyboard: the loop, the playback of the current
// proposal, "Tout accepter", the rejections kept in json/{act}.revue.json, every act, and the
// quiet points of the edges.
#include "app/gui.h"
#include "app_probe.h"
#include "app_test_support.h"
#include "media/sample_time.h"
#include "modal_answer.h"
#include "ranges/overlap.h"
#include "ranges/range_lines.h"
#include "ranges/ranges_file.h"
#include "ranges/review_file.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace silences {
namespace {

namespace fs = std::filesystem;

// What the scan finds in every act: three proposals of the 60 s of audio.
const std::vector<Proposal> kThreeProposals = {{5.0, 6.0, ProposalKind::Noise, 0.9},
                                               {20.0, 22.0, ProposalKind::Pause, 0.8},
                                               {40.0, 41.0, ProposalKind::Ring, 0.7}};

// A window over acte1 (and acte2), the proposals above, on a fake output with a clock that the
// test moves by hand.
class WindowReview : public test::WindowTest {
protected:
  void open(const std::string& ranges = "[]") {
    write_act("acte1", ranges);
    open_over_acts();
    ASSERT_TRUE(test::wait_for_ranges(*app_));
    AppProbe::proposals_found(*app_, proposals_);
    ASSERT_TRUE(wait_for_proposals());
  }

  bool wait_for_proposals() const {
    return test::wait_until([this] { return !status().isEmpty() && status_label()->isVisible(); });
  }
  QLabel* status_label() const { return app_->findChild<QLabel*>("proposals_status"); }
  QString status() const { return status_label() ? status_label()->text() : QString(); }
  std::optional<double> current_start() const {
    const std::optional<Proposal> current = app_->_current_proposal();
    return current ? std::optional(current->start) : std::nullopt;
  }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    test::type_key(app_.get(), key, modifiers);
  }
  QStringList new_log(qsizetype from) const {
    test::drain_events();
    return test::console_lines(*app_).mid(from);
  }

  std::vector<Proposal> proposals_ = kThreeProposals;
};

// The overlap dialog's answer to a Y, when it opens.
enum class Dialog { None, Extend, Replace, Close };

void answer_overlap(Dialog answer) {
  if (answer == Dialog::None) {
    return;
  }
  test::answer_modal([answer](QWidget* dialog) {
    if (answer == Dialog::Close) {
      dialog->close();
    } else {
      dialog->findChild<QPushButton*>(answer == Dialog::Extend ? "btn_extend" : "btn_replace")
          ->click();
    }
  });
}

TEST_F(WindowReview, TheLoopGoesNextAndBackAcceptsRejectsAndUndoesFromTheKeyboard) {
  open(R"([["0:39:500", "0:40:200"]])");
  EXPECT_EQ(status(), "Propositions : 3");
  EXPECT_FALSE(app_->btn_accept_proposal->isEnabled());
  EXPECT_FALSE(app_->btn_reject_proposal->isEnabled());
  const QString kept = "0:39:500  ->  0:40:200";
  struct Step {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Dialog dialog;
    std::optional<double> current; // its start, after the step
    const char* status;
    QStringList lines;
    bool modified;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const std::vector<Step> steps = {
      {"N", Qt::Key_N, none, Dialog::None, 5.0, "Propositions : 1 / 3", {kept}, false},
      {"N again", Qt::Key_N, none, Dialog::None, 20.0, "Propositions : 2 / 3", {kept}, false},
      {"Maj+N",
       Qt::Key_N,
       Qt::ShiftModifier,
       Dialog::None,
       5.0,
       "Propositions : 1 / 3",
       {kept},
       false},
      {"Y",
       Qt::Key_Y,
       none,
       Dialog::None,
       20.0,
       "Propositions : 1 / 2",
       {kept, "0:05:000  ->  0:06:000"},
       true},
      {"undo of Y",
       Qt::Key_Z,
       Qt::ControlModifier,
       Dialog::None,
       5.0,
       "Propositions : 1 / 3",
       {kept},
       false},
      {"X", Qt::Key_X, none, Dialog::None, 20.0, "Propositions : 1 / 2", {kept}, true},
      {"undo of X",
       Qt::Key_Z,
       Qt::ControlModifier,
       Dialog::None,
       5.0,
       "Propositions : 1 / 3",
       {kept},
       false},
      {"redo of X",
       Qt::Key_Y,
       Qt::ControlModifier,
       Dialog::None,
       20.0,
       "Propositions : 1 / 2",
       {kept},
       true},
      {"N to the overlapping one",
       Qt::Key_N,
       none,
       Dialog::None,
       40.0,
       "Propositions : 2 / 2",
       {kept},
       true},
      {"Y, Annuler", Qt::Key_Y, none, Dialog::Close, 40.0, "Propositions : 2 / 2", {kept}, true},
      {"Y, Remplacer",
       Qt::Key_Y,
       none,
       Dialog::Replace,
       std::nullopt,
       "Propositions : 1",
       {"0:40:000  ->  0:41:000"},
       true},
      {"undo of Remplacer",
       Qt::Key_Z,
       Qt::ControlModifier,
       Dialog::None,
       40.0,
       "Propositions : 2 / 2",
       {kept},
       true},
      {"Y, Étendre",
       Qt::Key_Y,
       none,
       Dialog::Extend,
       std::nullopt,
       "Propositions : 1",
       {"0:39:500  ->  0:41:000"},
       true},
      {"Maj+N past the last one",
       Qt::Key_N,
       Qt::ShiftModifier,
       Dialog::None,
       20.0,
       "Propositions : 1 / 1",
       {"0:39:500  ->  0:41:000"},
       true},
      {"X of the last one",
       Qt::Key_X,
       none,
       Dialog::None,
       std::nullopt,
       "Propositions : toutes revues",
       {"0:39:500  ->  0:41:000"},
       true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    answer_overlap(step.dialog);
    key(step.key, step.modifiers);
    test::drain_events();
    EXPECT_EQ(current_start(), step.current);
    EXPECT_EQ(status(), step.status);
    EXPECT_EQ(lines(), step.lines);
    EXPECT_EQ(app_->isWindowModified(), step.modified);
    EXPECT_EQ(app_->btn_accept_proposal->isEnabled(), step.current.has_value());
    EXPECT_EQ(app_->btn_reject_proposal->isEnabled(), step.current.has_value());
  }
  // What stands: the reject redone, the Étendre, the last reject; one step each.
  EXPECT_EQ(AppProbe::undo_stack(*app_).index(), 3);
}

TEST_F(WindowReview, AnAcceptIsAddedAsAjouterAddsSelectedAndTheNextOnePlays) {
  open();
  key(Qt::Key_N);
  app_->btn_accept_proposal->click();
  EXPECT_EQ(lines(), QStringList({"0:05:000  ->  0:06:000"}));
  const QModelIndexList selected = app_->listbox->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.front().row(), 0);
  EXPECT_EQ(current_start(), 20.0);
  EXPECT_TRUE(app_->_is_playing);
  EXPECT_EQ(output_->starts.back().first, sample_at(19.0));
  app_->btn_reject_proposal->click();
  EXPECT_EQ(current_start(), 40.0);
  EXPECT_EQ(output_->starts.back().first, sample_at(39.0));
  // A range that covers a proposal takes it from the strip: "Ajouter" over the last one.
  test::add_range(*app_, 39.99, 41.01);
  EXPECT_EQ(app_->_current_proposal(), std::nullopt);
  EXPECT_EQ(status(), "Propositions : toutes revues");
  EXPECT_TRUE(app_->_shown_proposals().empty());
}

TEST_F(WindowReview, AClickOnABandOfTheStripMakesItsProposalCurrentWithoutPlaying) {
  open();
  const int x = static_cast<int>(app_->waveform->axis().column(21.0));
  QTest::mouseClick(app_->waveform, Qt::LeftButton, Qt::NoModifier, QPoint(x, 4));
  EXPECT_EQ(current_start(), 20.0);
  EXPECT_EQ(status(), "Propositions : 2 / 3");
  EXPECT_FALSE(app_->_is_playing);
  EXPECT_EQ(app_->_marker_sec, std::nullopt) << "the strip is not the waveform";
  // Below the strip a click is a click on the waveform.
  QTest::mouseClick(app_->waveform, Qt::LeftButton, Qt::NoModifier, QPoint(x, 60));
  EXPECT_TRUE(app_->_marker_sec.has_value());
  EXPECT_EQ(current_start(), 20.0);
}

TEST_F(WindowReview, TheCurrentProposalPlaysFromASecondBeforeToASecondAfterAndNGoesOnAtOnce) {
  open();
  app_->_set_playback_pos(30.0);
  const QString shown = app_->lbl_current_ts->text();
  key(Qt::Key_N); // the first after the red line
  ASSERT_EQ(current_start(), 40.0);
  ASSERT_TRUE(app_->_is_playing);
  EXPECT_EQ(output_->starts.back().first, sample_at(39.0));
  const auto [view_start, view_end] = app_->waveform->get_view();
  EXPECT_NEAR(view_start, 39.8, 1e-9) << "framed as Z frames a range";
  EXPECT_NEAR(view_end, 41.2, 1e-9);
  now_ += 2.999;
  app_->_tick();
  EXPECT_TRUE(app_->_is_playing) << "a millisecond before a second after its end";
  now_ += 0.001;
  app_->_tick();
  EXPECT_FALSE(app_->_is_playing);
  EXPECT_EQ(app_->_play_offset, 30.0);
  EXPECT_EQ(app_->lbl_current_ts->text(), shown);

  // N while one plays: the next plays at once, and the red line still goes back to 30 s.
  key(Qt::Key_N, Qt::ShiftModifier);
  ASSERT_EQ(current_start(), 20.0);
  EXPECT_EQ(output_->starts.back().first, sample_at(19.0));
  now_ += 1.5;
  app_->_tick();
  key(Qt::Key_N);
  EXPECT_EQ(current_start(), 40.0);
  EXPECT_EQ(output_->starts.back().first, sample_at(39.0));
  now_ += 3.0;
  app_->_tick();
  EXPECT_FALSE(app_->_is_playing);
  EXPECT_EQ(app_->_play_offset, 30.0);
}

TEST_F(WindowReview, ToutAccepterAsksThenAddsEveryProposalInOneStepMergingOverlaps) {
  open(R"([["0:39:500", "0:40:200"]])");
  const auto press_answering = [this](const QString& button) {
    auto text = std::make_shared<QString>();
    test::answer_modal([text, button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_TRUE(box);
      *text = box->text();
      for (QAbstractButton* choice : box->buttons()) {
        if (choice->text() == button) {
          choice->click();
        }
      }
    });
    app_->btn_accept_all_proposals->click();
    return *text;
  };
  EXPECT_EQ(press_answering("Annuler"), "Ajouter 3 plages proposées ?");
  EXPECT_EQ(lines(), QStringList({"0:39:500  ->  0:40:200"}));
  EXPECT_EQ(AppProbe::undo_stack(*app_).count(), 0);

  EXPECT_EQ(press_answering("Ajouter"), "Ajouter 3 plages proposées ?");
  EXPECT_EQ(lines(), QStringList({"0:05:000  ->  0:06:000", "0:20:000  ->  0:22:000",
                                  "0:39:500  ->  0:41:000"}));
  EXPECT_EQ(status(), "Propositions : toutes revues");
  EXPECT_FALSE(app_->btn_accept_all_proposals->isEnabled());
  EXPECT_TRUE(app_->isWindowModified());
  AppProbe::undo_stack(*app_).undo();
  EXPECT_EQ(lines(), QStringList({"0:39:500  ->  0:40:200"}));
  EXPECT_EQ(status(), "Propositions : 3");
  EXPECT_FALSE(app_->isWindowModified());
}

TEST_F(WindowReview, RejectionsAreSavedWithTheRangesAndNeverShownAgain) {
  open();
  key(Qt::Key_N);
  key(Qt::Key_X); // 0:05:000 to 0:06:000
  EXPECT_TRUE(app_->isWindowModified());
  const fs::path review = dir_.path() / "json" / "acte1.revue.json";
  EXPECT_FALSE(fs::exists(review)) << "written with the ranges only";
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(app_->isWindowModified());
  EXPECT_EQ(test::read_file(review), ranges_json_text({{"0:05:000", "0:06:000"}}));

  // A new start, with an empty cache of its own.
  const test::TempDir cache;
  services_.peak_cache_dir = cache.path();
  app_.reset();
  open_over_acts();
  AppProbe::proposals_found(*app_, proposals_);
  ASSERT_TRUE(wait_for_proposals());
  EXPECT_EQ(status(), "Propositions : 2");
  key(Qt::Key_N);
  EXPECT_EQ(current_start(), 20.0);
}

TEST_F(WindowReview, ABrokenReviewFileCostsItsRejectionsOnlyAndIsKeptAsideBySaving) {
  const std::vector<std::string> hostile = {
      "[[\"0:05:000\", \"0:06:000\"]", // cut short
      std::string(100000, '['),        // too deep
      "[[\"0:05:000\"]]",              // one value
      "[[\"d\xe9"
      "but\", \"0:06:000\"]]", // not UTF-8
      "{\"rejets\": []}",
  };
  for (const std::string& bytes : hostile) {
    SCOPED_TRACE(bytes.substr(0, 30));
    dir_.write("json/acte1.revue.json", bytes);
    open(R"([["0:01:000", "0:02:000"]])");
    EXPECT_EQ(lines(), QStringList({"0:01:000  ->  0:02:000"}));
    EXPECT_EQ(status(), "Propositions : 3");
    EXPECT_EQ(test::console_lines(*app_)
                  .filter("❌ Propositions rejetées illisibles "
                          "(./json/acte1.revue.json) : ")
                  .size(),
              1);
    EXPECT_FALSE(app_->isWindowModified());
    app_.reset();
  }
  open();
  key(Qt::Key_N);
  key(Qt::Key_X);
  key(Qt::Key_S, Qt::ControlModifier);
  const fs::path json = dir_.path() / "json";
  EXPECT_EQ(test::read_file(json / "acte1.revue.json.illisible"), hostile.back());
  EXPECT_EQ(read_review_file(json / "acte1.revue.json").rejections,
            (std::vector<Region>{{5.0, 6.0}}));
  EXPECT_EQ(new_log(0).filter("Ancien fichier conservé : ./json/acte1.revue.json.illisible").size(),
            1);
}

TEST_F(WindowReview, TheKeysTypeTextWhileTheListIsEdited) {
  open(R"([["0:01:000", "0:02:000"]])");
  test::select_row(*app_, 0);
  test::type_key(app_->listbox, Qt::Key_F2);
  QLineEdit* editor = nullptr;
  for (QLineEdit* edit : app_->listbox->findChildren<QLineEdit*>()) {
    if (edit->isVisible()) {
      editor = edit;
    }
  }
  ASSERT_TRUE(editor);
  editor->clear();
  for (const Qt::Key letter : {Qt::Key_N, Qt::Key_Y, Qt::Key_X}) {
    QTest::keyClick(editor, letter);
  }
  QTest::keyClick(editor, Qt::Key_N, Qt::ShiftModifier);
  EXPECT_EQ(editor->text(), "nyxn");
  EXPECT_EQ(app_->_current_proposal(), std::nullopt);
  EXPECT_TRUE(output_->starts.empty());
  QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(WindowReview, PastTheLastProposalNGoesToTheNextActThatHasSomeToReview) {
  dir_.write("acte2.mp3", "");
  open();
  key(Qt::Key_N);
  for (int proposal = 0; proposal < 3; ++proposal) {
    key(Qt::Key_X);
  }
  EXPECT_EQ(status(), "Propositions : toutes revues");
  key(Qt::Key_N); // it says so again
  EXPECT_EQ(status(), "Propositions : toutes revues");
  EXPECT_EQ(app_->acte_combo->currentText(), "acte1");
  const qsizetype logged = test::console_lines(*app_).size();
  // The unsaved rejections are asked about first; "Sauvegarder" writes them.
  test::answer_modal([](QWidget* modal) {
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
      if (button->text() == "Sauvegarder") {
        button->click();
      }
    }
  });
  key(Qt::Key_N);
  ASSERT_EQ(app_->acte_combo->currentText(), "acte2");
  EXPECT_EQ(read_review_file(dir_.path() / "json" / "acte1.revue.json").rejections.size(), 3u);
  // The placeholder recording does not decode: once the loader has given up, silence stands in.
  ASSERT_TRUE(
      test::wait_until([&] { return !new_log(logged).filter("❌ Chargement audio").isEmpty(); }));
  app_->_on_audio_loaded(std::make_shared<const SampleBuffer>(std::vector<float>(60 * SR)), 60.0);
  AppProbe::proposals_found(*app_, proposals_);
  ASSERT_TRUE(test::wait_until([&] { return current_start().has_value(); }));
  EXPECT_EQ(current_start(), 5.0);
  EXPECT_EQ(status(), "Propositions : 1 / 3");
  EXPECT_TRUE(app_->_is_playing);
  EXPECT_EQ(output_->starts.back().first, sample_at(4.0));

  // Past acte2's last one, acte1 was seen with none left: N stays on acte2.
  for (int proposal = 0; proposal < 3; ++proposal) {
    key(Qt::Key_X);
  }
  test::ModalWatch no_question;
  key(Qt::Key_N);
  key(Qt::Key_N);
  EXPECT_EQ(app_->acte_combo->currentText(), "acte2");
  EXPECT_EQ(status(), "Propositions : toutes revues");
  EXPECT_EQ(no_question.shown(), 0);
}

// 60 s of room tone with a loud sound from 10.0 s to 10.5 s.
std::shared_ptr<const SampleBuffer> room_with_a_sound() {
  std::vector<float> samples(60 * SR);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / SR;
    const double level = t >= 10.0 && t < 10.5 ? 0.5 : 0.004;
    samples[i] = static_cast<float>(level * std::sin(2 * std::numbers::pi * 440 * t));
  }
  return std::make_shared<const SampleBuffer>(std::move(samples));
}

TEST_F(WindowReview, EdgesLandOnTheQuietPointsUnlessAltIsHeld) {
  proposals_ = {{10.01, 10.49, ProposalKind::Noise, 0.9}};
  open();
  app_->_on_audio_loaded(room_with_a_sound(), 60.0);
  EXPECT_EQ(status(), "Propositions : 1");
  const auto region_of = [this](int row) {
    return *region_of_line(lines().value(row).toStdString());
  };

  // Accepted: both edges go out of the sound, into the room around it.
  key(Qt::Key_N);
  key(Qt::Key_Y);
  ASSERT_EQ(lines().size(), 1);
  EXPECT_LT(region_of(0).first, 10.0);
  EXPECT_GT(region_of(0).first, 9.98);
  EXPECT_GT(region_of(0).second, 10.5);
  EXPECT_LT(region_of(0).second, 10.52);
  EXPECT_EQ(status(), "Propositions : toutes revues") << "the range covers it";
  AppProbe::undo_stack(*app_).undo();

  // Drawn by Maj + drag inside the sound, with and without Alt.
  app_->waveform->set_view(9.9, 10.7);
  const auto column = [this](double t) {
    return static_cast<int>(app_->waveform->axis().column(t));
  };
  const int from = column(10.01);
  const int to = column(10.49);
  for (const bool alt : {false, true}) {
    SCOPED_TRACE(alt ? "Alt held" : "no Alt");
    const Qt::KeyboardModifiers keys =
        alt ? Qt::ShiftModifier | Qt::AltModifier : Qt::ShiftModifier;
    const QPoint row(0, 60);
    QTest::mousePress(app_->waveform, Qt::LeftButton, keys, QPoint(from, row.y()));
    QTest::mouseMove(app_->waveform, QPoint(to, row.y()));
    QTest::mouseRelease(app_->waveform, Qt::LeftButton, keys, QPoint(to, row.y()));
    ASSERT_EQ(lines().size(), 1);
    const Region drawn = region_of(0);
    if (alt) {
      // The times under the pointer, to the nearest millisecond.
      EXPECT_EQ(lines()[0].toStdString(),
                rounded_range_line(app_->_waveform_x_to_time(from), app_->_waveform_x_to_time(to)));
    } else {
      EXPECT_LT(drawn.first, 10.0);
      EXPECT_GT(drawn.second, 10.5);
    }
    AppProbe::undo_stack(*app_).undo();
  }
}

} // namespace
} // namespace silences
