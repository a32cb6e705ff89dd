#include "media/ffmpeg_tool.h"
#include "media/muted_copy.h"
#include "media_test_support.h"
#include "ranges/path_text.h"

#include <cmath>
#include <gtest/gtest.h>

namespace silences {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::ScopedPath;

const fs::path kGeneres = path_of_utf8("générés");

class MutedCopyTest : public ::testing::Test {
protected:
  // The work folder, with a fake ffmpeg beside it first on PATH when a test asks for one.
  fs::path work() const { return tmp.path() / "travail d'acte $1"; }
  fs::path fakes() const { return tmp.path() / "fakes"; }
  void SetUp() override {
    fs::create_directory(work());
    fs::create_directory(fakes());
  }
  fs::path fake_ffmpeg(const std::string& script) {
    return test::write_fake_program(fakes(), "ffmpeg", script);
  }
  std::function<void(const std::string&)> logger() {
    return [this](const std::string& line) { log.push_back(line); };
  }

  test::TempDir tmp;
  std::vector<std::string> log;
};

TEST_F(MutedCopyTest, OutputFolderIsGeneresWhenItIsADirectoryElseGenerated) {
  EXPECT_EQ(_out_dir(work()), work() / "generated");
  EXPECT_FALSE(fs::exists(work() / "generated"));
  test::write_file(work() / kGeneres, "a file, not a folder");
  EXPECT_EQ(_out_dir(work()), work() / "generated");
  fs::remove(work() / kGeneres);
  fs::create_directory(work() / "generated");
  fs::create_directory(work() / kGeneres);
  EXPECT_EQ(_out_dir(work()), work() / kGeneres);
}

TEST_F(MutedCopyTest, FilterTextJoinsTheRangesInFileOrder) {
  const struct {
    json ranges;
    std::string filter;
  } cases[] = {
      {json::array({{"0:01:500", "0:03:000"}, {"1:00:000", "1:02:500"}}),
       "volume=enable='between(t,1.5,3.0)+between(t,60.0,62.5)':volume=0"},
      {json::array({{"0:05:000", "0:06:000"}, {"0:01:000", "0:02:000"}}),
       "volume=enable='between(t,5.0,6.0)+between(t,1.0,2.0)':volume=0"},
      {json::array({{"0:01:118", "1:01:118"}}),
       "volume=enable='between(t,1.1179999999999999,61.118)':volume=0"},
      {json::array({{"0:09:000", "0:00:001"}}), "volume=enable='between(t,9.0,0.001)':volume=0"},
      {json::array({{" -1:30:000 ", "0:00:000"}}), "volume=enable='between(t,-30.0,0.0)':volume=0"},
      {json::array(), "volume=enable='':volume=0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_build_silence_filter(c.ranges), c.filter) << c.ranges.dump();
  }
}

TEST_F(MutedCopyTest, FilterTextRefusesWhatIsNotPairsOfTimeTexts) {
  const json bad[] = {
      json::object(),
      json::array({{"0:01:000"}}),
      json::array({{"0:01:000", "0:02:000", "0:03:000"}}),
      json::array({{1, 2}}),
      json::array({"0:01:000"}),
      json::array({{"0:01:000", "soon"}}),
      json::array({{"0:01:000", "0:02:000"}, {"1:2", "0:03:000"}}),
  };
  for (const json& ranges : bad) {
    EXPECT_THROW(_build_silence_filter(ranges), std::runtime_error) << ranges.dump();
  }
}

TEST_F(MutedCopyTest, ResolveTakesAnExistingMp3WithoutConverting) {
  ScopedPath no_ffmpeg(fakes(), ScopedPath::Mode::Only);
  test::write_file(work() / "acte1.mp3", "mp3");
  test::write_file(work() / "acte1.mp4", "mp4");
  EXPECT_EQ(_resolve_mp3(work(), "acte1", logger()), work() / "acte1.mp3");
  EXPECT_TRUE(log.empty());

  try {
    _resolve_mp3(work(), "acte2", logger());
    FAIL() << "acte2 has no recording";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Aucun fichier acte2.mp3 ou acte2.mp4 trouvé.");
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(MutedCopyTest, ResolveConvertsAVideoToAnAudioOnlyMp3Once) {
  const fs::path mp4 = work() / "acte 2.mp4";
  test::make_recording(mp4, {"-f", "lavfi", "-i", "color=c=black:s=64x64:d=1", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=44100:duration=1", "-ac", "2", "-c:v",
                             "mpeg4", "-c:a", "aac", "-shortest"});
  ASSERT_EQ(test::stream_types(mp4), (std::vector<std::string>{"video", "audio"}));

  const fs::path mp3 = _resolve_mp3(work(), "acte 2", logger());
  EXPECT_EQ(mp3, work() / "acte 2.mp3");
  EXPECT_EQ(log, (std::vector<std::string>{"Conversion de acte 2.mp4 en MP3...",
                                           "Converti : acte 2.mp3"}));
  EXPECT_EQ(test::stream_types(mp3), (std::vector<std::string>{"audio"}));
  EXPECT_NEAR(_load_audio_data(mp3).duration(), 1.0, 0.06);

  log.clear();
  EXPECT_EQ(_resolve_mp3(work(), "acte 2", logger()), mp3);
  EXPECT_TRUE(log.empty());
}

TEST_F(MutedCopyTest, CommandLinesAreExactlyTheConversionAndTheMuting) {
  ScopedPath first(fakes(), ScopedPath::Mode::First);
  test::write_argument_printer(fakes());
  test::write_file(work() / "acte1.mp4", "mp4");
  const fs::path mp3 = _resolve_mp3(work(), "acte1", logger());
  EXPECT_EQ(test::lines_of(test::read_file(fakes() / "args.txt")),
            (std::vector<std::string>{"-y", "-i", utf8_of(work() / "acte1.mp4"), "-q:a", "0",
                                      "-map", "a", utf8_of(mp3)}));

  const fs::path output = _apply_silence(
      work(), mp3, json::array({{"0:01:500", "0:03:000"}, {"0:04:000", "0:05:000"}}));
  EXPECT_EQ(output, work() / "generated" / "acte1.mp3");
  EXPECT_EQ(
      test::lines_of(test::read_file(fakes() / "args.txt")),
      (std::vector<std::string>{"-y", "-i", utf8_of(mp3), "-af",
                                "volume=enable='between(t,1.5,3.0)+between(t,4.0,5.0)':volume=0",
                                utf8_of(output)}));
}

TEST_F(MutedCopyTest, FailedConversionLeavesNoMp3Behind) {
  ScopedPath first(fakes(), ScopedPath::Mode::First);
  // Writes the start of an MP3 to its last argument, then fails.
  fake_ffmpeg("last ID3 partial\nerr Conversion failed!\\n\nexit 1");
  test::write_file(work() / "acte1.mp4", "mp4");
  try {
    _resolve_mp3(work(), "acte1", logger());
    FAIL() << "the conversion should fail";
  } catch (const ToolFailure& failure) {
    EXPECT_STREQ(failure.what(), "Erreur FFmpeg :\nConversion failed!");
  }
  EXPECT_FALSE(fs::exists(work() / "acte1.mp3"));
  EXPECT_EQ(log, (std::vector<std::string>{"Conversion de acte1.mp4 en MP3..."}));
}

TEST_F(MutedCopyTest, FailedMutingRemovesOnlyACopyItWrote) {
  ScopedPath first(fakes(), ScopedPath::Mode::First);
  const fs::path mp3 = work() / "acte1.mp3";
  const fs::path copy = work() / "generated" / "acte1.mp3";
  const json ranges = json::array({{"0:01:000", "0:02:000"}});

  // An earlier muted copy, and a muting that fails before it opens its output: the copy stays.
  fs::create_directory(work() / "generated");
  test::write_file(copy, "earlier copy");
  fake_ffmpeg("err acte1.mp3: Invalid data found when processing input\\n\nexit 1");
  EXPECT_THROW(_apply_silence(work(), mp3, ranges), ToolFailure);
  EXPECT_EQ(test::read_file(copy), "earlier copy");

  // A muting that fails half-way through writing: the truncated copy goes.
  fake_ffmpeg("last half\nexit 1");
  EXPECT_THROW(_apply_silence(work(), mp3, ranges), ToolFailure);
  EXPECT_FALSE(fs::exists(copy));
}

TEST_F(MutedCopyTest, OutputFolderIsCreatedOneLevelOnlyBeforeTheFilterIsBuilt) {
  ScopedPath first(fakes(), ScopedPath::Mode::First);
  const fs::path mp3 = work() / "acte1.mp3";
  test::write_argument_printer(fakes());

  // A time text that does not read: the folder exists, ffmpeg never ran.
  EXPECT_THROW(_apply_silence(work(), mp3, json::array({{"0:01:000", "x"}})), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(work() / "generated"));
  EXPECT_FALSE(fs::exists(fakes() / "args.txt"));

  // "générés" as a file is passed over; both folders: "générés" wins.
  test::write_file(work() / kGeneres, "file");
  EXPECT_EQ(_apply_silence(work(), mp3, json::array()), work() / "generated" / "acte1.mp3");
  fs::remove(work() / kGeneres);
  fs::create_directory(work() / kGeneres);
  EXPECT_EQ(_apply_silence(work(), mp3, json::array()), work() / kGeneres / "acte1.mp3");

  // A missing parent is not created; "generated" as a file cannot become the folder.
  const fs::path missing = tmp.path() / "absent";
  EXPECT_THROW(_apply_silence(missing, mp3, json::array()), std::runtime_error);
  EXPECT_FALSE(fs::exists(missing));
  fs::remove_all(work() / kGeneres);
  fs::remove_all(work() / "generated");
  test::write_file(work() / "generated", "file");
  try {
    _apply_silence(work(), mp3, json::array());
    FAIL() << "\"generated\" is a file";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()).rfind("Impossible de créer le dossier ", 0), 0u)
        << error.what();
  }
}

TEST_F(MutedCopyTest, MutedCopyIsSilentInsideEachRangeAndUnchangedOutside) {
  const fs::path mp3 = work() / "acte1.mp3";
  test::make_tone(mp3, 4.0);
  const fs::path output = _apply_silence(
      work(), mp3, json::array({{"0:02:000", "0:03:000"}, {"0:00:500", "0:01:000"}}));
  ASSERT_EQ(output, work() / "generated" / "acte1.mp3");

  const SampleBuffer muted = _load_audio_data(output);
  EXPECT_NEAR(muted.duration(), 4.0, 0.06);
  const double tone = 0.125 / std::sqrt(2.0);
  const double edge = 0.03; // the codec smears each edge over a few milliseconds
  for (const auto& [t0, t1] : {std::pair{0.5, 1.0}, std::pair{2.0, 3.0}}) {
    EXPECT_LT(test::rms(muted.samples(), t0 + edge, t1 - edge), 0.001) << t0;
  }
  for (const auto& [t0, t1] : {std::pair{0.0, 0.5}, std::pair{1.0, 2.0}, std::pair{3.0, 4.0}}) {
    EXPECT_NEAR(test::rms(muted.samples(), t0 + edge, t1 - edge), tone, 0.01) << t0;
  }
}

} // namespace
} // namespace silences
