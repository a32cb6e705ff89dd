#include "app/gui.h"
#include "app_probe.h"
#include "app_test_support.h"
#include "media/sample_time.h"
#include "ranges/ranges_file.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace silences {
namespace {

// A window over acte1, its audio handed over, on a fake output.
class WindowKeys : public test::WindowTest {
protected:
  void SetUp() override {
    write_act("acte1", R"([["0:01:000", "0:02:000"], ["0:03:000", "0:04:000"]])");
    open_over_acts();
  }

  int saves_logged() const {
    test::drain_events();
    return static_cast<int>(
        test::console_lines(*app_).filter("✅ Pauses sauvegardées : ./json/acte1.json").size());
  }
};

TEST_F(WindowKeys, ButtonsTakeNoFocusAndNameTheirKeys) {
  for (QPushButton* button : app_->findChildren<QPushButton*>()) {
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->objectName().toStdString();
  }
  EXPECT_EQ(app_->btn_play->toolTip(), "Lecture / pause (Espace)");
  EXPECT_EQ(app_->btn_remove->toolTip(), "Supprimer la plage choisie (Suppr)");
  EXPECT_EQ(app_->btn_save->toolTip(), "Sauvegarder les pauses (Ctrl+S)");
  EXPECT_EQ(app_->btn_add->toolTip(), "Ajouter la plage du curseur au trait rouge (A)");
  EXPECT_EQ(app_->btn_stop->toolTip(), "Arrêter la lecture et revenir au début (S)");
  EXPECT_EQ(app_->btn_play_range->toolTip(),
            "Écouter la plage choisie, de 2 s avant à 2 s après (P)");
  EXPECT_EQ(app_->lbl_cursor_ts->toolTip(), "Poser le curseur sur le trait rouge : touche C");
}

TEST_F(WindowKeys, LettersActWhereverTheFocusIs) {
  QWidget* const targets[] = {app_->acte_combo,  app_->listbox,  app_->console,
                              app_->wave_scroll, app_->waveform, app_.get()};
  for (QWidget* target : targets) {
    SCOPED_TRACE(target->objectName().toStdString());
    test::select_row(*app_, 1); // 0:03:000 to 0:04:000
    app_->waveform->set_view(0.0, 60.0);
    target->setFocus();

    test::type_key(target, Qt::Key_Z); // the range and 20 % of it on each side
    EXPECT_NEAR(app_->waveform->get_view().first, 2.8, 1e-9);
    EXPECT_NEAR(app_->waveform->get_view().second, 4.2, 1e-9);

    const std::size_t starts = output_->starts.size();
    test::type_key(target, Qt::Key_P); // from 2 s before the range
    ASSERT_EQ(output_->starts.size(), starts + 1);
    EXPECT_EQ(output_->starts.back().first, sample_at(1.0));
    EXPECT_TRUE(app_->_is_playing);
    test::type_key(target, Qt::Key_S);
    EXPECT_FALSE(app_->_is_playing);
    EXPECT_EQ(app_->_play_offset, 0.0);

    app_->_set_playback_pos(20.0);
    test::type_key(target, Qt::Key_C);
    EXPECT_EQ(app_->_marker_sec, 20.0);
    app_->_set_playback_pos(25.0);
    test::type_key(target, Qt::Key_A);
    EXPECT_EQ(test::list_lines(*app_).value(2), "0:20:000  ->  0:25:000");
    AppProbe::undo_stack(*app_).undo();
  }
  EXPECT_EQ(app_->acte_combo->currentText(), "acte1");
  EXPECT_FALSE(app_->isWindowModified());
}

TEST_F(WindowKeys, SpaceTogglesPlaybackWhereverTheFocusIs) {
  // A button clicked just before keeps no focus, so Space does not press it again.
  app_->btn_save->click();
  ASSERT_EQ(saves_logged(), 1);
  QWidget* const targets[] = {app_->acte_combo,  app_->listbox,  app_->console,
                              app_->wave_scroll, app_->waveform, app_.get()};
  for (QWidget* target : targets) {
    SCOPED_TRACE(target->objectName().toStdString());
    target->setFocus();
    const std::size_t starts = output_->starts.size();
    const int stops = output_->stops;
    test::type_key(target, Qt::Key_Space);
    EXPECT_TRUE(app_->_is_playing);
    EXPECT_EQ(output_->starts.size(), starts + 1);
    test::type_key(target, Qt::Key_Space);
    EXPECT_FALSE(app_->_is_playing);
    EXPECT_EQ(output_->stops, stops + 1);
  }
  EXPECT_EQ(saves_logged(), 1);
  EXPECT_EQ(app_->acte_combo->currentText(), "acte1");
}

TEST_F(WindowKeys, DeleteRemovesTheSelectedLineAndCtrlSSaves) {
  app_->listbox->setFocus();
  test::type_key(app_->listbox, Qt::Key_Delete); // nothing selected: nothing happens
  EXPECT_EQ(test::list_lines(*app_).size(), 2);
  test::select_row(*app_, 0);
  test::type_key(app_->listbox, Qt::Key_Delete);
  ASSERT_EQ(test::list_lines(*app_).size(), 1);
  EXPECT_EQ(test::list_lines(*app_)[0], "0:03:000  ->  0:04:000");
  EXPECT_TRUE(app_->isWindowModified());

  test::type_key(app_->console, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saves_logged(), 1);
  EXPECT_FALSE(app_->isWindowModified());
  EXPECT_EQ(read_ranges_file(dir_.path() / "json" / "acte1.json").lines,
            std::vector<std::string>({"0:03:000  ->  0:04:000"}));
}

} // namespace
} // namespace silences
