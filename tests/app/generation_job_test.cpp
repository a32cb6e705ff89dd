#include "app/jobs/generation_job.h"
#include "app_test_support.h"
#include "media/conversion_tag.h"
#include "media/ffmpeg_tool.h"
#include "media/mp3_bit_rate.h"
#include "media/recording_files.h"
#include "ranges/ranges_file.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace silences {
namespace {

using Lines = std::vector<LogLine>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

struct GenerationJob : ::testing::Test {
  test::TempDir dir;
  Lines log;
  std::vector<double> fractions; // the progress heard

  GenerationOutcome run(const std::string& act = "acte1",
                        GenerationScope scope = GenerationScope::OneAct) {
    return run_generation_job(
        dir.path(), act, [this](const LogLine& line) { log.push_back(line); },
        [this](double fraction) { fractions.push_back(fraction); }, scope);
  }
  void write_ranges(const Pairs& pairs) {
    write_ranges_file(dir.path() / "json" / "acte1.json", pairs);
  }
};

TEST_F(GenerationJob, ConvertsAnMp4AndRendersASilentCopy) {
  // A filmed act: its video stream stays out of the copy.
  test::make_recording(dir.path() / "acte1.mp4",
                       {"-f", "lavfi", "-i", "sine=frequency=440:duration=4", "-f", "lavfi", "-i",
                        "color=size=64x64:rate=5:duration=4"});
  write_ranges({{"0:01:000", "0:02:000"}, {"0:03:000", "0:03:500"}});
  run();
  EXPECT_EQ(log, (Lines{{"Conversion de acte1.mp4 en MP3..."},
                        {"Converti : acte1.mp3"},
                        {"✅ Fichier généré : ./generated/acte1.mp3", LogTone::Ok}}));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "acte1.mp3"));
  const SampleBuffer copy = _load_audio_data(dir.path() / "generated" / "acte1.mp3");
  test::expect_tone_muted_in_its_two_ranges(copy);
  // Made from the MP4's own audio, at its bit rate rounded up to an MP3 rate; from the
  // conversion (a variable rate) it would have a variable rate too.
  const std::optional<Mp3Encoding> encoding =
      probe_mp3_encoding(dir.path() / "generated" / "acte1.mp3");
  ASSERT_TRUE(encoding && encoding->constant_kbps);
  EXPECT_GE(*encoding->constant_kbps, 64);
  EXPECT_EQ(test::stream_types(dir.path() / "generated" / "acte1.mp3"),
            std::vector<std::string>{"audio"});
  // The conversion takes the first half of the progress, the render the second.
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_TRUE(std::any_of(fractions.begin(), fractions.end(),
                          [](double f) { return f > 0.0 && f <= 0.5; }));
  EXPECT_GE(fractions.back(), 0.99);
}

TEST_F(GenerationJob, AnMp4WithTwoSoundTracksIsConvertedFromItsFirst) {
  // A camera's film with its own sound and a second track (a room microphone): the window
  // shows the first, and an MP3 holds only one.
  test::make_recording(dir.path() / "acte1.mp4",
                       {"-f", "lavfi", "-i", "color=size=64x64:rate=5:duration=4", "-f", "lavfi",
                        "-i", "sine=frequency=440:duration=4", "-f", "lavfi", "-i",
                        "anoisesrc=duration=4:amplitude=0.5", "-map", "0:v", "-map", "1:a", "-map",
                        "2:a"});
  write_ranges({{"0:01:000", "0:02:000"}, {"0:03:000", "0:03:500"}});
  EXPECT_EQ(run(), GenerationOutcome::Written);
  EXPECT_EQ(log.back(), (LogLine{"✅ Fichier généré : ./generated/acte1.mp3", LogTone::Ok}));
  EXPECT_EQ(test::stream_types(dir.path() / "acte1.mp3"), std::vector<std::string>{"audio"});
  test::expect_tone_muted_in_its_two_ranges(
      _load_audio_data(dir.path() / "generated" / "acte1.mp3"));
}

