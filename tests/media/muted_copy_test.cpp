#include "fake_program.h"
#include "media/conversion_tag.h"
#include "media/ffmpeg_tool.h"
#include "media/mp3_bit_rate.h"
#include "media/muted_copy.h"
#include "media/pending_output.h"
#include "media/wav_header.h"
#include "ranges/files/path_text.h"
#include "ranges/files/process_tag.h"
#include "ranges/time_text.h"
#include "recordings.h"
#include "scoped_path.h"
#include "temp_dir.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <thread>

#ifdef _WIN32
#include "held_file.h"

#include <windows.h>
#endif

namespace silences {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::ScopedPath;

const fs::path kGeneres = path_of_utf8("générés");
constexpr int kRate = 44100; // the rate of test::make_tone, stereo

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    names.push_back(utf8_of(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

#ifndef _WIN32 // for the tests with a shell stand-in (wrap_ffmpeg)
// The float samples of a WAV file.
std::vector<float> wav_samples(const fs::path& file) {
  const std::string bytes = test::read_file(file);
  const std::optional<WavLayout> layout = read_wav_header(bytes);
  if (!layout) {
    throw std::runtime_error("no WAV header in " + utf8_of(file));
  }
  std::vector<float> samples((bytes.size() - layout->header_bytes) / sizeof(float));
  std::memcpy(samples.data(), bytes.data() + layout->header_bytes, samples.size() * sizeof(float));
  return samples;
}

double decibels(double level, double reference) {
  return 20.0 * std::log10(level / reference);
}
#endif

class MutedCopyTest : public ::testing::Test {
protected:
  // The work folder, with a fake ffmpeg beside it first on PATH when a test asks for one.
  fs::path work() const { return tmp.path() / "travail d'acte $1"; }
  fs::path fakes() const { return tmp.path() / "fakes"; }
  fs::path copy() const { return work() / "generated" / "acte1.mp3"; }
  void SetUp() override {
    fs::create_directory(work());
    fs::create_directory(fakes());
  }
  // An ffmpeg that runs the real one, except for the command whose arguments contain `match`,
  // which runs `body` instead (with "$REAL" naming the real ffmpeg).
  // POSIX only for now: the stand-in is a shell pipeline around the real ffmpeg.
#ifndef _WIN32
  void wrap_ffmpeg(const std::string& match, const std::string& body) {
    test::write_shell_script(fakes() / "ffmpeg", "REAL='" + utf8_of(real_ffmpeg) +
                                                     "'\ncase \" $* \" in *\"" + match + "\"*) " +
                                                     body + " ;; esac\nexec \"$REAL\" \"$@\"");
  }
#endif
  std::function<void(const std::string&)> logger() {
    return [this](const std::string& line) { log.push_back(line); };
  }
  void plain_reencode(const fs::path& source, const fs::path& output) const {
    _run_ffmpeg(
        {utf8_of(real_ffmpeg), "-y", "-loglevel", "error", "-i", utf8_of(source), utf8_of(output)});
  }

  test::TempDir tmp;
  const fs::path real_ffmpeg = _find_ffmpeg();
  std::vector<std::string> log;
};

// The command that encodes the muted samples, and the one that decodes the recording.
constexpr const char* kEncoder = " -f wav -i - ";
constexpr const char* kDecoder = " -c:a pcm_f32le -f wav - ";
// The MP4 to MP3 conversion.
constexpr const char* kConversion = " -q:a 0 ";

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

TEST_F(MutedCopyTest, WhatIsNotPairsOfTimeTextsIsRefusedBeforeFfmpegRuns) {
  ScopedPath first(fakes(), ScopedPath::Mode::First);
  test::write_argument_printer(fakes());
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
    EXPECT_THROW(_apply_silence(work(), work() / "acte1.mp3", ranges), std::runtime_error)
        << ranges.dump();
  }
  EXPECT_TRUE(fs::is_directory(work() / "generated"));
  EXPECT_FALSE(fs::exists(fakes() / "args.txt"));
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
  EXPECT_EQ(names_in(work()), (std::vector<std::string>{"acte 2.mp3", "acte 2.mp4"}));

  log.clear();
  EXPECT_EQ(_resolve_mp3(work(), "acte 2", logger()), mp3);
  EXPECT_TRUE(log.empty());
}

TEST_F(MutedCopyTest, NamesWithBlanksQuotesAndALeadingDashReachFfmpegWhole) {
#ifdef _WIN32
  const std::string act = "-acte l'un' $x %PATH% é"; // no Windows file name holds a '"'
#else
  const std::string act = "-acte l'\"un\" $x é";
#endif
  test::make_lavfi_recording(work() / path_of_utf8(act + ".mp4"),
                             "sine=frequency=440:sample_rate=44100:duration=1");
  const fs::path mp3 = _resolve_mp3(work(), act, logger());
  EXPECT_EQ(mp3, work() / path_of_utf8(act + ".mp3"));
  const fs::path output = _apply_silence(work(), mp3, json::array({{"0:00:200", "0:00:400"}}));
  EXPECT_EQ(output, work() / "generated" / path_of_utf8(act + ".mp3"));
  EXPECT_NEAR(_load_audio_data(output).duration(), 1.0, 0.06);
}

#ifndef _WIN32 // a shell stand-in (wrap_ffmpeg)
TEST_F(MutedCopyTest, ConversionCommandAsksForTheBestQualityAudioOnly) {
  test::make_lavfi_recording(work() / "acte1.mp4", "sine=frequency=440:duration=1");
  wrap_ffmpeg(kConversion,
              "printf '%s\\n' \"$@\" > '" + utf8_of(fakes() / "args.txt") + "'; exit 0");
  ScopedPath first(fakes(), ScopedPath::Mode::First);
  // The printer writes no MP3: the conversion is taken for incomplete.
  EXPECT_THROW(_resolve_mp3(work(), "acte1", logger()), std::runtime_error);
  EXPECT_EQ(test::lines_of(test::read_file(fakes() / "args.txt")),
            (std::vector<std::string>{
                "-y", "-nostats", "-loglevel", "error", "-progress", "pipe:1", "-i",
                utf8_of(work() / "acte1.mp4"), "-q:a", "0", "-map", "0:a:0", "-metadata",
                "converti_de=" + conversion_tag_of(work() / "acte1.mp4"), "-f", "mp3", "-truncate",
                "0", utf8_of(PendingOutput::temporary_for(work() / "acte1.mp3"))}));
}
#endif

#ifndef _WIN32 // a shell stand-in (wrap_ffmpeg)
TEST_F(MutedCopyTest, ConversionThatFailsIsKilledOrWritesNothingLeavesNoMp3) {
  test::make_lavfi_recording(work() / "acte1.mp4", "sine=frequency=440:duration=1");
  ScopedPath first(fakes(), ScopedPath::Mode::First);
  const struct {
    std::string fake;
    std::string error;
  } cases[] = {
      {R"(for last; do :; done; printf 'ID3 partial' > "$last"; echo 'Conversion failed!' >&2; exit 1)",
       "Erreur FFmpeg :\nConversion failed!"},
      {R"(for last; do :; done; printf 'ID3 partial' > "$last"; kill -9 $$)",
       "Erreur FFmpeg :\nFFmpeg s'est arrêté anormalement."},
      {R"(for last; do :; done; : > "$last"; exit 0)",
       "Le fichier produit est incomplet : acte1.mp3"},
      {R"(exec "$REAL" -t 0.3 "$@")", "Le fichier produit est incomplet : acte1.mp3"},
  };
  for (const auto& c : cases) {
    wrap_ffmpeg(kConversion, c.fake);
    log.clear();
    try {
      _resolve_mp3(work(), "acte1", logger());
      ADD_FAILURE() << "the conversion should fail: " << c.fake;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), c.error);
    }
    EXPECT_EQ(names_in(work()), (std::vector<std::string>{"acte1.mp4"})) << c.fake;
    EXPECT_EQ(log, (std::vector<std::string>{"Conversion de acte1.mp4 en MP3..."}));
  }
}
#endif

