#include "fake_program.h"
#include "media/ffmpeg_tool.h"
#include "media/program_location.h"
#include "ranges/files/path_text.h"
#include "recordings.h"
#include "scoped_path.h"
#include "temp_dir.h"

#include <cmath>
#include <gtest/gtest.h>

namespace silences {
namespace {

namespace fs = std::filesystem;
using test::ScopedPath;

// Recording names that a shell would split, expand or take for options, all valid file names
// on every platform.
const std::vector<std::string> kAwkwardNames = {
    "acte 1.mp3", "l'acte deux.mp3", "acte$HOME.mp3", "acte;3.mp3", "-acte4.mp3", "acte%PATH%.mp3",
};
// And arguments that no Windows file name may hold, but a command line must carry all the same.
const std::vector<std::string> kAwkwardArguments = {"l'acte \"deux\"", "a\\\"b", "fin\\"};

class FfmpegToolTest : public ::testing::Test {
protected:
  // A fake ffmpeg in the temporary folder, acting out `script` (see fake_program.h).
  fs::path fake_ffmpeg(const std::string& script) {
    return test::write_fake_program(tmp.path(), "ffmpeg", script);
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
  fs::remove(fake);
  EXPECT_THROW(_find_ffmpeg(), std::runtime_error);
}

TEST_F(FfmpegToolTest, FfmpegBesideAFolderMustBeAnExecutableFile) {
  const fs::path candidate = tmp.path() / test::program_file_name("ffmpeg");
  EXPECT_EQ(ffmpeg_in(tmp.path()), std::nullopt);
  fs::create_directory(candidate);
  EXPECT_EQ(ffmpeg_in(tmp.path()), std::nullopt);
  fs::remove(candidate);
  test::write_file(candidate, "not a program");
#ifndef _WIN32
  // Windows knows a program by its name alone; elsewhere it needs the permission to run.
  EXPECT_EQ(ffmpeg_in(tmp.path()), std::nullopt);
  fs::permissions(candidate, fs::perms::owner_exec, fs::perm_options::add);
#endif
  EXPECT_EQ(ffmpeg_in(tmp.path()), candidate);
}

TEST_F(FfmpegToolTest, FfmpegInAFolderWithNonAsciiLettersIsFoundAndRuns) {
  const fs::path dir = tmp.path() / path_of_utf8("Spectacle é");
  fs::create_directory(dir);
  const fs::path fake = test::write_fake_program(dir, "ffmpeg", "args args.txt");
  EXPECT_EQ(ffmpeg_in(dir), fake);
  _run_ffmpeg({utf8_of(fake), utf8_of(dir / path_of_utf8("acte1 été.mp3"))});
  EXPECT_EQ(test::read_file(dir / "args.txt"), utf8_of(dir / path_of_utf8("acte1 été.mp3")) + "\n");
}

TEST_F(FfmpegToolTest, ExecutableDirIsTheFolderOfThisProgram) {
  const auto dir = executable_dir();
  ASSERT_TRUE(dir.has_value());
  EXPECT_TRUE(fs::exists(*dir / test::program_file_name("media_tests")));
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
    // ffmpeg writes its error as text: Windows ends the line with CR LF.
#ifdef _WIN32
    const std::string line_end = "\r\n";
#else
    const std::string line_end = "\n";
#endif
    EXPECT_EQ(std::string(failure.what()),
              utf8_of(missing) + ": No such file or directory" + line_end);
  }
}

TEST_F(FfmpegToolTest, DecodingIsJudgedByExitCodeAndByteCount) {
  ScopedPath first(tmp.path(), ScopedPath::Mode::First);
  const fs::path recording = tmp.path() / "acte1.mp3";

  // 1.0f and -2.0f, little-endian, with chatter on standard error.
  fake_ffmpeg("out \\000\\000\\200\\077\\000\\000\\000\\300\nerr just a warning\\n");
  const SampleBuffer two = _load_audio_data(recording);
  EXPECT_EQ(std::vector<float>(two.samples().begin(), two.samples().end()),
            (std::vector<float>{1.0f, -2.0f}));

  fake_ffmpeg("exit 0");
  const SampleBuffer empty = _load_audio_data(recording);
  EXPECT_TRUE(empty.samples().empty());
  EXPECT_EQ(empty.duration(), 0.0);

  fake_ffmpeg("out 0123456789");
  EXPECT_THROW(_load_audio_data(recording), std::runtime_error);

  fake_ffmpeg("out \\000\\000\\200\\077\nerr  Erreur \\351trange\\r\\n\\n\nexit 1");
  try {
    _load_audio_data(recording);
    FAIL() << "exit code 1 should fail";
  } catch (const ToolFailure& failure) {
    EXPECT_EQ(std::string(failure.what()), " Erreur \xEF\xBF\xBDtrange\r\n\n");
  }

  fake_ffmpeg("crash");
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
      {"err \\ntext\\n\\n\\n\nexit 1", "Erreur FFmpeg :\ntext"},
      {"err  one\\r\\ntwo\\rthree\\r\\n\nexit 1", "Erreur FFmpeg :\none\ntwo\nthree"},
      {"out only on output\\n\nexit 3", "Erreur FFmpeg :\n"},
      {"err killed\\n\ncrash", "Erreur FFmpeg :\nkilled"},
      {"crash", "Erreur FFmpeg :\nFFmpeg s'est arrêté anormalement."},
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
  const fs::path fake = fake_ffmpeg("err Error: something\\n\nout output\\n\nexit 0");
  EXPECT_NO_THROW(_run_ffmpeg({utf8_of(fake)}));
}

TEST_F(FfmpegToolTest, RunnerPassesEveryElementAsOneArgument) {
  const fs::path fake = test::write_argument_printer(tmp.path());
  std::vector<std::string> args = kAwkwardNames;
  args.insert(args.end(), kAwkwardArguments.begin(), kAwkwardArguments.end());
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

  // Found on PATH, but no program the system can start.
  ScopedPath first(tmp.path(), ScopedPath::Mode::First);
  const fs::path broken = tmp.path() / test::program_file_name("ffmpeg");
  test::write_file(broken, "#!/nonexistent/interpreter\n");
  fs::permissions(broken, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_THROW(_load_audio_data(tmp.path() / "acte1.mp3"), std::runtime_error);
}

} // namespace
} // namespace silences
