#include "media/ffmpeg_tool.h"
#include "media/program_location.h"
#include "media_test_support.h"
#include "ranges/path_text.h"

#include <cmath>
#include <gtest/gtest.h>

namespace silences {
namespace {

namespace fs = std::filesystem;
using test::ScopedPath;

// Recording names that a shell would split, expand or take for options.
const std::vector<std::string> kAwkwardNames = {
    "acte 1.mp3", "l'acte \"deux\".mp3", "acte$HOME.mp3", "acte;3.mp3", "-acte4.mp3",
};

class FfmpegToolTest : public ::testing::Test {
protected:
  // A fake ffmpeg in the temporary folder, first on PATH.
  fs::path fake_ffmpeg(const std::string& body) {
    return test::write_script(tmp.path() / "ffmpeg", body);
  }

  test::TempDir tmp;
};

TEST_F(FfmpegToolTest, FindsAnExecutableFfmpegOnPathAtEveryCall) {
  ScopedPath empty(tmp.path(), ScopedPath::Mode::Only);
  try {
    _find_ffmpeg();
    FAIL() << "no ffmpeg should be found";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "FFmpeg est introuvable : installez ffmpeg ou placez ffmpeg à côté de l'éditeur.");
  }
  const fs::path fake = fake_ffmpeg("exit 0");
  EXPECT_EQ(_find_ffmpeg(), fake);
}

TEST_F(FfmpegToolTest, FfmpegBesideAFolderMustBeAnExecutableFile) {
  EXPECT_EQ(ffmpeg_in(tmp.path()), std::nullopt);
  fs::create_directory(tmp.path() / "ffmpeg");
  EXPECT_EQ(ffmpeg_in(tmp.path()), std::nullopt);
  fs::remove(tmp.path() / "ffmpeg");
  test::write_file(tmp.path() / "ffmpeg", "not a program");
  EXPECT_EQ(ffmpeg_in(tmp.path()), std::nullopt);
  fs::permissions(tmp.path() / "ffmpeg", fs::perms::owner_exec, fs::perm_options::add);
  EXPECT_EQ(ffmpeg_in(tmp.path()), tmp.path() / "ffmpeg");
}

TEST_F(FfmpegToolTest, ExecutableDirIsTheFolderOfThisProgram) {
  const auto dir = executable_dir();
  ASSERT_TRUE(dir.has_value());
  EXPECT_TRUE(fs::exists(*dir / "media_tests"));
}

TEST_F(FfmpegToolTest, OneSecondOf44kStereoDecodesToOneSecondMonoAtSR) {
  const fs::path tone = tmp.path() / "tone.mp3";
  test::make_tone(tone, 1.0);
  const SampleBuffer buffer = _load_audio_data(tone);
  EXPECT_EQ(buffer.samples().size(), 22050u);
  EXPECT_EQ(buffer.duration(), 1.0);
  // lavfi's sine has amplitude 1/8: a sine's RMS is that over the square root of 2.
  EXPECT_NEAR(test::rms(buffer.samples(), 0.0, 1.0), 0.125 / std::sqrt(2.0), 0.005);
}

TEST_F(FfmpegToolTest, DecodesRecordingsWhoseNamesAShellWouldMangle) {
  test::make_tone(tmp.path() / "source.mp3", 0.5);
  for (const std::string& name : kAwkwardNames) {
    const fs::path recording = tmp.path() / path_of_utf8(name);
    fs::copy_file(tmp.path() / "source.mp3", recording);
    EXPECT_NEAR(_load_audio_data(recording).duration(), 0.5, 0.06) << name;
  }
}

TEST_F(FfmpegToolTest, DecodingFailureIsFfmpegsErrorTextExactlyAsWritten) {
  const fs::path missing = tmp.path() / "absent.mp3";
  try {
    _load_audio_data(missing);
    FAIL() << "decoding a missing file should fail";
  } catch (const ToolFailure& failure) {
    EXPECT_EQ(std::string(failure.what()), utf8_of(missing) + ": No such file or directory\n");
  }
}

TEST_F(FfmpegToolTest, DecodingIsJudgedByExitCodeAndByteCount) {
  ScopedPath first(tmp.path(), ScopedPath::Mode::First);
  const fs::path recording = tmp.path() / "acte1.mp3";

  // 1.0f and -2.0f, little-endian, with chatter on standard error.
  fake_ffmpeg(R"(printf '\000\000\200\077\000\000\000\300'; echo 'just a warning' >&2)");
  const SampleBuffer two = _load_audio_data(recording);
  EXPECT_EQ(std::vector<float>(two.samples().begin(), two.samples().end()),
            (std::vector<float>{1.0f, -2.0f}));

  fake_ffmpeg("exit 0");
  const SampleBuffer empty = _load_audio_data(recording);
  EXPECT_TRUE(empty.samples().empty());
  EXPECT_EQ(empty.duration(), 0.0);

  fake_ffmpeg("printf '0123456789'");
  EXPECT_THROW(_load_audio_data(recording), std::runtime_error);

  fake_ffmpeg(R"(printf '\000\000\200\077'; printf ' Erreur \351trange\r\n\n' >&2; exit 1)");
  try {
    _load_audio_data(recording);
    FAIL() << "exit code 1 should fail";
  } catch (const ToolFailure& failure) {
    EXPECT_EQ(std::string(failure.what()), " Erreur \xEF\xBF\xBDtrange\r\n\n");
  }

  fake_ffmpeg("kill -9 $$");
  try {
    _load_audio_data(recording);
    FAIL() << "a killed decoder should fail";
  } catch (const ToolFailure& failure) {
    EXPECT_EQ(std::string(failure.what()), "FFmpeg s'est arrêté anormalement.");
  }
}

TEST_F(FfmpegToolTest, DecodingPassesTheTwelveElementCommand) {
  ScopedPath first(tmp.path(), ScopedPath::Mode::First);
  const fs::path fake = test::write_argument_printer(tmp.path());
  for (const std::string& name : kAwkwardNames) {
    const fs::path recording = tmp.path() / path_of_utf8(name);
    _load_audio_data(recording);
    EXPECT_EQ(test::lines_of(test::read_file(tmp.path() / "args.txt")),
              (std::vector<std::string>{"-i", utf8_of(recording), "-f", "f32le", "-ac", "1", "-ar",
                                        "22050", "-loglevel", "error", "-"}));
  }
}

TEST_F(FfmpegToolTest, RunnerFailureIsHeadLineAndTrimmedErrorWithUnifiedLineBreaks) {
  const struct {
    std::string body;
    std::string message;
  } cases[] = {
      {"printf '\\ntext\\n\\n\\n' >&2; exit 1", "Erreur FFmpeg :\ntext"},
      {"printf ' one\\r\\ntwo\\rthree\\r\\n' >&2; exit 1", "Erreur FFmpeg :\none\ntwo\nthree"},
      {"echo 'only on output'; exit 3", "Erreur FFmpeg :\n"},
      {"echo 'killed' >&2; kill -9 $$", "Erreur FFmpeg :\nkilled"},
      {"kill -9 $$", "Erreur FFmpeg :\nFFmpeg s'est arrêté anormalement."},
  };
  for (const auto& c : cases) {
    const fs::path fake = fake_ffmpeg(c.body);
    try {
      _run_ffmpeg({utf8_of(fake), "-y"});
      ADD_FAILURE() << "should fail: " << c.body;
    } catch (const ToolFailure& failure) {
      EXPECT_EQ(std::string(failure.what()), c.message) << c.body;
    }
  }
}

TEST_F(FfmpegToolTest, RunnerSucceedsOnExitZeroWhateverStandardErrorSays) {
  const fs::path fake = fake_ffmpeg("echo 'Error: something' >&2; echo output; exit 0");
  EXPECT_NO_THROW(_run_ffmpeg({utf8_of(fake)}));
}

TEST_F(FfmpegToolTest, RunnerPassesEveryElementAsOneArgument) {
  const fs::path fake = test::write_argument_printer(tmp.path());
  std::vector<std::string> args = kAwkwardNames;
  args.insert(args.end(), {"", "volume=enable='between(t,1.5,3.0)':volume=0", "*", "`id`", "é"});
  std::vector<std::string> cmd{utf8_of(fake)};
  cmd.insert(cmd.end(), args.begin(), args.end());
  _run_ffmpeg(cmd);
  EXPECT_EQ(test::lines_of(test::read_file(tmp.path() / "args.txt")), args);
}

TEST_F(FfmpegToolTest, AProgramThatCannotStartGivesThePlatformsReason) {
  const fs::path not_executable = tmp.path() / "plain.txt";
  test::write_file(not_executable, "text");
  for (const fs::path& program : {tmp.path() / "absent", not_executable}) {
    try {
      _run_ffmpeg({utf8_of(program), "-version"});
      ADD_FAILURE() << "should not start: " << program;
    } catch (const ToolFailure&) {
      ADD_FAILURE() << "not a tool failure: the program never ran";
    } catch (const std::runtime_error& error) {
      const std::string head = "Impossible de lancer " + utf8_of(program) + " : ";
      const std::string message = error.what();
      EXPECT_EQ(message.substr(0, head.size()), head);
      EXPECT_GT(message.size(), head.size());
    }
  }

  // Found on PATH, but its interpreter does not exist.
  ScopedPath first(tmp.path(), ScopedPath::Mode::First);
  test::write_file(tmp.path() / "ffmpeg", "#!/nonexistent/interpreter\n");
  fs::permissions(tmp.path() / "ffmpeg", fs::perms::owner_all, fs::perm_options::add);
  EXPECT_THROW(_load_audio_data(tmp.path() / "acte1.mp3"), std::runtime_error);
}

} // namespace
} // namespace silences