// An encoder that drops the last 0.4 s and still exits with 0 (the fake puts a shorter MP3 in
// its output's place): neither the muted copy nor the converted MP3 is taken, however close.
TEST_F(MutedCopyTest, ShortOutputOfAnEncoderThatSaysItSucceededIsNotTaken) {
  test::make_tone(fakes() / "short.mp3", 1.6);
  test::write_fake_program(fakes(), "ffmpeg",
                           "case *-f wav -i -*\ndrain\nput short.mp3\n"
                           "case *-q:a 0*\nput short.mp3\n"
                           "case *\nrun " +
                               utf8_of(real_ffmpeg));
  ScopedPath first(fakes(), ScopedPath::Mode::First);
  const fs::path mp3 = work() / "acte1.mp3";
  const struct {
    const char* name;
    std::function<fs::path()> make;
    fs::path kept;
    std::string kept_bytes;
    std::string shown; // how the message names the file
  } cases[] = {
      {"muted copy",
       [&] {
         test::make_tone(mp3, 2.0);
         fs::create_directory(work() / "generated");
         test::write_file(copy(), "earlier copy");
         return _apply_silence(work(), mp3, json::array({{"0:00:100", "0:00:200"}}));
       },
       copy(), "earlier copy", shown_copy(copy())},
      {"conversion",
       [&] {
         fs::remove(mp3);
         test::make_lavfi_recording(work() / "acte1.mp4", "sine=frequency=440:duration=2");
         return _resolve_mp3(work(), "acte1", logger());
       },
       mp3, "", "acte1.mp3"},
  };
  for (const auto& c : cases) {
    try {
      c.make();
      ADD_FAILURE() << c.name << ": a short output was taken";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), "Le fichier produit est incomplet : " + c.shown)
          << c.name;
    }
    if (c.kept_bytes.empty()) {
      EXPECT_FALSE(fs::exists(c.kept)) << c.name;
    } else {
      EXPECT_EQ(test::read_file(c.kept), c.kept_bytes) << c.name;
    }
    EXPECT_TRUE(PendingOutput::temporaries_of(c.kept).empty()) << c.name;
  }
}

