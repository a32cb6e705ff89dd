#include "app/gui.h"
#include "app_test_support.h"
#include "window_test.h"

#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace silences {
namespace {

// The ranges file is read on the act loader's thread. Here every such thread is held until
// the test lets it go, so the window can be seen while its lines are still on their way.
class WindowRangesReading : public test::WindowTest {
protected:
  static constexpr const char* FIRST = R"([["0:00:100", "0:00:200"], ["0:00:500", "0:00:700"]])";

  void SetUp() override {
    test::make_lavfi_recording(dir_.path() / "acte1.mp3", "sine=frequency=440:duration=1");
    dir_.write("json/acte1.json", FIRST);
    services_.start_thread = [held = held_](std::function<void()> work) {
      held->push_back(std::move(work));
    };
  }

  void TearDown() override {
    for (std::thread& thread : running_) {
      thread.join();
    }
  }

  // Lets the held thread number `index` run.
  void let_go(std::size_t index) { running_.emplace_back(std::move(held_->at(index))); }

  std::shared_ptr<std::vector<std::function<void()>>> held_ =
      std::make_shared<std::vector<std::function<void()>>>();
  std::vector<std::thread> running_;
};

TEST_F(WindowRangesReading, CommandsWaitForTheLinesThenTheListArrives) {
  app_ = new_window();
  app_->show();
  test::drain_events();
  ASSERT_EQ(held_->size(), 1U);
  EXPECT_TRUE(lines().isEmpty());
  for (QWidget* off : std::initializer_list<QWidget*>{
           app_->listbox, app_->btn_add, app_->btn_remove, app_->btn_save, app_->btn_generate}) {
    EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
  }

  // Each command as its key, button or gesture calls it: none acts on the list still empty.
  app_->_add_range(0.3, 0.4);
  EXPECT_FALSE(app_->_edit_range(0, "0:00:300 -> 0:00:400"));
  EXPECT_FALSE(app_->_save_json());
  test::type_key(app_.get(), Qt::Key_S, Qt::ControlModifier);
  app_->_run_silence();
  test::drain_events();
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_EQ(test::read_file(dir_.path() / "json" / "acte1.json"), FIRST);
  EXPECT_FALSE(log_has("✅ Pauses sauvegardées"));
  EXPECT_FALSE(log_has("$ Traitement"));

  let_go(0);
  ASSERT_TRUE(test::wait_until([&] { return !lines().isEmpty(); }));
  EXPECT_EQ(lines(), QStringList({"0:00:100  ->  0:00:200", "0:00:500  ->  0:00:700"}));
  EXPECT_TRUE(app_->listbox->isEnabled());
  EXPECT_TRUE(app_->btn_add->isEnabled());
  EXPECT_TRUE(app_->btn_save->isEnabled());
  EXPECT_FALSE(app_->isWindowModified());
  app_->_add_range(0.8, 0.9);
  EXPECT_EQ(lines().size(), 3);
  EXPECT_TRUE(app_->_save_json());
}

// acte1's file is still being read when acte2 is chosen: acte2's lines are the ones kept,
// whichever read ends last.
TEST_F(WindowRangesReading, ALaterActSupersedesTheRead) {
  test::make_lavfi_recording(dir_.path() / "acte2.mp3", "sine=frequency=440:duration=1");
  dir_.write("json/acte2.json", R"([["0:00:300", "0:00:400"]])");
  app_ = new_window();
  app_->show();
  test::drain_events();
  const int second = app_->acte_combo->findText(QStringLiteral("acte2"));
  app_->acte_combo->setCurrentIndex(second);
  emit app_->acte_combo->activated(second);
  ASSERT_EQ(held_->size(), 2U);

  let_go(1);
  ASSERT_TRUE(test::wait_until([&] { return !lines().isEmpty(); }));
  let_go(0);
  running_.back().join(); // acte1's read has posted its lines
  running_.pop_back();
  test::drain_events();
  EXPECT_EQ(lines(), QStringList{"0:00:300  ->  0:00:400"});
  EXPECT_TRUE(app_->btn_save->isEnabled());
  EXPECT_EQ(test::read_file(dir_.path() / "json" / "acte1.json"), FIRST);
}

} // namespace
} // namespace silences