TEST_F(GenerationJob, PrefersGeneresAndUsesAnExistingMp3) {
  test::make_lavfi_recording(dir.path() / "acte1.mp3", "sine=frequency=440:duration=1.0");
  std::filesystem::create_directory(dir.path() / std::filesystem::path(u8"générés"));
  std::filesystem::create_directory(dir.path() / "generated");
  write_ranges({{"0:00:100", "0:00:200"}});
  run();
  EXPECT_EQ(log, (Lines{{"✅ Fichier généré : ./générés/acte1.mp3", LogTone::Ok}}));
  EXPECT_TRUE(
      std::filesystem::exists(dir.path() / std::filesystem::path(u8"générés") / "acte1.mp3"));
}

TEST_F(GenerationJob, MissingRangesFile) {
  test::make_lavfi_recording(dir.path() / "acte1.mp3", "sine=frequency=440:duration=1.0");
  EXPECT_EQ(run(), GenerationOutcome::Failed);
  EXPECT_EQ(log, (Lines{{"❌ Erreur : acte1.json introuvable.", LogTone::Error}}));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "generated"));
}

TEST_F(GenerationJob, EveryActGivesAnActWithoutRangesAnUnmutedCopyAndNamesTheActOfAFailure) {
  test::make_lavfi_recording(dir.path() / "acte1.mp3", "sine=frequency=440:duration=1.0");
  EXPECT_EQ(run("acte1", GenerationScope::EveryAct), GenerationOutcome::Written);
  EXPECT_EQ(log, (Lines{{"✅ Fichier généré : ./generated/acte1.mp3", LogTone::Ok}}));
  const SampleBuffer copy = _load_audio_data(dir.path() / "generated" / "acte1.mp3");
  EXPECT_GT(test::rms(copy, 0.1, 0.9), 0.05);

  // A copy is there now: without ranges to make it again, it is kept.
  log.clear();
  test::write_file(dir.path() / "generated" / "acte1.mp3", "earlier copy");
  EXPECT_EQ(run("acte1", GenerationScope::EveryAct), GenerationOutcome::Kept);
  EXPECT_EQ(log, (Lines{{"⚠ acte1 : pas de fichier de plages, la copie existante est gardée."}}));
  EXPECT_EQ(test::read_file(dir.path() / "generated" / "acte1.mp3"), "earlier copy");

  log.clear();
  EXPECT_EQ(run("acte2", GenerationScope::EveryAct), GenerationOutcome::Failed);
  EXPECT_EQ(log,
            (Lines{{"❌ acte2 : Aucun fichier acte2.mp3 ou acte2.mp4 trouvé.", LogTone::Error}}));
}

