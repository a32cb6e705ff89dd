/*
 * Checks that peak levels written to disk come back only for the recording they were made from,
 * and that anything doubtful on disk counts as a miss. The cache tests share a fixture with a
 * fresh temporary folder, one stamp and one index; they write through the cache, then alter the
 * file, the stamp or the folder before reading again. A miss must never block the next write, so
 * several tests go on to write over what was refused. The last two tests leave the disk aside and
 * check the block arithmetic of the index itself.
 */
#include "media/peak_cache.h"
#include "media/sample_buffer.h"
#include "ranges/files/path_text.h"
#include "temp_dir.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace silences {
namespace {

namespace fs = std::filesystem;

// Levels of a few seconds of a slow sine, so that every block differs from its neighbours.
BlockIndex levels_of(std::size_t samples, float scale = 1.0f) {
  // The sine advances 0.001 radian per sample, a period of about 6283 samples. The scale changes
  // the values but not the length, which gives two indexes that cannot be mistaken for each other.
  std::vector<float> wave(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    wave[i] = scale * static_cast<float>(std::sin(static_cast<double>(i) * 1e-3));
  }
  return BlockIndex(wave);
}

// Exact equality, byte for byte and with no tolerance: a cache must return the levels unchanged,
// not nearly so.
bool same_levels(const BlockIndex& a, const BlockIndex& b) {
  if (a.sample_count() != b.sample_count()) {
    return false;
  }
  for (std::size_t k = 0; k < BlockIndex::kLevels; ++k) {
    const auto& x = a.levels()[k];
    const auto& y = b.levels()[k];
    // The sizes are compared first, since memcmp reads x.size() entries from both sides and would
    // run past a shorter y.
    if (x.size() != y.size() ||
        std::memcmp(x.data(), y.data(), x.size() * sizeof(BlockExtremes)) != 0) {
      return false;
    }
  }
  return true;
}

class PeakCacheTest : public ::testing::Test {
protected:
  test::TempDir tmp;
  // Built from tmp, so it must stay declared after it. Neither of the two nested folders exists at
  // the start: the first write has to create them.
  fs::path folder = tmp.path() / "cache" / "peaks";
  // No test creates this recording. Reading and writing work from the stamp's values alone.
  RecordingStamp stamp{"/work/acte1.mp3", 123456, 1700000000123456789};
  BlockIndex index = levels_of(3 * SR + 77);
};

TEST_F(PeakCacheTest, GivesBackWhatWasWrittenForTheSameRecording) {
  const PeakCache cache(folder);
  // The folder does not exist yet, and that is a plain miss.
  EXPECT_FALSE(cache.read(stamp));
  ASSERT_TRUE(cache.write(stamp, index));
  EXPECT_EQ(cache.file_for(stamp).parent_path(), folder);
  const std::optional<PeakFile> back = cache.read(stamp);
  ASSERT_TRUE(back);
  EXPECT_TRUE(same_levels(back->levels, index));
  EXPECT_FALSE(back->proposals);

  // The proposals, once known, join the levels in the same file; none is not unknown.
  for (const std::string& proposals : {std::string("\x01\x02\x00proposals", 12), std::string()}) {
    // The explicit length of 12 keeps the zero byte inside the string, which would otherwise end
    // it after two bytes.
    ASSERT_TRUE(cache.write(stamp, index, {.proposals = proposals}));
    const std::optional<PeakFile> with = cache.read(stamp);
    ASSERT_TRUE(with);
    EXPECT_TRUE(same_levels(with->levels, index));
    // An absent optional never equals a string, so in the empty case this also proves that the
    // proposals were stored as known.
    EXPECT_EQ(with->proposals, proposals);
  }
  EXPECT_FALSE(back->spectrogram);
}

// Columns that all differ, so that a column read back in another place shows.
SpectrogramLevels spectrogram_of(std::size_t samples) {
  // The size comes from column_count, because from_columns returns an optional that is
  // dereferenced below without a check.
  std::vector<std::uint8_t> columns(SpectrogramLevels::column_count(samples) * SPECTROGRAM_ROWS);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    columns[i] = static_cast<std::uint8_t>(i * 7 + i / SPECTROGRAM_ROWS);
  }
  return *SpectrogramLevels::from_columns(samples, std::move(columns));
}

