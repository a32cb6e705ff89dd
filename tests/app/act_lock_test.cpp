#include "app/workfolder/act_lock.h"
#include "ranges/files/file_touch.h"
#include "temp_dir.h"

#include <QProcess>
#include <QSysInfo>
#include <QTime>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace silences {
namespace {

// window_child holding the act's lock, as another window's job does.
class Holder {
public:
  Holder(const std::filesystem::path& dir, const char* act) {
    process_.start(QStringLiteral(SILENCES_WINDOW_CHILD),
                   {"hold", QString::fromStdU16String(dir.u16string()), act});
    process_.waitForStarted(-1);
    while (!process_.canReadLine() && process_.waitForReadyRead(-1)) {
    }
    answer_ = QString::fromUtf8(process_.readLine()).trimmed();
  }
  ~Holder() { end(false); }
  const QString& answer() const { return answer_; }
  // Lets go (standard input closed) or dies (killed, its lock file left behind).
  void end(bool killed) {
    if (killed) {
      process_.kill();
    }
    process_.closeWriteChannel();
    process_.waitForFinished(-1);
  }

private:
  QProcess process_;
  QString answer_;
};

TEST(ActLock, SharedWithinAProcessRefusedToAnotherAndFreedWithIt) {
  test::TempDir dir;
  const std::filesystem::path file = ActLock::file_of(dir.path(), "acte1");
  {
    const ActLock job = ActLock::take(dir.path(), "acte1");
    const ActLock save = ActLock::take(dir.path(), "acte1"); // the window's save during its job
    EXPECT_TRUE(job.held() && save.held());
    EXPECT_TRUE(std::filesystem::exists(file));
    Holder other(dir.path(), "acte1");
    EXPECT_EQ(other.answer(), "busy");
    Holder other_act(dir.path(), "acte2");
    EXPECT_EQ(other_act.answer(), "held");
  }
  EXPECT_FALSE(std::filesystem::exists(file));

  Holder live(dir.path(), "acte1");
  ASSERT_EQ(live.answer(), "held");
  EXPECT_FALSE(ActLock::take(dir.path(), "acte1").held());
  // A holder that dies leaves its lock file, which counts for nothing once its process is gone.
  live.end(true);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(ActLock::take(dir.path(), "acte1").held());
}

// Lock files that no live window refreshes: one from a window on another computer that
// crashed, one whose process number another program has now, and one that says nothing.
TEST(ActLock, ALockNotRefreshedForAMinuteOrUnreadableIsTakenOver) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    std::string content; // as QLockFile writes it: process, program, computer
    bool fresh_refused;  // whether a fresh one is refused
  } cases[] = {
      {"another computer", "4242\neditor\nautre-poste\n", true},
      {"a reused process number", "1\neditor\n" + QSysInfo::machineHostName().toStdString() + "\n",
       false},
      {"unreadable", "not a lock", false},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const fs::path file = ActLock::file_of(dir.path(), "acte1");
    test::write_file(file, c.content);
    const ActLock fresh = ActLock::take(dir.path(), "acte1");
    if (c.fresh_refused) {
      ASSERT_FALSE(fresh.held()) << c.name;
      const QString since = QTime::currentTime().toString("HH:mm");
      EXPECT_EQ(act_busy_text("acte1", fresh),
                "acte1 est en cours de traitement dans une autre fenêtre (poste autre-poste, "
                "depuis " +
                    since.toStdString() + ").")
          << c.name;
      // Left for a minute and more: stale.
      ASSERT_TRUE(touch_file(file, ActLock::kStaleAfter + std::chrono::seconds(1)));
      EXPECT_TRUE(ActLock::take(dir.path(), "acte1").held()) << c.name;
    } else if (!fresh.held()) {
      // A live process of another program may keep the lock looking live until it is stale.
      ASSERT_TRUE(touch_file(file, ActLock::kStaleAfter + std::chrono::seconds(1)));
      EXPECT_TRUE(ActLock::take(dir.path(), "acte1").held()) << c.name;
    }
  }
}

// A lock held longer than a minute stays this window's while it refreshes it.
TEST(ActLock, ARefreshedLockStaysHeld) {
  namespace fs = std::filesystem;
  test::TempDir dir;
  const fs::path file = ActLock::file_of(dir.path(), "acte1");
  const ActLock mine = ActLock::take(dir.path(), "acte1");
  ASSERT_TRUE(mine.held());
  ASSERT_TRUE(touch_file(file, std::chrono::minutes(5)));
  ActLock::refresh_held();
  Holder other(dir.path(), "acte1");
  EXPECT_EQ(other.answer(), "busy");
}

} // namespace
} // namespace silences