TEST_F(MutedCopyTest, ConversionReportsItsProgress) {
  test::make_lavfi_recording(work() / "acte1.mp4", "sine=frequency=440:duration=30");
  std::vector<double> fractions;
  _resolve_mp3(work(), "acte1", logger(), [&](double f) { fractions.push_back(f); });
  ASSERT_GE(fractions.size(), 2u);
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_GE(fractions.back(), 0.95);
  EXPECT_LE(fractions.back(), 1.0);
}

TEST_F(MutedCopyTest, OutputFolderIsCreatedOneLevelOnly) {
  const fs::path mp3 = work() / "acte1.mp3";
  test::make_tone(mp3, 0.5);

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

#ifdef _WIN32
// The file being written is hidden from Explorer until it takes the copy's name, which is not.
TEST_F(MutedCopyTest, ThePendingCopyIsHiddenTheCopyIsNot) {
  const auto hidden = [](const fs::path& file) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  };
  fs::create_directory(work() / "generated");
  PendingOutput pending(copy());
  EXPECT_TRUE(hidden(pending.path()));
  test::write_file(pending.path(), "written");
  pending.publish([](const fs::path&) { return true; });
  EXPECT_FALSE(hidden(copy()));
  EXPECT_EQ(test::read_file(copy()), "written");
}
#endif

// Messages name a copy with its output folder, never as the recording it was made from.
TEST_F(MutedCopyTest, CopiesAreNamedWithTheirOutputFolder) {
#ifdef _WIN32
  EXPECT_EQ(shown_copy(work() / kGeneres / "acte1.mp3"), "générés\\acte1.mp3");
#else
  EXPECT_EQ(shown_copy(work() / kGeneres / "acte1.mp3"), "générés/acte1.mp3");
#endif
}

// An output folder that takes no new file is told before ffmpeg runs, naming the copy, with the
// reason in French and what to do.
TEST_F(MutedCopyTest, AFolderThatRefusesWritingIsToldInTheUsersWords) {
  const fs::path mp3 = work() / "acte1.mp3";
  test::make_tone(mp3, 0.5);
  fs::create_directory(work() / "generated");
  fs::permissions(work() / "generated", fs::perms::owner_read | fs::perms::owner_exec);
  const bool refused = !std::ofstream(work() / "generated" / "essai");
  if (!refused) {
    fs::remove(work() / "generated" / "essai");
    fs::permissions(work() / "generated", fs::perms::owner_all);
    GTEST_SKIP() << "permission bits do not stop this user (root)";
  }
  try {
    _apply_silence(work(), mp3, json::array());
    ADD_FAILURE() << "the folder refuses writing";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "Impossible d'écrire " + shown_copy(copy()) +
                  " : accès refusé. Copiez les "
                  "enregistrements dans un dossier où vous pouvez écrire, puis choisissez-le.");
  }
  fs::permissions(work() / "generated", fs::perms::owner_all);
  EXPECT_TRUE(names_in(work() / "generated").empty());
}