TEST_F(PeakCacheTest, KeepsTheSpectrogramBesideTheLevelsUnderTheSameChecks) {
  const PeakCache cache(folder);
  const SpectrogramLevels spectrogram = spectrogram_of(index.sample_count());
  // The spectrogram is passed by pointer and must outlive the call.
  ASSERT_TRUE(cache.write(stamp, index, {.proposals = std::nullopt, .spectrogram = &spectrogram}));
  const std::optional<PeakFile> back = cache.read(stamp);
  ASSERT_TRUE(back && back->spectrogram);
  EXPECT_TRUE(same_levels(back->levels, index));
  EXPECT_EQ(back->spectrogram->columns(), spectrogram.columns());
  EXPECT_EQ(back->spectrogram->level_range(), spectrogram.level_range());

  RecordingStamp changed = stamp;
  // One nanosecond is enough to refuse the file: times are compared exactly.
  changed.modified_ns += 1;
  EXPECT_FALSE(cache.read(changed));
  // A spectrogram of another recording's length is not this one's: the file is ignored.
  const SpectrogramLevels other = spectrogram_of(index.sample_count() + 10 * SR);
  // The write itself succeeds with the wrong length. It is the read that refuses, and it gives up
  // the valid levels too.
  ASSERT_TRUE(cache.write(stamp, index, {.proposals = std::nullopt, .spectrogram = &other}));
  EXPECT_FALSE(cache.read(stamp));
}

TEST_F(PeakCacheTest, StampIsTheRecordingsAbsolutePathSizeAndTime) {
  tmp.write("acte1.mp3", "12345");
  const fs::path file = tmp.path() / "acte1.mp3";
  const std::optional<RecordingStamp> first = stamp_of(file);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->path, utf8_of(fs::absolute(file)));
  EXPECT_EQ(first->size, 5u);
  // A whole second, so that the change shows even where the file system keeps coarse times.
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
  EXPECT_NE(stamp_of(file)->modified_ns, first->modified_ns);
  EXPECT_FALSE(stamp_of(tmp.path() / "acte2.mp3"));
}

