#include "child_program.h"
#include "fake_program.h"
#include "media/ffmpeg_tool.h"
#include "media/piece_decoding.h"
#include "ranges/files/path_text.h"
#include "recordings.h"
#include "scoped_path.h"
#include "temp_dir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace silences {
namespace {

namespace fs = std::filesystem;

// Short recordings split into four pieces, as a long one is split into eight.
constexpr PieceRule kFourPieces{4, 2.0};

// Whether `done` comes to hold within a generous limit, asked again every few milliseconds.
bool eventually(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Whether the fake ffmpeg that writes its process id to `pid_file` is no longer running; one
// killed before it wrote it has ended too.
bool ended(const fs::path& pid_file) {
  const std::string pid = fs::exists(pid_file) ? test::read_file(pid_file) : std::string();
  return pid.empty() || !test::process_running(std::stol(pid));
}

// The samples that a decode reported written since its last withdrawal.
struct WrittenLog {
  std::vector<WrittenSamples> reports;
  int withdrawals = 0;

  WrittenSamplesFn record() {
    return [this](const WrittenSamples& written) {
      if (written.withdrawn) {
        reports.clear();
        ++withdrawals;
      } else {
        reports.push_back(written);
      }
    };
  }
  // Whether they are the decoded samples, each once and where the decode left it.
  bool in_place(const SampleBuffer& decoded) const {
    std::vector<WrittenSamples> sorted = reports;
    std::ranges::sort(sorted, {}, &WrittenSamples::first);
    std::size_t next = 0;
    for (const WrittenSamples& written : sorted) {
      if (written.first != next || written.samples.data() != decoded.samples().data() + next) {
        return false;
      }
      next += written.samples.size();
    }
    return next == decoded.samples().size();
  }
};

class PieceDecoding : public ::testing::Test {
protected:
  test::TempDir tmp;
  std::atomic<bool> stop{false};
};

// Noise changes every sample, so a piece shifted by one sample or decoded from a wrong seek
// cannot pass for the right one. The AAC is encoded without noise substitution (-aac_pns 0),
// the one part of its decode that depends on where the decoder started: its pieces too are
// the one pass bit for bit.
TEST_F(PieceDecoding, StitchedPiecesAreTheOnePassDecodeSampleForSample) {
  const struct {
    const char* name;
    std::vector<std::string> codec;
    std::size_t pieces;
  } kinds[] = {
      {"cbr.mp3", {"-ac", "2", "-b:a", "128k"}, 4},
      {"vbr.mp3", {"-ac", "2", "-q:a", "4"}, 4},
      {"aac.mp4", {"-ac", "2", "-c:a", "aac", "-aac_pns", "0", "-b:a", "96k"}, 4},
  };
  for (const auto& kind : kinds) {
    const fs::path file = tmp.path() / kind.name;
    std::vector<std::string> args{"-f", "lavfi", "-i", "anoisesrc=d=12.3:a=0.3:c=pink"};
    args.insert(args.end(), kind.codec.begin(), kind.codec.end());
    test::make_recording(file, args);

    const RecordingProbe probe = probe_recording(file, stop);
    ASSERT_EQ(plan_pieces(probe, kFourPieces, utf8_of(file)).size(), kind.pieces) << kind.name;
    bool restarted = false;
    DecodeEvents events;
    events.progress = [&](const DecodeProgress& progress) {
      restarted = restarted || progress.restart;
    };
    const std::optional<SampleBuffer> pieces = decode_recording(file, kFourPieces, stop, events);
    const SampleBuffer reference = _load_audio_data(file);
    ASSERT_TRUE(pieces) << kind.name;
    EXPECT_FALSE(restarted) << kind.name << ": the pieces disagreed";
    ASSERT_EQ(pieces->samples().size(), reference.samples().size()) << kind.name;
    EXPECT_TRUE(std::ranges::equal(pieces->samples(), reference.samples())) << kind.name;
  }
}

// A tone in pink noise, which brings out the AAC encoder's noise substitution: each piece's
// decoder fills those bands with noise of its own. The noise is seeded, so that the file is
// the same at every run: the pieces are kept (their seams agree in level), the first is the
// one pass bit for bit, and every block of the index's finest level (256 samples) peaks within
// 0.5 dB of the one pass's.
TEST_F(PieceDecoding, AacPiecesWithNoiseSubstitutionKeepTheLevelsOfTheOnePass) {
  const fs::path file = tmp.path() / "pns.mp4";
  test::make_recording(file, {"-f", "lavfi", "-i", "anoisesrc=d=12.3:a=0.2:c=pink:seed=1", "-f",
                              "lavfi", "-i", "sine=frequency=330:duration=12.3", "-filter_complex",
                              "amix=inputs=2:normalize=0", "-ac", "2", "-c:a", "aac", "-aac_pns",
                              "1", "-b:a", "96k"});
  bool restarted = false;
  DecodeEvents events;
  events.progress = [&](const DecodeProgress& progress) {
    restarted = restarted || progress.restart;
  };
  const std::optional<SampleBuffer> pieces = decode_recording(file, kFourPieces, stop, events);
  const SampleBuffer reference = _load_audio_data(file);
  ASSERT_TRUE(pieces);
  EXPECT_FALSE(restarted) << "the seams disagreed";
  ASSERT_EQ(pieces->samples().size(), reference.samples().size());
  EXPECT_FALSE(std::ranges::equal(pieces->samples(), reference.samples()))
      << "no noise substitution: the file proves nothing";
  const std::size_t first_cut = 3 * SR;
  EXPECT_TRUE(
      std::ranges::equal(pieces->samples().first(first_cut), reference.samples().first(first_cut)));
  const auto& got = pieces->index().levels()[0];
  const auto& want = reference.index().levels()[0];
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t b = 0; b < got.size(); ++b) {
    const auto level = [](const BlockExtremes& e) {
      return 20.0 * std::log10(std::max(std::fabs(e.min), std::fabs(e.max)));
    };
    ASSERT_NEAR(level(got[b]), level(want[b]), 0.5) << "block " << b;
  }
}

TEST_F(PieceDecoding, ProgressBlocksAreTheExtremesOfTheFinalSamples) {
  const fs::path file = tmp.path() / "acte1.mp3";
  test::make_lavfi_recording(file, "anoisesrc=d=9:a=0.5");
  std::vector<BlockExtremes> blocks;
  std::size_t decoded = 0;
  std::optional<double> duration;
  DecodeEvents events;
  events.duration = [&](double seconds) { duration = seconds; };
  events.progress = [&](const DecodeProgress& progress) {
    for (std::size_t i = 0; i < progress.blocks.size(); ++i) {
      const std::size_t b = progress.first_block + i;
      blocks.resize(std::max(blocks.size(), b + 1));
      blocks[b].add(progress.blocks[i]);
    }
    decoded = std::max(decoded, progress.decoded_samples);
  };
  WrittenLog written;
  events.written = written.record();
  const auto samples = decode_recording(file, kFourPieces, stop, events);
  ASSERT_TRUE(samples);
  EXPECT_NEAR(duration.value_or(0.0), 9.0, 0.1);
  const std::span<const float> all = samples->samples();
  EXPECT_EQ(decoded, all.size());
  EXPECT_EQ(written.withdrawals, 0);
  EXPECT_TRUE(written.in_place(*samples));
  ASSERT_EQ(blocks.size(), (all.size() + PREVIEW_BLOCK - 1) / PREVIEW_BLOCK);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const auto [lo, hi] = samples->min_max(b * PREVIEW_BLOCK, (b + 1) * PREVIEW_BLOCK);
    ASSERT_EQ(blocks[b].min, lo) << "block " << b;
    ASSERT_EQ(blocks[b].max, hi) << "block " << b;
  }
}