#ifndef _WIN32 // a shell stand-in (wrap_ffmpeg)
// A hall's hiss (-46 dBFS) with a loud tone from 1 s to 2 s, 44.1 kHz stereo.
void make_hall(const fs::path& mp3, double seconds) {
  const std::string voice = "0.01*(random(0)-0.5)+between(t\\,1\\,2)*0.3*sin(2*PI*440*t)";
  test::make_lavfi_recording(mp3, "aevalsrc=exprs=" + voice + "|" + voice +
                                      ":sample_rate=44100:duration=" + std::to_string(seconds));
}

TEST_F(MutedCopyTest, TheRoomToneFillsTheRangesAtTheRoomsLevelAndTooLittleOfItFallsBackToSilence) {
  const fs::path mp3 = work() / "acte1.mp3";
  wrap_ffmpeg(kEncoder, "tee '" + utf8_of(fakes() / "fed.wav") + "' | \"$REAL\" \"$@\"; exit $?");
  ScopedPath first(fakes(), ScopedPath::Mode::First);
  const json ranges = json::array({{"0:01:000", "0:02:000"}});
  const auto fed_with = [&](RangeFill fill) {
    log.clear();
    const RenderProgress no_progress;
    EXPECT_EQ(_apply_silence(work(), mp3, ranges, no_progress, nullptr, fill, logger()), copy());
    return wav_samples(fakes() / "fed.wav");
  };

  make_hall(mp3, 6.0);
  const std::vector<float> source = test::decode_native(mp3);
  const std::vector<float> fed = fed_with(RangeFill::RoomTone);
  ASSERT_EQ(fed.size(), source.size());
  EXPECT_TRUE(log.empty());
  const double room = test::rms(source, 3.0, 5.0, kRate, 2);
  // Inside the range, past the crossfades: the room's level, not the tone's nor silence.
  EXPECT_NEAR(decibels(test::rms(fed, 1.03, 1.97, kRate, 2), room), 0.0, 1.0);
  for (std::size_t i = 0; i < fed.size(); ++i) {
    const double t = double(i / 2) / kRate;
    if (t < 1.0 || t > 2.0) {
      ASSERT_EQ(fed[i], source[i]) << "sample " << i;
    }
  }
  EXPECT_EQ(fed_with(RangeFill::RoomTone), fed) << "the same act and ranges, the same copy";
  EXPECT_NE(fed_with(RangeFill::Silence), fed);

  // 1 s of hiss before the tone and 0.5 s after it: too little to learn the room from.
  make_hall(mp3, 2.5);
  const std::vector<float> muted = fed_with(RangeFill::RoomTone);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("acte1.mp3"), std::string::npos) << log[0];
  EXPECT_EQ(muted, fed_with(RangeFill::Silence));
}

