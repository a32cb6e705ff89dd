#include "app/workfolder/act_lock.h"
#include "temp_dir.h"

#include <QProcess>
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

} // namespace
} // namespace silences
