#include "app/generation_job.h"
#include "app_test_support.h"
#include "media/ffmpeg_tool.h"
#include "ranges/ranges_file.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace silences {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

struct GenerationJob : ::testing::Test {
  test::TempDir dir;
  Lines log;

  void run(const std::string& act = "acte1") {
    run_generation_job(dir.path(), act, [this](const std::string& text, const std::string& tag) {
      log.emplace_back(text, tag);
    });
  }
  void write_ranges(const Lines& pairs) {
    write_ranges_file(dir.path() / "json" / "acte1.json", pairs);
  }
};

TEST_F(GenerationJob, ConvertsAnMp4AndRendersASilentCopy) {
  test::make_lavfi_recording(dir.path() / "acte1.mp4", "sine=frequency=440:duration=4");
  write_ranges({{"0:01:000", "0:02:000"}, {"0:03:000", "0:03:500"}});
  run();
  EXPECT_EQ(log, (Lines{{"Conversion de acte1.mp4 en MP3...", ""},
                        {"Converti : acte1.mp3", ""},
                        {"✅ Fichier généré : ./generated/acte1.mp3", "ok"}}));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "acte1.mp3"));
  const SampleBuffer copy = _load_audio_data(dir.path() / "generated" / "acte1.mp3");
  // Well inside and well outside the ranges, clear of the encoder's delay.
  EXPECT_GT(test::rms(copy, 0.2, 0.8), 0.05);
  EXPECT_LT(test::rms(copy, 1.1, 1.9), 1e-3);
  EXPECT_GT(test::rms(copy, 2.2, 2.8), 0.05);
  EXPECT_LT(test::rms(copy, 3.1, 3.4), 1e-3);
}

TEST_F(GenerationJob, PrefersGeneresAndUsesAnExistingMp3) {
  test::make_lavfi_recording(dir.path() / "acte1.mp3", "sine=frequency=440:duration=1.0");
  std::filesystem::create_directory(dir.path() / std::filesystem::path(u8"générés"));
  std::filesystem::create_directory(dir.path() / "generated");
  write_ranges({{"0:00:100", "0:00:200"}});
  run();
  EXPECT_EQ(log, (Lines{{"✅ Fichier généré : ./générés/acte1.mp3", "ok"}}));
  EXPECT_TRUE(
      std::filesystem::exists(dir.path() / std::filesystem::path(u8"générés") / "acte1.mp3"));
}

TEST_F(GenerationJob, MissingRangesFile) {
  test::make_lavfi_recording(dir.path() / "acte1.mp3", "sine=frequency=440:duration=1.0");
  run();
  EXPECT_EQ(log, (Lines{{"❌ Erreur : acte1.json introuvable.", "err"}}));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "generated"));
}

TEST_F(GenerationJob, UnreadableTimeTextWritesNoCopy) {
  test::make_lavfi_recording(dir.path() / "acte1.mp4", "sine=frequency=440:duration=1.0");
  write_ranges({{"abc", "0:00:500"}});
  run();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].first, "Converti : acte1.mp3");
  EXPECT_EQ(log[2].first.rfind("❌ ", 0), 0u);
  EXPECT_GT(log[2].first.size(), std::string("❌ ").size());
  EXPECT_EQ(log[2].second, "err");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "generated"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "generated" / "acte1.mp3"));
}

TEST_F(GenerationJob, EmptyListGoesToFfmpegAndItsVerdictIsReported) {
  test::make_lavfi_recording(dir.path() / "acte1.mp3", "sine=frequency=440:duration=1.0");
  write_ranges({});
  run();
  ASSERT_EQ(log.size(), 1u);
  const bool made = std::filesystem::exists(dir.path() / "generated" / "acte1.mp3");
  if (log[0].second == "ok") {
    EXPECT_TRUE(made);
  } else {
    // ffmpeg rejects the empty enable expression: its own report names it.
    EXPECT_EQ(log[0].first.rfind("❌ Erreur FFmpeg :\n", 0), 0u) << log[0].first;
    EXPECT_NE(log[0].first.find("enable"), std::string::npos) << log[0].first;
    EXPECT_EQ(log[0].second, "err");
  }
}

TEST_F(GenerationJob, InvalidJsonAndMissingRecordingAreReported) {
  dir.write("json/acte1.json", "[[");
  run();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].first.rfind("❌ ", 0), 0u);
  log.clear();
  write_ranges({});
  run();
  EXPECT_EQ(log, (Lines{{"❌ Aucun fichier acte1.mp3 ou acte1.mp4 trouvé.", "err"}}));
}

} // namespace
} // namespace silences