// A new MP4 in place of the one converted (another take, shorter): the window shows it and the
// generation converts it again; a user's own older MP3 is used, with a warning once.
TEST_F(GenerationJob, AReplacedMp4IsTheActAndAnOwnMp3IsKept) {
  const std::filesystem::path mp3 = dir.path() / "acte1.mp3";
  const std::filesystem::path mp4 = dir.path() / "acte1.mp4";
  test::make_lavfi_recording(mp4, "sine=frequency=440:duration=4");
  write_ranges({{"0:01:000", "0:02:000"}});
  ASSERT_EQ(run(), GenerationOutcome::Written);
  EXPECT_EQ(read_conversion_tag(mp3), conversion_tag_of(mp4));
  EXPECT_EQ(find_recording(dir.path(), "acte1"), mp3);

  std::filesystem::remove(mp4);
  test::make_lavfi_recording(mp4, "sine=frequency=880:duration=2");
  EXPECT_EQ(find_recording(dir.path(), "acte1"), mp4); // the window decodes the new take
  log.clear();
  ASSERT_EQ(run(), GenerationOutcome::Written);
  EXPECT_EQ(log, (Lines{{"Conversion refaite : acte1.mp4 a changé."},
                        {"Converti : acte1.mp3"},
                        {"✅ Fichier généré : ./generated/acte1.mp3", LogTone::Ok}}));
  EXPECT_NEAR(_load_audio_data(dir.path() / "generated" / "acte1.mp3").duration(), 2.0, 0.1);
  EXPECT_EQ(find_recording(dir.path(), "acte1"), mp3);

  // The user's own MP3, older than the MP4: used as it is, the warning given once.
  test::make_lavfi_recording(mp3, "sine=frequency=440:duration=3");
  std::filesystem::last_write_time(mp3,
                                   std::filesystem::last_write_time(mp4) - std::chrono::hours(1));
  EXPECT_EQ(find_recording(dir.path(), "acte1"), mp3);
  for (int round = 0; round < 2; ++round) {
    log.clear();
    ASSERT_EQ(run(), GenerationOutcome::Written);
    const Lines warned = {{"⚠ acte1.mp4 est plus récent que acte1.mp3 : acte1.mp3 est utilisé."}};
    Lines expected = round == 0 ? warned : Lines{};
    expected.push_back({"✅ Fichier généré : ./generated/acte1.mp3", LogTone::Ok});
    EXPECT_EQ(log, expected) << "round " << round;
  }
}

TEST(EveryActSummary, CountsTheCopiesOrTheFailures) {
  EXPECT_EQ(every_act_summary(3, 0), (LogLine{"✅ 3 fichier(s) généré(s)", LogTone::Ok}));
  EXPECT_EQ(every_act_summary(3, 1), (LogLine{"❌ 1 échec(s) sur 3", LogTone::Error}));
  EXPECT_EQ(every_act_summary(1, 1), (LogLine{"❌ 1 échec(s) sur 1", LogTone::Error}));
  EXPECT_EQ(every_act_summary(3, 0, 1),
            (LogLine{"✅ 2 fichier(s) généré(s), 1 gardé(s)", LogTone::Ok}));
}

TEST_F(GenerationJob, UnreadableTimeTextWritesNoCopy) {
  test::make_lavfi_recording(dir.path() / "acte1.mp4", "sine=frequency=440:duration=1.0");
  write_ranges({{"abc", "0:00:500"}});
  run();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].text, "Converti : acte1.mp3");
  EXPECT_EQ(log[2].text.rfind("❌ ", 0), 0u);
  EXPECT_GT(log[2].text.size(), std::string("❌ ").size());
  EXPECT_EQ(log[2].tone, LogTone::Error);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "generated"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "generated" / "acte1.mp3"));
}

TEST_F(GenerationJob, EmptyListRendersAnUnmutedCopyAndReportsProgress) {
  test::make_lavfi_recording(dir.path() / "acte1.mp3", "sine=frequency=440:duration=3.0");
  write_ranges({});
  run();
  EXPECT_EQ(log, (Lines{{"✅ Fichier généré : ./generated/acte1.mp3", LogTone::Ok}}));
  const SampleBuffer copy = _load_audio_data(dir.path() / "generated" / "acte1.mp3");
  EXPECT_NEAR(copy.duration(), 3.0, 0.06);
  EXPECT_GT(test::rms(copy, 0.2, 2.8), 0.05);
  ASSERT_GE(fractions.size(), 2u);
  EXPECT_EQ(fractions.front(), 0.0);
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_GE(fractions.back(), 0.99);
}

TEST_F(GenerationJob, InvalidJsonAndMissingRecordingAreReported) {
  dir.write("json/acte1.json", "[[");
  run();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text.rfind("❌ ", 0), 0u);
  log.clear();
  write_ranges({});
  run();
  EXPECT_EQ(log, (Lines{{"❌ Aucun fichier acte1.mp3 ou acte1.mp4 trouvé.", LogTone::Error}}));
}

} // namespace
} // namespace silences