TEST_F(MutedCopyTest, EverySampleInsideARangeIsZeroRampedOutsideAndEveryOtherUnchanged) {
  const fs::path mp3 = work() / "acte1.mp3";
  test::make_tone(mp3, 4.0);
  // Keeps what the encoder is fed.
  wrap_ffmpeg(kEncoder, "tee '" + utf8_of(fakes() / "fed.wav") + "' | \"$REAL\" \"$@\"; exit $?");
  ScopedPath first(fakes(), ScopedPath::Mode::First);
  // As a hand-edited file may hold them: a 9 ms range, unsorted, overlapping, one reversed.
  const json ranges = json::array({{"0:02:500", "0:03:200"},
                                   {"0:01:000", "0:01:009"},
                                   {"0:00:800", "0:00:500"},
                                   {"0:02:000", "0:03:000"}});
  const fs::path output = _apply_silence(work(), mp3, ranges);
  ASSERT_EQ(output, copy());

  const std::vector<float> source = test::decode_native(mp3);
  const std::vector<float> fed = wav_samples(fakes() / "fed.wav");
  ASSERT_EQ(fed.size(), source.size());
  // The muted frames (both ends of a range included) and the 3 ms ramps (132 frames) outside.
  const std::uint64_t spans[][2] = {{44100, 44100 + 396}, {88200, 141120}};
  constexpr std::uint64_t kRamp = 132;
  std::size_t muted = 0;
  std::size_t ramped = 0;
  for (std::size_t i = 0; i < fed.size(); ++i) {
    const std::uint64_t frame = i / 2;
    std::uint64_t distance = kRamp;
    for (const auto& [first, last] : spans) {
      distance = std::min(distance, frame < first  ? first - frame
                                    : frame > last ? frame - last
                                                   : 0);
    }
    if (distance == 0) {
      ++muted;
      ASSERT_EQ(fed[i], 0.0f) << "sample " << i;
    } else if (distance < kRamp) {
      ++ramped;
      const double ramp = 0.5 - 0.5 * std::cos(std::numbers::pi * double(distance) / kRamp);
      ASSERT_NEAR(fed[i], source[i] * ramp, 1e-7) << "sample " << i;
    } else {
      ASSERT_EQ(fed[i], source[i]) << "sample " << i;
    }
  }
  EXPECT_EQ(muted, 2u * ((44100 + 396) - 44100 + 1 + (141120 - 88200 + 1)));
  EXPECT_EQ(ramped, 2u * 4 * (kRamp - 1));

  // And in the encoded copy, against a plain re-encode of the recording.
  plain_reencode(mp3, fakes() / "plain.mp3");
  const std::vector<float> plain = test::decode_native(fakes() / "plain.mp3");
  const std::vector<float> muted_copy = test::decode_native(output);
  const auto level = [](const std::vector<float>& s, double t0, double t1) {
    return test::rms(s, t0, t1, kRate, 2);
  };
  EXPECT_LT(decibels(level(muted_copy, 2.05, 3.15), level(plain, 2.05, 3.15)), -40.0);
  for (const auto& [t0, t1] : {std::pair{1.90, 1.97}, std::pair{3.23, 3.30}}) {
    EXPECT_NEAR(decibels(level(muted_copy, t0, t1), level(plain, t0, t1)), 0.0, 0.5) << t0;
  }
}
#endif

TEST_F(MutedCopyTest, EmptyListGivesAPlainReencodeWithTheRecordingsRateChannelsTagsAndPicture) {
  const fs::path mp3 = work() / "acte1.mp3";
  test::make_recording(mp3, {"-f",
                             "lavfi",
                             "-i",
                             "sine=frequency=300:sample_rate=48000:duration=2",
                             "-f",
                             "lavfi",
                             "-i",
                             "color=c=red:s=32x32:d=1",
                             "-frames:v",
                             "1",
                             "-map",
                             "0",
                             "-map",
                             "1",
                             "-c:v",
                             "mjpeg",
                             "-disposition:v",
                             "attached_pic",
                             "-ac",
                             "1",
                             "-metadata",
                             "title=Acte un, été",
                             "-metadata",
                             "artist=Compagnie"});
  // A leftover of an interrupted render is cleaned up.
  fs::create_directory(work() / "generated");
  test::write_file(PendingOutput::temporary_for(copy()), "leftover");

  ASSERT_EQ(_apply_silence(work(), mp3, json::array()), copy());
  EXPECT_EQ(names_in(work() / "generated"), (std::vector<std::string>{"acte1.mp3"}));
  plain_reencode(mp3, fakes() / "plain.mp3");
  EXPECT_EQ(test::decode_native(copy()), test::decode_native(fakes() / "plain.mp3"));
  EXPECT_EQ(test::probe_entries(copy(), "stream=codec_type,sample_rate,channels"),
            (std::vector<std::string>{"audio", "48000", "1", "video"}));
  EXPECT_EQ(test::probe_entries(copy(), "format_tags=title,artist"),
            (std::vector<std::string>{"Acte un, été", "Compagnie"}));
}

