#include "media/decode_plan.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

const char* const kMp3Report = "Input #0, mp3, from 'acte1.mp3':\n"
                               "  Metadata:\n"
                               "    title           : x\n"
                               "  Duration: 00:10:00.02, start: 0.023021, bitrate: 128 kb/s\n"
                               "  Stream #0:0: Audio: mp3, 48000 Hz, stereo, fltp, 128 kb/s\n"
                               "At least one output file must be specified\n";

TEST(ProbeReport, ReadsTheDurationAndWhetherSeeksAreExact) {
  const struct {
    const char* name;
    std::string report;
    std::optional<double> duration;
    bool exact;
    bool noisy = false;
  } cases[] = {
      {"mp3", kMp3Report, 600.02, true},
      {"aac in mp4, beside a video, whose noise substitution depends on the start",
       "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\r\n"
       "  Duration: 01:02:03.45, start: 0.000000, bitrate: 129 kb/s\r\n"
       "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p, 640x360, 25 fps\r\n"
       "  Stream #0:1[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 48000 Hz, stereo\r\n",
       3723.45, false, true},
      {"duration estimated from the bit rate",
       "[mp3 @ 0x1] Estimating duration from bitrate, this may be inaccurate\n" +
           std::string(kMp3Report),
       std::nullopt, true},
      {"no duration",
       "Input #0, mp3, from 'a.mp3':\n  Duration: N/A, bitrate: N/A\n"
       "  Stream #0:0: Audio: mp3, 48000 Hz, stereo, fltp\n",
       std::nullopt, true},
      {"two audio streams",
       "Input #0, mp3, from 'a.mp3':\n  Duration: 00:01:00.00, start: 0\n"
       "  Stream #0:0: Audio: mp3, 48000 Hz\n  Stream #0:1: Audio: mp3, 48000 Hz\n",
       60.0, false},
      {"mp3 in another container",
       "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\n  Duration: 00:01:00.00, start: 0\n"
       "  Stream #0:0: Audio: mp3 (mp4a / 0x6134706D), 48000 Hz\n",
       60.0, false},
      {"metadata that looks like a report line",
       "Input #0, wav, from 'a.wav':\n  Metadata:\n    comment         : x\n"
       "                    :   Duration: 00:00:01.00, start: 0\n"
       "  Duration: 00:00:05.00, start: 0\n  Stream #0:0: Audio: pcm_s16le, 44100 Hz\n",
       5.0, false},
      {"ffmpeg's error alone", "acte1.mp3: No such file or directory\n", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const RecordingProbe probe = parse_probe_report(c.report);
    EXPECT_EQ(probe.duration, c.duration) << c.name;
    EXPECT_EQ(probe.seeks_exactly, c.exact) << c.name;
    EXPECT_EQ(probe.seeks_with_noise, c.noisy) << c.name;
  }
}

TEST(PiecePlan, CutsAtWholeSecondsWithLeadInAndTail) {
  const std::vector<Piece> pieces = plan_pieces({600.02, true}, {4, 30.0}, "a b.mp3");
  ASSERT_EQ(pieces.size(), 4u);
  const std::vector<std::string> output{"-f",    "f32le",     "-ac",   "1", "-ar",
                                        "22050", "-loglevel", "error", "-"};
  const auto with_output = [&output](std::vector<std::string> args) {
    args.insert(args.end(), output.begin(), output.end());
    return args;
  };
  EXPECT_EQ(pieces[0].begin, 0u);
  EXPECT_EQ(pieces[0].end, 150u * SR);
  EXPECT_EQ(pieces[0].lead, 0u);
  EXPECT_EQ(pieces[0].arguments, with_output({"-i", "a b.mp3", "-t", "150.02"}));
  EXPECT_EQ(pieces[1].begin, 150u * SR);
  EXPECT_EQ(pieces[1].lead, LEAD_SAMPLES);
  EXPECT_EQ(pieces[1].tail, TAIL_SAMPLES);
  EXPECT_EQ(pieces[1].arguments, with_output({"-ss", "149.80", "-i", "a b.mp3", "-t", "150.22"}));
  EXPECT_EQ(pieces[3].begin, 450u * SR);
  EXPECT_EQ(pieces[3].end, std::nullopt);
  EXPECT_EQ(pieces[3].tail, 0u);
  EXPECT_EQ(pieces[3].arguments, with_output({"-ss", "449.80", "-i", "a b.mp3"}));
}

// AAC pieces are cut as MP3 ones, with a longer tail for the comparison of levels.
TEST(PiecePlan, AacPiecesHaveTailsLongEnoughToCompareLevels) {
  RecordingProbe probe;
  probe.duration = 600.0;
  probe.seeks_with_noise = true;
  const std::vector<Piece> pieces = plan_pieces(probe, {4, 30.0}, "a.mp4");
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[1].tail, LEVEL_TAIL_SAMPLES);
  EXPECT_EQ(std::vector<std::string>(pieces[1].arguments.begin(), pieces[1].arguments.begin() + 6),
            (std::vector<std::string>{"-ss", "149.80", "-i", "a.mp4", "-t", "152.20"}));
  EXPECT_EQ(pieces[3].tail, 0u);
}

TEST(PiecePlan, OnePlainPassWhereIdentityIsNotCertain) {
  const struct {
    const char* name;
    RecordingProbe probe;
    PieceRule rule;
  } cases[] = {
      {"no duration", {std::nullopt, true}, {8, 30.0}},
      {"inexact seeks", {600.0, false}, {8, 30.0}},
      {"too short for two pieces", {59.9, true}, {8, 30.0}},
      {"one process", {600.0, true}, {1, 30.0}},
  };
  for (const auto& c : cases) {
    const std::vector<Piece> pieces = plan_pieces(c.probe, c.rule, "a.mp3");
    ASSERT_EQ(pieces.size(), 1u) << c.name;
    EXPECT_EQ(pieces[0].arguments,
              (std::vector<std::string>{"-i", "a.mp3", "-f", "f32le", "-ac", "1", "-ar", "22050",
                                        "-loglevel", "error", "-"}))
        << c.name;
  }
  EXPECT_EQ(plan_pieces({60.0, true}, {8, 30.0}, "a.mp3").size(), 2u);
  EXPECT_EQ(plan_pieces({3600.0, true}, {8, 30.0}, "a.mp3").size(), 8u);
}

} // namespace
} // namespace silences