// A fake ffmpeg whose report announces a minute of MP3, so that it is split in four: the
// first piece runs until it is killed and writes its process id, the others fail at once.
class FailingPiece : public PieceDecoding {
protected:
  void SetUp() override {
    const std::string pieces = "case -ss *\n"
                               "err piece $2 failed\\n\n"
                               "exit 1\n"
                               "case *\n"
                               "pid first.pid\n"
                               "sleep 30";
    test::write_fake_program(tmp.path(), "ffmpeg", test::fake_mp3_report() + pieces);
  }
  test::ScopedPath path{tmp.path(), test::ScopedPath::Mode::First};
};

TEST_F(FailingPiece, FailsOnceWithOnePiecesTextAndStopsTheOthers) {
  const fs::path file = tmp.path() / "acte1.mp3";
  const RecordingProbe probe = probe_recording(file, stop);
  ASSERT_EQ(plan_pieces(probe, kFourPieces, utf8_of(file)).size(), 4u);
  try {
    decode_recording(file, kFourPieces, stop, {});
    FAIL() << "a failing piece must fail the decode";
  } catch (const ToolFailure& failure) {
    const std::string text = failure.what();
    EXPECT_TRUE(text == "piece 14.80 failed\n" || text == "piece 29.80 failed\n" ||
                text == "piece 44.80 failed\n")
        << text;
  }
  // The first piece, which would have slept for 30 s, has been ended with the decode.
  EXPECT_TRUE(ended(tmp.path() / "first.pid"));
}

