#include "app/jobs/act_loader.h"
#include "fake_program.h"
#include "media/ffmpeg_tool.h"
#include "media/peak_cache.h"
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
  // The spectrogram, and whether it came before the samples (from the cache).
  std::shared_ptr<const SpectrogramLevels> spectrogram;
  bool spectrogram_first = false;
  std::shared_ptr<const BlockIndex> peaks; // from the cache, before the samples
  std::optional<std::vector<Proposal>> proposals;

  LoadRecord(const std::filesystem::path& dir, const PieceRule& rule,
             const PeakCache* cache = nullptr, const ProposalFinder& find_proposals = {}) {
    std::mutex mutex;
    ActLoadEvents events;
    events.log = [&](const LogLine& line) {
      const std::lock_guard lock(mutex);
      lines.push_back(line);
    };
    events.decode.duration = [&](double seconds) { duration = seconds; };
    events.loaded = [&](std::shared_ptr<const SampleBuffer> s) { samples = std::move(s); };
    events.failed = [&](const std::string& reason) { failures.push_back(reason); };
    events.peaks = [&](std::shared_ptr<const BlockIndex> p) { peaks = std::move(p); };
    events.spectrogram = [&](std::shared_ptr<const SpectrogramLevels> levels) {
      spectrogram_first = samples == nullptr;
      spectrogram = std::move(levels);
    };
    events.proposals = [&](std::vector<Proposal> found) { proposals = std::move(found); };
    const std::atomic<bool> stop{false};
    run_act_load(dir, "acte1", rule, stop, events, cache, find_proposals);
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

// The segments scanned while the pieces decode and those left once the samples are whole
// give the proposals of the whole, bit for bit.
TEST(ActLoader, FindsTheProposalsOfTheWholeAsThePiecesDecode) {
  test::TempDir dir;
  test::make_lavfi_recording(dir.path() / "acte1.mp3",
                             "aevalsrc='0.004*(random(0)-0.5)+if(lt(mod(t,2.3),0.08),"
                             "0.5*exp(-mod(t,2.3)*60)*sin(2*PI*400*t),0)':d=40");
  const ProposalFinder segments_of_a_second = [](const std::atomic<bool>& stop) {
    return std::make_unique<SegmentScan>(stop, ScanThreads{2, 3}, 1.0);
  };
  const LoadRecord load(dir.path(), {4, 2.0}, nullptr, segments_of_a_second);
  ASSERT_TRUE(load.samples && load.proposals);
  const std::vector<Proposal> whole = propose_ranges(load.samples->samples(), SR);
  EXPECT_GE(whole.size(), 4u);
  ASSERT_EQ(load.proposals->size(), whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ((*load.proposals)[i].start, whole[i].start);
    EXPECT_EQ((*load.proposals)[i].end, whole[i].end);
    EXPECT_EQ((*load.proposals)[i].kind, whole[i].kind);
    EXPECT_EQ((*load.proposals)[i].score, whole[i].score);
  }
}

// The first load computes the spectrogram after the samples and keeps it in the cache; the next
// one has it from there before the samples, as it was; a changed recording computes it again.
TEST(ActLoader, ComputesTheSpectrogramOnceAndThenFindsItInTheCache) {
  test::TempDir dir;
  const std::filesystem::path recording = dir.path() / "acte1.mp3";
  test::make_lavfi_recording(recording, "sine=frequency=1000:duration=3");
  const PeakCache cache(dir.path() / "peaks");
  const LoadRecord first(dir.path(), {1, 30.0}, &cache);
  ASSERT_TRUE(first.samples && first.spectrogram);
  EXPECT_FALSE(first.spectrogram_first);
  EXPECT_EQ(first.spectrogram->sample_count(), first.samples->samples().size());
  const LoadRecord again(dir.path(), {1, 30.0}, &cache);
  ASSERT_TRUE(again.spectrogram);
  EXPECT_TRUE(again.spectrogram_first);
  EXPECT_EQ(again.spectrogram->columns(), first.spectrogram->columns());

  test::make_lavfi_recording(recording, "sine=frequency=1000:duration=2");
  const LoadRecord changed(dir.path(), {1, 30.0}, &cache);
  ASSERT_TRUE(changed.spectrogram);
  EXPECT_FALSE(changed.spectrogram_first);
  EXPECT_EQ(changed.spectrogram->sample_count(), changed.samples->samples().size());
}

// A recording replaced by another of the same size, its time put back: the cache's entry shows
// meanwhile, and once the decode ends the entry holds the new recording's levels.
TEST(ActLoader, ACacheEntryThatDiffersFromTheDecodeIsReplaced) {
  test::TempDir dir;
  const std::filesystem::path mp3 = dir.path() / "acte1.mp3";
  test::make_lavfi_recording(mp3, "sine=frequency=440:duration=2");
  const PeakCache cache(dir.path() / "cache");
  const RecordingStamp stamp = *stamp_of(mp3);
  const BlockIndex old_take(std::vector<float>(2 * SR, 0.5f)); // the recording that was there
  ASSERT_TRUE(cache.write(stamp, old_take));
  const LoadRecord load(dir.path(), {3, 2.0}, &cache);
  ASSERT_TRUE(load.peaks && load.samples);
  EXPECT_EQ(load.peaks->levels()[0].front().max, 0.5f);
  const std::optional<PeakFile> healed = cache.read(stamp);
  ASSERT_TRUE(healed);
  EXPECT_EQ(peak_file_bytes(stamp, healed->levels), peak_file_bytes(stamp, load.samples->index()));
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
