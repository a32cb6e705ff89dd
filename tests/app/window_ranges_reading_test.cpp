#include "app/gui.h"
#include "app_test_support.h"

#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace silences {
namespace {

// The ranges file is read on the act loader's thread. Here every such thread is held until
// the test lets it go, so the window can be seen while its lines are still on their way.
class WindowRangesReading : public ::testing::Test {
protected:
  static constexpr const char* FIRST = R"([["0:00:100", "0:00:200"], ["0:00:500", "0:00:700"]])";

  void SetUp() override {
    test::qt_app();
    test::make_lavfi_recording(dir_.path() / "acte1.mp3", "sine=frequency=440:duration=1");
    dir_.write("json/acte1.json", FIRST);
    services_.output = std::make_shared<test::FakeOutput>();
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

  bool log_has(const App& app, const QString& start) const {
    const QStringList lines = test::console_lines(app);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& line) { return line.startsWith(start); });
  }

  test::TempDir dir_;
  AppServices services_;
  std::shared_ptr<std::vector<std::function<void()>>> held_ =
      std::make_shared<std::vector<std::function<void()>>>();
  std::vector<std::thread> running_;
};

TEST_F(WindowRangesReading, CommandsWaitForTheLinesThenTheListArrives) {
  App app(dir_.path(), nullptr, services_);
  app.show();
  test::drain_events();
  ASSERT_EQ(held_->size(), 1U);
  EXPECT_TRUE(test::list_lines(app).isEmpty());
  for (QWidget* off : std::initializer_list<QWidget*>{app.listbox, app.btn_add, app.btn_remove,
                                                      app.btn_save, app.btn_generate}) {
    EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
  }

  // Each command as its key, button or gesture calls it: none acts on the list still empty.
  app._add_range(0.3, 0.4);
  EXPECT_FALSE(app._edit_range(0, "0:00:300 -> 0:00:400"));
  EXPECT_FALSE(app._save_json());
  test::type_key(&app, Qt::Key_S, Qt::ControlModifier);
  app._run_silence();
  test::drain_events();
  EXPECT_TRUE(test::list_lines(app).isEmpty());
  EXPECT_EQ(test::read_file(dir_.path() / "json" / "acte1.json"), FIRST);
  EXPECT_FALSE(log_has(app, "✅ Pauses sauvegardées"));
  EXPECT_FALSE(log_has(app, "$ Traitement"));

  let_go(0);
  ASSERT_TRUE(test::wait_until([&] { return !test::list_lines(app).isEmpty(); }));
  EXPECT_EQ(test::list_lines(app),
            QStringList({"0:00:100  ->  0:00:200", "0:00:500  ->  0:00:700"}));
  EXPECT_TRUE(app.listbox->isEnabled());
  EXPECT_TRUE(app.btn_add->isEnabled());
  EXPECT_TRUE(app.btn_save->isEnabled());
  EXPECT_FALSE(app.isWindowModified());
  app._add_range(0.8, 0.9);
  EXPECT_EQ(test::list_lines(app).size(), 3);
  EXPECT_TRUE(app._save_json());
}

// acte1's file is still being read when acte2 is chosen: acte2's lines are the ones kept,
// whichever read ends last.
TEST_F(WindowRangesReading, ALaterActSupersedesTheRead) {
  test::make_lavfi_recording(dir_.path() / "acte2.mp3", "sine=frequency=440:duration=1");
  dir_.write("json/acte2.json", R"([["0:00:300", "0:00:400"]])");
  App app(dir_.path(), nullptr, services_);
  app.show();
  test::drain_events();
  const int second = app.acte_combo->findText(QStringLiteral("acte2"));
  app.acte_combo->setCurrentIndex(second);
  emit app.acte_combo->activated(second);
  ASSERT_EQ(held_->size(), 2U);

  let_go(1);
  ASSERT_TRUE(test::wait_until([&] { return !test::list_lines(app).isEmpty(); }));
  let_go(0);
  running_.back().join(); // acte1's read has posted its lines
  running_.pop_back();
  test::drain_events();
  EXPECT_EQ(test::list_lines(app), QStringList{"0:00:300  ->  0:00:400"});
  EXPECT_TRUE(app.btn_save->isEnabled());
  EXPECT_EQ(test::read_file(dir_.path() / "json" / "acte1.json"), FIRST);
}

} // namespace
} // namespace silences