// Each case spoils the file, or asks with another stamp; the file is then ignored, and the
// next write replaces it.
TEST_F(PeakCacheTest, IgnoresAFileThatDoesNotMatchAndReplacesIt) {
  // Recomputes the last 8 bytes over all that precede them, so that a spoiled file passes the
  // checksum and must be refused for the fault under test. It needs at least 8 bytes. The
  // truncated, empty and bad checksum cases skip it on purpose.
  const auto with_checksum = [](std::string bytes) {
    const std::uint64_t sum = fnv1a_64(std::string_view(bytes).substr(0, bytes.size() - 8));
    std::memcpy(bytes.data() + bytes.size() - 8, &sum, 8);
    return bytes;
  };
  // An empty function means that step is skipped: a case alters the file or the stamp asked for.
  const struct {
    const char* name;
    std::function<std::string(std::string)> spoil;
    std::function<void(RecordingStamp&)> ask;
  } cases[] = {
      {"recording of another size", {}, [](RecordingStamp& s) { s.size += 1; }},
      {"recording changed since", {}, [](RecordingStamp& s) { s.modified_ns += 1000; }},
      {"truncated", [](std::string b) { return b.substr(0, b.size() / 2); }, {}},
      {"empty", [](std::string) { return std::string(); }, {}},
      {"bad checksum",
       [](std::string b) {
         b[b.size() / 2] ^= 0x40;
         return b;
       },
       {}},
      {"other version",
       [&](std::string b) {
         b[8] = static_cast<char>(PEAK_FORMAT_VERSION + 1);
         return with_checksum(b);
       },
       {}},
      {"the previous format, without proposals",
       [&](std::string b) {
         // The byte just before the checksum is removed, then the version lowered, and the
         // checksum is redone over the shorter content.
         b.erase(b.size() - 9, 1);
         b[8] = static_cast<char>(PEAK_FORMAT_VERSION - 1);
         return with_checksum(b);
       },
       {}},
      {"proposals cut short",
       [&](std::string b) {
         b[b.size() - 9] = 1;
         // The inserted bytes announce a length of 16 (0x10 in the first of eight bytes) but only
         // the three bytes "abc" follow, so a reader trusting the length would run into the
         // checksum and beyond.
         return with_checksum(b.insert(b.size() - 8, std::string("\x10\0\0\0\0\0\0\0abc", 11)));
       },
       {}},
      {"other magic",
       [&](std::string b) {
         b[0] = 'X';
         return with_checksum(b);
       },
       {}},
      {"extra bytes",
       [&](std::string b) { return with_checksum(b.insert(b.size() - 8, "abcd")); },
       {}},
  };
  const PeakCache cache(folder);
  for (const auto& c : cases) {
    // Each case starts from a good file, whatever the previous one left.
    ASSERT_TRUE(cache.write(stamp, index)) << c.name;
    RecordingStamp asked = stamp;
    if (c.spoil) {
      const fs::path file = cache.file_for(stamp);
      test::write_file(file, c.spoil(test::read_file(file)));
    }
    if (c.ask) {
      c.ask(asked);
    }
    EXPECT_FALSE(cache.read(asked)) << c.name;
    // Another length and another amplitude, so that levels left from the first write cannot pass
    // for these.
    const BlockIndex other = levels_of(2 * SR, 0.5f);
    ASSERT_TRUE(cache.write(asked, other)) << c.name;
    const auto back = cache.read(asked);
    ASSERT_TRUE(back) << c.name;
    EXPECT_TRUE(same_levels(back->levels, other)) << c.name;
  }
}

TEST_F(PeakCacheTest, AFolderThatCannotBeWrittenCostsOnlyTheCache) {
  tmp.write("file", "x");
  // The first path runs through a regular file, so the folder cannot be created; the second is
  // empty. Both must fail by returning, without an exception.
  for (const fs::path& unusable : {tmp.path() / "file" / "peaks", fs::path()}) {
    const PeakCache cache(unusable);
    EXPECT_FALSE(cache.write(stamp, index)) << unusable;
    EXPECT_FALSE(cache.read(stamp)) << unusable;
  }
}

// The limit holds two files: writing a third removes the one least recently used, which a
// read makes the most recent. The times are set, so that the order does not hang on the
// clock's grain.
TEST_F(PeakCacheTest, KeepsTheFolderUnderItsLimitLeastRecentlyUsedFirst) {
  RecordingStamp a = stamp, b = stamp, c = stamp;
  a.path = "/work/a.mp3";
  b.path = "/work/b.mp3";
  c.path = "/work/c.mp3";
  const std::uintmax_t one = peak_file_bytes(a, index).size();
  // Room for two and a half files: two fit, and the third write passes the limit by half a file,
  // so removing one is enough.
  const PeakCache cache(folder, 2 * one + one / 2);
  ASSERT_TRUE(cache.write(a, index));
  ASSERT_TRUE(cache.write(b, index));
  // An hour back, so that both files are older than the read and the write below, with a one
  // second older than b.
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(cache.file_for(a), long_ago);
  fs::last_write_time(cache.file_for(b), long_ago + std::chrono::seconds(1));
  // Without this read, a would be the oldest and the one removed. The read moves it ahead of b.
  ASSERT_TRUE(cache.read(a));
  ASSERT_TRUE(cache.write(c, index));
  EXPECT_TRUE(fs::exists(cache.file_for(a)));
  EXPECT_FALSE(fs::exists(cache.file_for(b)));
  EXPECT_TRUE(fs::exists(cache.file_for(c)));
}

