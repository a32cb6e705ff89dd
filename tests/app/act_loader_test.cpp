#include "app/jobs/act_loader.h"
#include "fake_program.h"
#include "media/ffmpeg_tool.h"
#include "recordings.h"
#include "scoped_path.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <mutex>

namespace silences {
namespace {

// Runs a load of acte1 in dir with the rule, gathering what it reports.
struct LoadRecord {
  std::vector<LogLine> lines;
  std::vector<std::string> failures;
  std::optional<double> duration;
  std::shared_ptr<const SampleBuffer> samples;

  LoadRecord(const std::filesystem::path& dir, const PieceRule& rule) {
    std::mutex mutex;
    ActLoadEvents events;
    events.log = [&](const LogLine& line) {
      const std::lock_guard lock(mutex);
      lines.push_back(line);
    };
    events.decode.duration = [&](double seconds) { duration = seconds; };
    events.loaded = [&](std::shared_ptr<const SampleBuffer> s) { samples = std::move(s); };
    events.failed = [&](const std::string& reason) { failures.push_back(reason); };
    const std::atomic<bool> stop{false};
    run_act_load(dir, "acte1", rule, stop, events);
  }
};

TEST(ActLoader, LoadsTheMp3InPiecesAndAnnouncesItsLength) {
  test::TempDir dir;
  test::make_lavfi_recording(dir.path() / "acte1.mp3", "sine=frequency=440:duration=6");
  test::write_file(dir.path() / "acte1.mp4", "never read");
  const LoadRecord load(dir.path(), {3, 2.0});
  EXPECT_EQ(load.lines, (std::vector<LogLine>{{"Chargement de la forme d'onde (acte1.mp3)…"}}));
  ASSERT_TRUE(load.samples);
  EXPECT_NEAR(load.duration.value_or(0.0), 6.0, 0.1);
  EXPECT_TRUE(std::ranges::equal(load.samples->samples(),
                                 _load_audio_data(dir.path() / "acte1.mp3").samples()));
  EXPECT_TRUE(load.failures.empty());
}

TEST(ActLoader, NoRecordingReportsNothing) {
  test::TempDir dir;
  const LoadRecord load(dir.path(), {3, 2.0});
  EXPECT_TRUE(load.lines.empty());
  EXPECT_TRUE(load.failures.empty());
  EXPECT_FALSE(load.samples);
}

// Three of the four pieces of a minute's MP3 fail; the first would run for half a minute.
TEST(ActLoader, FailingPiecesGiveOneFailure) {
  test::TempDir dir;
  test::write_file(dir.path() / "acte1.mp3", "stand-in");
  test::write_fake_program(dir.path(), "ffmpeg",
                           test::fake_mp3_report() +
                               "case -ss *\n"
                               "err Invalid data found when processing input\\n\n"
                               "exit 1\n"
                               "case *\n"
                               "sleep 30");
  test::ScopedPath path(dir.path(), test::ScopedPath::Mode::First);
  const LoadRecord load(dir.path(), {4, 2.0});
  EXPECT_EQ(load.lines, (std::vector<LogLine>{{"Chargement de la forme d'onde (acte1.mp3)…"}}));
  EXPECT_EQ(load.failures, std::vector<std::string>{
                               "Chargement audio : Invalid data found when processing input"});
  EXPECT_FALSE(load.samples);
}

} // namespace
} // namespace silences
