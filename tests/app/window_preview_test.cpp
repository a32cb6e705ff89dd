#include "app/gui.h"
#include "app_test_support.h"
#include "media/sample_muting.h"
#include "window_test.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>

namespace silences {
namespace {

// A window over acte1 with two ranges, its audio handed over, on a fake output and clock.
class WindowPreview : public test::WindowTest {
protected:
  void SetUp() override {
    write_act("acte1", R"([["0:01:000", "0:02:000"], ["0:03:000", "0:04:000"]])");
    open_over_acts(10.0); // the fake clock stands still: a playback stays where it started
  }

  // The spans that the output mutes now; no value when it mutes nothing.
  std::optional<std::vector<FrameSpan>> muted_now() const {
    if (output_->muted.empty() || !output_->muted.back()) {
      return std::nullopt;
    }
    EXPECT_EQ(output_->muted.back()->ramp_frames(), 66u); // the copy's ramp, at SR
    return output_->muted.back()->spans();
  }

  bool status_shown() const {
    test::drain_events(); // a widget added to a shown window shows from the event loop
    const auto* label = app_->findChild<QLabel*>("preview_status");
    return label != nullptr && label->isVisible() && label->text() == "Aperçu : plages muettes";
  }
};

TEST_F(WindowPreview, MutesTheRangesAsTheyAreEditedAndWhilePlaying) {
  ASSERT_TRUE(app_->btn_preview->isCheckable());
  EXPECT_FALSE(app_->btn_preview->isChecked());
  EXPECT_EQ(muted_now(), std::nullopt);
  EXPECT_FALSE(status_shown());

  app_->btn_play->click();
  ASSERT_TRUE(app_->_is_playing);
  app_->btn_preview->click();
  EXPECT_TRUE(status_shown());
  // At once for the playback in progress: the output is told, not restarted.
  EXPECT_EQ(muted_now(), (std::vector<FrameSpan>{{22050, 44100}, {66150, 88200}}));
  EXPECT_EQ(output_->starts.size(), 1u);
  EXPECT_EQ(output_->stops, 0);

  // An edit reaches the output as it is made, and so does its undo.
  test::add_range(*app_, 5.0, 6.0);
  EXPECT_EQ(muted_now(),
            (std::vector<FrameSpan>{{22050, 44100}, {66150, 88200}, {110250, 132300}}));
  test::type_key(app_->listbox, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(muted_now(), (std::vector<FrameSpan>{{22050, 44100}, {66150, 88200}}));

  app_->btn_preview->click();
  EXPECT_EQ(muted_now(), std::nullopt);
  EXPECT_FALSE(status_shown());
  test::add_range(*app_, 5.0, 6.0);
  EXPECT_EQ(muted_now(), std::nullopt) << "edits mute nothing while the preview is off";
}

TEST_F(WindowPreview, KeyMTogglesItWhereverTheFocusIs) {
  app_->listbox->setFocus();
  test::select_row(*app_, 0);
  for (const bool on : {true, false, true}) {
    test::type_key(app_->listbox, Qt::Key_M);
    EXPECT_EQ(app_->btn_preview->isChecked(), on);
    EXPECT_EQ(muted_now().has_value(), on);
    EXPECT_EQ(status_shown(), on);
  }
  EXPECT_EQ(app_->listbox->currentIndex().row(), 0) << "the key is not typed into the list";
  EXPECT_EQ(app_->btn_preview->toolTip(), "Aperçu : lecture muette sur les plages (M)");
}

} // namespace
} // namespace silences
