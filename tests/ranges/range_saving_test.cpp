#include "ranges/range_saving.h"
#include "ranges/ranges_file.h"
#include "temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace silences {
namespace {

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RangeSaving, CreatesTheJsonFolderAndWritesThePairs) {
  test::TempDir dir;
  const SaveResult result =
      save_range_lines(dir.path(), "acte1", {"0:01:000  ->  0:02:000", "0:03:000  ->  0:04:500"});
  ASSERT_FALSE(result.error) << *result.error;
  EXPECT_EQ(result.path, std::filesystem::canonical(dir.path()) / "json" / "acte1.json");
  EXPECT_EQ(read_text(result.path),
            ranges_json_text({{"0:01:000", "0:02:000"}, {"0:03:000", "0:04:500"}}));
}

TEST(RangeSaving, EmptyListIsAnEmptyArray) {
  test::TempDir dir;
  const SaveResult result = save_range_lines(dir.path(), "acte1", {});
  ASSERT_FALSE(result.error);
  EXPECT_EQ(read_text(result.path), "[]");
}

TEST(RangeSaving, PathIsAbsoluteWithLinksResolved) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "real");
  std::error_code linked;
  std::filesystem::create_directory_symlink(dir.path() / "real", dir.path() / "link", linked);
  if (linked) {
    GTEST_SKIP() << "no symbolic links here: " << linked.message();
  }
  const SaveResult result = save_range_lines(dir.path() / "link", "acte1", {});
  ASSERT_FALSE(result.error);
  EXPECT_EQ(result.path, std::filesystem::canonical(dir.path()) / "real" / "json" / "acte1.json");
}

TEST(RangeSaving, FailureGivesThePathAndTheReason) {
  test::TempDir dir;
  dir.write("json", "a file where the folder should be");
  const SaveResult result = save_range_lines(dir.path(), "acte1", {"0:01:000  ->  0:02:000"});
  ASSERT_TRUE(result.error);
  EXPECT_FALSE(result.error->empty());
  EXPECT_TRUE(result.path.is_absolute());
  EXPECT_EQ(result.path.filename(), "acte1.json");
}

TEST(RangeSaving, HandEditedFileSurvivesALoadAndASave) {
  test::TempDir dir;
  dir.write("json/acte1.json",
            R"([[" 0:01:000", "0:02:000 "], ["0:5:0", "0:7:0"], ["0:08:000", "0:09:000->x"]])");
  const RangesRead read = read_ranges_file(dir.path() / "json" / "acte1.json");
  ASSERT_FALSE(read.error) << *read.error;
  const SaveResult result = save_range_lines(dir.path(), "acte1", read.lines);
  ASSERT_FALSE(result.error) << *result.error;
  EXPECT_EQ(read_text(result.path),
            ranges_json_text(
                {{"0:01:000", "0:02:000"}, {"0:5:0", "0:7:0"}, {"0:08:000", "0:09:000->x"}}));
}

// A ranges file whose read stopped at its second element: the save keeps it whole beside the
// new file, under the next free name.
TEST(RangeSaving, KeepAsideKeepsTheUnreadFileBeforeWriting) {
  test::TempDir dir;
  const std::string unread = R"([["0:01:000", "0:02:000"], ["0:03:000"]])";
  dir.write("json/acte1.json", unread);
  dir.write("json/acte1.json.illisible", "kept earlier");
  const std::vector<std::string> lines = read_ranges_file(dir.path() / "json/acte1.json").lines;
  ASSERT_EQ(lines.size(), 1u);

  const SaveResult result = save_range_lines(dir.path(), "acte1", lines, OldRangesFile::KeepAside);
  ASSERT_FALSE(result.error) << *result.error;
  ASSERT_TRUE(result.kept.has_value());
  EXPECT_EQ(result.kept->filename(), "acte1.json.illisible.2");
  EXPECT_EQ(read_text(*result.kept), unread);
  EXPECT_EQ(read_text(dir.path() / "json/acte1.json.illisible"), "kept earlier");
  EXPECT_EQ(read_text(result.path), ranges_json_text({{"0:01:000", "0:02:000"}}));
}

TEST(RangeSaving, KeepAsideWithoutAnOldFileOnlyWrites) {
  test::TempDir dir;
  const SaveResult result = save_range_lines(dir.path(), "acte1", {}, OldRangesFile::KeepAside);
  ASSERT_FALSE(result.error) << *result.error;
  EXPECT_EQ(result.kept, std::nullopt);
  EXPECT_EQ(read_text(result.path), "[]");
}

#ifndef _WIN32

// A folder "json" whose acte1.json is a symbolic link to a named pipe beside it.
class LinkToAPipe : public testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_.path() / "json");
    ASSERT_EQ(mkfifo(pipe_.c_str(), 0600), 0);
    std::filesystem::create_symlink(pipe_, link_);
  }

  test::TempDir dir_;
  std::filesystem::path pipe_ = dir_.path() / "tube";
  std::filesystem::path link_ = dir_.path() / "json" / "acte1.json";
};

// The link itself is kept aside, its target is left as it was, and the new file takes the
// link's place in the folder "json".
TEST_F(LinkToAPipe, KeepAsideWritesAFileInTheLinksPlace) {
  const SaveResult result = save_range_lines(dir_.path(), "acte1", {}, OldRangesFile::KeepAside);
  ASSERT_FALSE(result.error) << *result.error;
  EXPECT_EQ(result.path, std::filesystem::canonical(link_));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(link_)));
  EXPECT_EQ(read_text(link_), "[]");
  ASSERT_TRUE(result.kept.has_value());
  EXPECT_EQ(std::filesystem::read_symlink(*result.kept), pipe_);
  EXPECT_EQ(std::filesystem::status(pipe_).type(), std::filesystem::file_type::fifo);
}

TEST_F(LinkToAPipe, ReplacingItFailsAndLeavesBoth) {
  const SaveResult result = save_range_lines(dir_.path(), "acte1", {"0:01:000  ->  0:02:000"});
  ASSERT_TRUE(result.error.has_value());
  EXPECT_EQ(*result.error,
            "impossible de remplacer l'ancien fichier : ce n'est pas un fichier ordinaire");
  EXPECT_TRUE(std::filesystem::is_symlink(link_));
  EXPECT_EQ(std::filesystem::status(pipe_).type(), std::filesystem::file_type::fifo);
}

#endif

} // namespace
} // namespace silences