#ifndef _WIN32 // named pipes and links made without privileges
// What stands at an entry's name and is not a file is replaced by the entry, never followed.
TEST_F(PeakCacheTest, ANonFileAtAnEntrysNameIsReplacedNeverFollowed) {
  const PeakCache cache(folder);
  const fs::path outside = tmp.path() / "outside.bin";
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"folder",
       [](const fs::path& at) {
         fs::create_directory(at);
         test::write_file(at / "inside", "x");
       }},
      {"named pipe", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
      {"link", [&](const fs::path& at) { fs::create_symlink(outside, at); }},
  };
  for (const auto& c : cases) {
    // Being valid for this very stamp, it would make the read below succeed if the link were
    // followed.
    test::write_file(outside, peak_file_bytes(stamp, index)); // a valid entry, out of reach
    const fs::path entry = cache.file_for(stamp);
    // Nothing has been written in this pass, so the folder must be made before something can be
    // placed in it.
    fs::create_directories(folder);
    c.make(entry);
    // Opening a named pipe for reading normally waits for a writer, so a read that did not check
    // the kind of file first could hang here.
    EXPECT_FALSE(cache.read(stamp)) << c.name;
    EXPECT_TRUE(cache.write(stamp, levels_of(SR, 0.5f))) << c.name;
    // symlink_status looks at the entry itself; plain status would follow a link and report its
    // target.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry))) << c.name;
    EXPECT_TRUE(cache.read(stamp)) << c.name;
    // A write through the link would have left the half-scale levels here.
    EXPECT_EQ(test::read_file(outside), peak_file_bytes(stamp, index)) << c.name;
    // The next case needs the name free to make its own entry.
    fs::remove_all(folder);
  }
}
#endif

TEST(BlockIndexTest, LevelsFromAFileMustFitTheSampleCount) {
  const BlockIndex index = levels_of(5000);
  EXPECT_TRUE(BlockIndex::from_levels(5000, index.levels()));
  EXPECT_TRUE(BlockIndex::from_levels(4900, index.levels())); // 20 blocks of 256 as well
  // 5200 samples need 21 blocks, as 20 hold at most 5120. Any count from 4865 to 5120 would fit
  // these levels.
  EXPECT_FALSE(BlockIndex::from_levels(5200, index.levels()));
  EXPECT_FALSE(BlockIndex::from_levels(0, index.levels()));
}

// Drawn from the index alone, a stretch takes in the whole blocks it meets.
TEST(BlockIndexTest, CoveringExtremesWidenAStretchToBlockEdges) {
  std::vector<float> samples(3 * BlockIndex::kSmallBlock, 0.0f);
  samples[10] = -0.75f;  // block 0
  samples[300] = 0.5f;   // block 1
  samples[700] = -0.25f; // block 2
  const BlockIndex index(samples);
  // The end is exclusive: samples 255 and 256 are the last of block 0 and the first of block 1, so
  // both blocks count in full, though neither sample is itself an extreme.
  EXPECT_EQ(index.covering_min_max(255, 257), (std::pair{-0.75f, 0.5f}));
  // One silent sample brings in all of block 2, with its -0.25 at sample 700; the maximum is the
  // block's zeros.
  EXPECT_EQ(index.covering_min_max(512, 513), (std::pair{-0.25f, 0.0f}));
  // The end is cut to the 768 samples there are.
  EXPECT_EQ(index.covering_min_max(600, 10000), (std::pair{-0.25f, 0.0f}));
  // An empty stretch gives zeros, even where it stands on the -0.25 itself.
  EXPECT_EQ(index.covering_min_max(700, 700), (std::pair{0.0f, 0.0f}));
}

} // namespace
} // namespace silences