TEST_F(MutedCopyTest, CopyKeepsTheSourcesBitRateOrItsVariableQuality) {
  const struct {
    std::vector<std::string> encoding; // of the source
    const char* layout;
    std::optional<int> copy_kbps; // no value: variable
  } cases[] = {
      {{"-b:a", "128k"}, "stereo", 128},
      {{"-b:a", "96k"}, "stereo", 96},
      {{"-b:a", "192k"}, "stereo", 192},
      {{"-b:a", "64k"}, "mono", 64}, // the demo's kind of recording, at 22.05 kHz
      {{"-b:a", "32k"}, "mono", 32}, // its summary frame is written at a higher rate
      {{"-q:a", "4"}, "stereo", std::nullopt},
  };
  for (const auto& c : cases) {
    const fs::path mp3 = work() / "acte1.mp3";
    const bool mono = std::string(c.layout) == "mono";
    std::vector<std::string> args{
        "-f",
        "lavfi",
        "-i",
        std::string("sine=frequency=440:duration=2:sample_rate=") + (mono ? "22050" : "44100"),
        "-ac",
        mono ? "1" : "2",
        "-c:a",
        "libmp3lame"};
    args.insert(args.end(), c.encoding.begin(), c.encoding.end());
    test::make_recording(mp3, args);
    const std::optional<Mp3Encoding> source = probe_mp3_encoding(mp3);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->constant_kbps.has_value(), c.copy_kbps.has_value()) << c.encoding[1];

    ASSERT_EQ(_apply_silence(work(), mp3, json::array({{"0:00:500", "0:01:000"}})), copy());
    EXPECT_EQ(probe_mp3_encoding(copy()), (Mp3Encoding{source->sample_rate, c.copy_kbps}))
        << c.encoding[1];
    if (c.copy_kbps) {
      EXPECT_EQ(test::probe_entries(copy(), "stream=bit_rate"),
                (std::vector<std::string>{std::to_string(*c.copy_kbps * 1000)}));
    }
  }
}

TEST_F(MutedCopyTest, TenThousandRangesAndTheProgressOfTheRender) {
  const fs::path mp3 = work() / "acte1.mp3";
  test::make_tone(mp3, 21.0);
  json ranges = json::array();
  for (int i = 0; i < 10000; ++i) { // 1 ms out of every 2 ms, from 0:00:000 to 0:19:999
    ranges.push_back({format_time(i * 0.002), format_time(i * 0.002 + 0.001)});
  }
  std::vector<double> fractions;
  ASSERT_EQ(_apply_silence(work(), mp3, ranges, [&](double f) { fractions.push_back(f); }), copy());
  const std::vector<float> samples = test::decode_native(copy());
  EXPECT_NEAR(double(samples.size()) / 2 / kRate, 21.0, 0.06);
  ASSERT_GE(fractions.size(), 3u);
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_LT(fractions.front(), 0.2);
  EXPECT_GE(fractions.back(), 0.99);
  EXPECT_LE(fractions.back(), 1.0);
}

#ifndef _WIN32 // a shell stand-in (wrap_ffmpeg)
TEST_F(MutedCopyTest, FailedOrKilledRendersKeepTheEarlierCopyByteForByte) {
  const fs::path mp3 = work() / "acte1.mp3";
  test::make_tone(mp3, 4.0);
  fs::create_directory(work() / "generated");
  test::write_file(copy(), "earlier copy");
  ScopedPath first(fakes(), ScopedPath::Mode::First);
  const std::string incomplete = "Le fichier produit est incomplet : " + shown_copy(copy());
  const struct {
    const char* match;
    std::string body;
    std::string error;
  } cases[] = {
      {kEncoder, "cat > /dev/null; echo 'pipe:: Invalid data' >&2; exit 1",
       "Erreur FFmpeg :\npipe:: Invalid data"},
      {kEncoder,
       R"(head -c 200000 > /dev/null; for last; do :; done; printf 'ID3 partial' > "$last"; kill -9 $$)",
       "Erreur FFmpeg :\nFFmpeg s'est arrêté anormalement."},
      {kEncoder, R"(cat > /dev/null; for last; do :; done; : > "$last"; exit 0)", incomplete},
      {kEncoder, R"(exec "$REAL" -t 1 "$@")", incomplete}, // a short copy
      {kDecoder, R"("$REAL" "$@" 2> /dev/null | head -c 200000; kill -9 $$)",
       "Erreur FFmpeg :\nFFmpeg s'est arrêté anormalement."},
  };
  for (const auto& c : cases) {
    wrap_ffmpeg(c.match, c.body);
    try {
      _apply_silence(work(), mp3, json::array({{"0:01:000", "0:02:000"}}));
      ADD_FAILURE() << "the render should fail: " << c.body;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), c.error) << c.body;
    }
    EXPECT_EQ(test::read_file(copy()), "earlier copy") << c.body;
    EXPECT_EQ(names_in(work() / "generated"), (std::vector<std::string>{"acte1.mp3"})) << c.body;
  }
}
#endif

