#include "app/gui.h"
#include "app_test_support.h"
#include "ranges/ranges_file.h"
#include "waveform/waveform_canvas.h"

#include <QComboBox>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace silences {
namespace {

// A window over acte1, its audio handed over, on a fake output.
class WindowKeys : public ::testing::Test {
protected:
  void SetUp() override {
    test::qt_app();
    dir_.write("acte1.mp3", "");
    dir_.write("json/acte1.json", R"([["0:01:000", "0:02:000"], ["0:03:000", "0:04:000"]])");
    services_.output = output_;
    app_ = test::open_window(dir_.path(), services_);
  }

  int saves_logged() const {
    test::drain_events();
    return static_cast<int>(
        test::console_lines(*app_).filter("✅ Pauses sauvegardées : ./json/acte1.json").size());
  }

  test::TempDir dir_;
  std::shared_ptr<test::FakeOutput> output_ = std::make_shared<test::FakeOutput>();
  AppServices services_;
  std::unique_ptr<App> app_;
};

TEST_F(WindowKeys, ButtonsTakeNoFocusAndNameTheirKeys) {
  for (QPushButton* button : app_->findChildren<QPushButton*>()) {
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->objectName().toStdString();
  }
  EXPECT_EQ(app_->btn_play->toolTip(), "Lecture / pause (Espace)");
  EXPECT_EQ(app_->btn_remove->toolTip(), "Supprimer la plage choisie (Suppr)");
  EXPECT_EQ(app_->btn_save->toolTip(), "Sauvegarder les pauses (Ctrl+S)");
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