// Pieces of the planned lengths whose seams disagree are thrown away for one pass, which here
// gives the two floats 1.0 and -2.0: MP3 pieces whose edges disagree (zeros, then bytes 0x01),
// and MP4 pieces whose levels differ at the seams (samples of 0.75, then of 0.19).
TEST_F(PieceDecoding, PiecesThatDisagreeAreDecodedAgainInOnePass) {
  const auto bytes = [](std::size_t samples) { return std::to_string(samples * 4); };
  const std::size_t piece = 15 * SR;
  const fs::path marker = tmp.path() / "first-pass-done";
  const struct {
    const char* recording;
    std::string report;
    std::size_t tail;
    const char* first_byte; // of the samples of the first pass, after "fill"
    const char* later_byte; // of those of the pieces decoded again
  } cases[] = {
      {"acte1.mp3", test::fake_mp3_report(), TAIL_SAMPLES, " \\001", ""},
      {"acte1.mp4",
       "case -hide_banner*\n"
       "err Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a':\\n  Duration: 00:01:00.00, start: 0\\n"
       "  Stream #0:0[0x1](und): Audio: aac (LC), 44100 Hz\\n\n"
       "exit 1\n",
       LEVEL_TAIL_SAMPLES, " \\076", " \\077"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recording);
    fs::remove(marker);
    test::write_fake_program(
        tmp.path(), "ffmpeg",
        c.report + "case -ss 44.80 *\nfill " + bytes(LEAD_SAMPLES + piece) + c.first_byte +
            "\ncase -ss *\nfill " + bytes(LEAD_SAMPLES + piece + c.tail) + c.first_byte +
            "\ncase-new " + utf8_of(marker) + "\nfill " + bytes(piece + c.tail) + c.later_byte +
            "\ncase *\nout \\000\\000\\200\\077\\000\\000\\000\\300");
    test::ScopedPath path{tmp.path(), test::ScopedPath::Mode::First};
    bool restarted = false;
    WrittenLog written;
    DecodeEvents events;
    events.progress = [&](const DecodeProgress& progress) {
      restarted = restarted || progress.restart;
      // The pieces' samples were withdrawn before they went.
      EXPECT_TRUE(!progress.restart || (written.withdrawals == 1 && written.reports.empty()));
    };
    events.written = written.record();
    const auto samples = decode_recording(tmp.path() / c.recording, kFourPieces, stop, events);
    ASSERT_TRUE(samples);
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(std::ranges::equal(samples->samples(), std::vector<float>{1.0f, -2.0f}));
    // The one pass wrote into the room that the report gave: its samples are in place.
    EXPECT_EQ(written.withdrawals, 1);
    EXPECT_TRUE(written.in_place(*samples));
  }
}

