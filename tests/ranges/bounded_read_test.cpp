#include "ranges/files/bounded_read.h"
#include "ranges/ranges_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace silences {
namespace {

// The message of the error that reading throws, or "no error".
std::string read_error(const std::filesystem::path& file, std::size_t max_bytes) {
  try {
    read_regular_file(file, max_bytes);
    return "no error";
  } catch (const std::runtime_error& error) {
    return error.what();
  }
}

TEST(ReadRegularFile, ReadsUpToTheLimitAndRefusesOneByteMore) {
  test::TempDir folder;
  const auto file = folder.path() / "f";
  test::write_file(file, std::string(10, 'x'));
  EXPECT_EQ(read_regular_file(file, 10), std::string(10, 'x'));
  EXPECT_EQ(read_regular_file(file, 1 << 20), std::string(10, 'x'));
  test::write_file(file, "");
  EXPECT_EQ(read_regular_file(file, 10), "");
  test::write_file(file, std::string((1 << 20) + 1, 'x'));
  EXPECT_EQ(read_error(file, 1 << 20), "le fichier est trop gros (plus de 1 Mio)");
}

TEST(ReadRegularFile, RefusesFoldersAndMissingFilesWithTheirReason) {
  test::TempDir folder;
  EXPECT_EQ(read_error(folder.path(), 10), "le chemin désigne un dossier, pas un fichier");
  EXPECT_EQ(read_error(folder.path() / "absent", 10).rfind("impossible d'ouvrir le fichier : ", 0),
            0u);
}

// The hostile files that once kept the window from opening: each is refused at once with a
// message, by the line reader and by the generation's pair reader alike.
class HostileRangesFile : public testing::Test {
protected:
  void expect_refused(const std::string& message) {
    const RangesRead read = read_ranges_file(file_);
    EXPECT_TRUE(read.lines.empty());
    EXPECT_EQ(read.error, message);
    try {
      read_ranges_pairs(file_);
      ADD_FAILURE() << "the pair reader read it";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), message);
    }
  }

  test::TempDir folder_;
  std::filesystem::path file_ = folder_.path() / "acte1.json";
};

TEST_F(HostileRangesFile, OversizedFileIsNotRead) {
  // A sparse file: 64 MiB and one byte that take no room on the disk.
  test::write_file(file_, "[");
  std::filesystem::resize_file(file_, (std::uintmax_t{64} << 20) + 1);
  expect_refused("le fichier est trop gros (plus de 64 Mio)");
}

TEST_F(HostileRangesFile, DeepNestingStopsTheParser) {
  test::write_file(file_, std::string(1 << 20, '['));
  expect_refused("le fichier imbrique plus de 64 niveaux de tableaux ou d'objets");
}

#ifndef _WIN32

TEST_F(HostileRangesFile, NamedPipeIsNotOpenedForAWriter) {
  ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
  expect_refused("le chemin ne désigne pas un fichier ordinaire");
}

TEST_F(HostileRangesFile, LinkToAnEndlessDeviceIsNotRead) {
  std::filesystem::create_symlink("/dev/zero", file_);
  expect_refused("le chemin ne désigne pas un fichier ordinaire");
}

#endif

} // namespace
} // namespace silences