TEST_F(MutedCopyTest, ProcessEndingDuringARenderLeavesTheEarlierCopy) {
#ifdef _WIN32
  GTEST_SKIP() << "the death test must share this test's folder, which needs fork";
#endif
  const fs::path mp3 = work() / "acte1.mp3";
  test::make_tone(mp3, 120.0);
  fs::create_directory(work() / "generated");
  test::write_file(copy(), "earlier copy");
  // As when the window is closed: the process ends at once while the render's thread runs.
  EXPECT_EXIT(
      {
        const fs::path temporary = PendingOutput::temporary_for(copy());
        std::thread([&] {
          try {
            _apply_silence(work(), mp3, json::array());
          } catch (...) {
          }
        }).detach();
        std::error_code ec;
        while (!(fs::file_size(temporary, ec) > 0 && !ec)) {
          if (test::read_file(copy()) != "earlier copy") {
            std::_Exit(1); // finished before it could be interrupted
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(test::read_file(copy()), "earlier copy");
  // The leftover carries the ended process's tag: it is found as a render's temporary file, and
  // a render of another process neither uses nor removes it (the window's start-up does, once
  // it holds the act's lock).
  const std::vector<fs::path> leftovers = PendingOutput::temporaries_of(copy());
  ASSERT_EQ(leftovers.size(), 1u);
  EXPECT_NE(leftovers[0], PendingOutput::temporary_for(copy()));
  ASSERT_EQ(_apply_silence(work(), mp3, json::array()), copy());
  EXPECT_EQ(names_in(work() / "generated"),
            (std::vector<std::string>{utf8_of(leftovers[0].filename()), "acte1.mp3"}));
  EXPECT_NEAR(double(test::decode_native(copy()).size()) / 2 / kRate, 120.0, 0.06);
}

TEST_F(MutedCopyTest, TemporaryNamesAreHiddenNeverTakenForActsAndFitTheFileSystem) {
  const std::string long_stem(250, 'a');
  const struct {
    std::string name;
    std::string temporary;
  } cases[] = {
      {"acte1.mp3", ".acte1.mp3." + process_tag() + ".en-cours"},
      {"acte été.mp3", ".acte été.mp3." + process_tag() + ".en-cours"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PendingOutput::temporary_for(work() / path_of_utf8(c.name)),
              work() / path_of_utf8(c.temporary));
  }
  const fs::path one = PendingOutput::temporary_for(work() / (long_stem + "1.mp3"));
  const fs::path two = PendingOutput::temporary_for(work() / (long_stem + "2.mp3"));
  EXPECT_NE(one, two);
  for (const fs::path& name : {one.filename(), two.filename()}) {
    EXPECT_LE(utf8_of(name).size(), 255u);
    EXPECT_EQ(utf8_of(name).rfind(".aaaa", 0), 0u);
    EXPECT_TRUE(utf8_of(name).ends_with("." + process_tag() + ".en-cours"));
  }
  test::write_file(one, "fits");
  // Each is found again as a temporary file of its own final file only.
  EXPECT_EQ(PendingOutput::temporaries_of(work() / (long_stem + "1.mp3")),
            std::vector<fs::path>{one});
  EXPECT_TRUE(PendingOutput::temporaries_of(work() / (long_stem + "2.mp3")).empty());
}

#ifdef _WIN32
// An earlier copy that another program holds open is replaced when that program shares
// deletion, and kept byte for byte otherwise, with the reason in French.
TEST_F(MutedCopyTest, EarlierCopyHeldByAnotherProgram) {
  const fs::path mp3 = work() / "acte1.mp3";
  test::make_tone(mp3, 2.0);
  fs::create_directory(work() / "generated");
  for (const bool shares_deletion : {false, true}) {
    test::write_file(copy(), "earlier copy");
    {
      const test::HeldFile held(copy(),
                                FILE_SHARE_READ | (shares_deletion ? FILE_SHARE_DELETE : 0));
      ASSERT_TRUE(held.held());
      try {
        _apply_silence(work(), mp3, json::array());
        EXPECT_TRUE(shares_deletion) << "the render did not fail";
      } catch (const std::runtime_error& error) {
        EXPECT_FALSE(shares_deletion) << error.what();
        EXPECT_STREQ(error.what(),
                     "Impossible de remplacer generated\\acte1.mp3 : le fichier est ouvert dans "
                     "un autre programme");
      }
    }
    EXPECT_EQ(test::read_file(copy()) == "earlier copy", !shares_deletion) << shares_deletion;
    EXPECT_EQ(names_in(work() / "generated"), (std::vector<std::string>{"acte1.mp3"}));
  }
}
#endif

} // namespace
} // namespace silences