// One pass whose output is longer or shorter than the reported duration, or has none: the
// samples are exactly what ffmpeg wrote.
TEST_F(PieceDecoding, OnePassKeepsWhatFfmpegWroteWhateverTheReportSaid) {
  std::vector<float> written(4 * SR + 123);
  for (std::size_t i = 0; i < written.size(); ++i) {
    written[i] = static_cast<float>(i % 1000) * 1e-3f - 0.5f;
  }
  const fs::path data = tmp.path() / "samples.f32";
  test::write_file(data, std::string_view(reinterpret_cast<const char*>(written.data()),
                                          written.size() * sizeof(float)));
  test::ScopedPath path{tmp.path(), test::ScopedPath::Mode::First};
  for (const char* duration : {"00:00:02.00", "N/A", "00:00:04.01", "00:00:09.00"}) {
    test::write_fake_program(tmp.path(), "ffmpeg",
                             std::string("case -hide_banner*\n"
                                         "err Input #0, wav, from 'a':\\n  Duration: ") +
                                 duration +
                                 ", start: 0\\n  Stream #0:0: Audio: pcm_f32le, 22050 Hz\\n\n"
                                 "exit 1\n"
                                 "case *\n"
                                 "copy " +
                                 utf8_of(data));
    WrittenLog log;
    DecodeEvents events;
    events.written = log.record();
    const auto samples = decode_recording(tmp.path() / "acte1.mp3", kFourPieces, stop, events);
    ASSERT_TRUE(samples) << duration;
    EXPECT_TRUE(std::ranges::equal(samples->samples(), written)) << duration;
    // Samples past the room planned are gathered apart and then moved: what was reported
    // in place is withdrawn first.
    EXPECT_TRUE(log.in_place(*samples) || (log.withdrawals == 1 && log.reports.empty()))
        << duration;
  }
}

// ffmpeg's report quotes the file's name, which here holds a report line of its own.
TEST_F(PieceDecoding, ANameWithALineBreakIsDecodedInOnePass) {
  const std::string pieces = "case -ss *\n"
                             "exit 1\n"
                             "case *\n"
                             "out \\000\\000\\200\\077";
  test::write_fake_program(tmp.path(), "ffmpeg",
                           test::fake_mp3_report("00:01:00.00", "$3") + pieces);
  test::ScopedPath path{tmp.path(), test::ScopedPath::Mode::First};
  const fs::path name = tmp.path() / "acte\n  Duration: 00:10:00.00, start: 0\n.mp3";
  const auto samples = decode_recording(name, kFourPieces, stop, {});
  ASSERT_TRUE(samples);
  EXPECT_TRUE(std::ranges::equal(samples->samples(), std::vector<float>{1.0f}));
}

// Ten whole blocks, then, a second later, the first samples of the eleventh, after which ffmpeg
// stalls: the progress reaches every sample written, not only the last whole block, while
// ffmpeg still runs.
TEST_F(PieceDecoding, ProgressReachesTheSamplesOfAPartialBlockWhileFfmpegStalls) {
  const std::size_t whole = 10 * PREVIEW_BLOCK;
  const std::size_t partial = 1570;
  test::write_fake_program(tmp.path(), "ffmpeg",
                           test::fake_mp3_report("00:00:02.00") + "case *\nfill " +
                               std::to_string(whole * 4) + "\nsleep 1\nfill " +
                               std::to_string(partial * 4) + "\nsleep 30");
  test::ScopedPath path{tmp.path(), test::ScopedPath::Mode::First};
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t decoded = 0;
  DecodeEvents events;
  events.progress = [&](const DecodeProgress& progress) {
    const std::lock_guard lock(mutex);
    decoded = std::max(decoded, progress.decoded_samples);
    changed.notify_all();
  };
  WrittenLog written;
  events.written = written.record();
  std::thread decode([&] { decode_recording(tmp.path() / "acte1.mp3", {1, 30.0}, stop, events); });
  {
    std::unique_lock lock(mutex);
    // Well before the stalled ffmpeg would end by itself.
    changed.wait_for(lock, std::chrono::seconds(20), [&] { return decoded >= whole + partial; });
    EXPECT_EQ(decoded, whole + partial);
  }
  stop = true;
  decode.join();
  // The samples written until the stop go with it.
  EXPECT_EQ(written.withdrawals, 1);
}

TEST_F(PieceDecoding, StopEndsTheDecodeWithoutAValue) {
  const fs::path pid_file = tmp.path() / "decoder.pid";
  test::write_fake_program(tmp.path(), "ffmpeg", "pid decoder.pid\nsleep 30");
  test::ScopedPath path{tmp.path(), test::ScopedPath::Mode::First};
  std::thread raise([&] {
    eventually([&] { return fs::exists(pid_file) && fs::file_size(pid_file) > 0; });
    stop = true;
  });
  const auto samples = decode_recording(tmp.path() / "acte1.mp3", kFourPieces, stop, {});
  raise.join();
  EXPECT_FALSE(samples);
  EXPECT_TRUE(ended(pid_file)) << "the decoder, which would have slept for 30 s, has ended";
}

} // namespace
} // namespace silences
