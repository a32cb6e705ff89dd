#include "child_program.h"
#include "folder_names.h"
#include "ranges/files/path_text.h"
#include "ranges/ranges_file.h"
#include "saving_pairs.h"
#include "temp_dir.h"

#include <functional>
#include <gtest/gtest.h>

#ifdef _WIN32
#include "held_file.h"

#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace silences {
namespace {

using test::kNew;
using test::kOld;

// A folder "json" holding an old ranges file.
class ReplaceRangesFile : public testing::Test {
protected:
  void SetUp() override {
    write_ranges_file(file_, kOld);
    old_bytes_ = test::read_file(file_);
  }

  // The write fails with a message, and the folder holds the old file only, byte for byte.
  void expect_failure_keeps_old_file(const std::filesystem::path& target) {
    try {
      write_ranges_file(target, kNew);
      ADD_FAILURE() << "the write did not fail";
    } catch (const std::runtime_error& error) {
      EXPECT_GT(std::string(error.what()).size(), 0u);
    }
    EXPECT_EQ(test::read_file(file_), old_bytes_);
  }

  test::TempDir folder_;
  std::filesystem::path json_ = folder_.path() / "json";
  std::filesystem::path file_ = json_ / "acte1.json";
  std::string old_bytes_;
};

TEST_F(ReplaceRangesFile, ReplacesTheOldFileAndLeavesNoTemporary) {
  write_ranges_file(file_, kNew);
  EXPECT_EQ(test::read_file(file_), ranges_json_text(kNew));
  EXPECT_EQ(test::names_in(json_), std::vector<std::string>{"acte1.json"});
}

TEST_F(ReplaceRangesFile, FolderThatIsAFileGivesTheSystemMessage) {
  const auto blocked = folder_.path() / "blocked";
  test::write_file(blocked, "x");
  try {
    write_ranges_file(blocked / "acte1.json", kNew);
    FAIL() << "the write did not fail";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.rfind("impossible de créer le dossier ", 0), 0u) << message;
    EXPECT_NE(message.find(" : "), std::string::npos) << message;
  }
  EXPECT_EQ(test::read_file(blocked), "x");
}

TEST_F(ReplaceRangesFile, TargetThatIsAFolderStaysAndLeavesNoTemporary) {
  std::filesystem::create_directory(json_ / "acte2.json");
  test::write_file(json_ / "acte2.json" / "inside", "y");
  expect_failure_keeps_old_file(json_ / "acte2.json");
  EXPECT_EQ(test::read_file(json_ / "acte2.json" / "inside"), "y");
  EXPECT_EQ(test::names_in(json_), (std::vector<std::string>{"acte1.json", "acte2.json"}));
}

TEST_F(ReplaceRangesFile, FollowsASymbolicLink) {
  const auto link = folder_.path() / "lien.json";
  std::error_code linked;
  std::filesystem::create_symlink(file_, link, linked);
  if (linked) {
    GTEST_SKIP() << "no symbolic links here: " << linked.message();
  }
  write_ranges_file(link, kNew);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(test::read_file(file_), ranges_json_text(kNew));
}

TEST_F(ReplaceRangesFile, LongestActNameStillFits) {
  // 250 bytes of act name make the longest ranges file name that a file system takes; the
  // temporary file beside it must fit too.
  const auto longest = json_ / (std::string(250, 'a') + ".json");
#ifdef _WIN32
  GTEST_SKIP() << "whole paths are limited to 260 characters here";
#endif
  write_ranges_file(longest, kNew);
  EXPECT_EQ(test::read_file(longest), ranges_json_text(kNew));
  EXPECT_EQ(test::names_in(json_),
            (std::vector<std::string>{longest.filename().string(), "acte1.json"}));
}

TEST_F(ReplaceRangesFile, KeepingAsideTakesTheFirstFreeNumberedName) {
  // An unread file and one another program changed are kept under names of their own kind.
  const std::vector<std::string> unread = {"acte1.json.illisible", "acte1.json.illisible.2",
                                           "acte1.json.illisible.3"};
  const std::vector<std::string> other = {"acte1.json.autre", "acte1.json.autre.2"};
  const auto keep_unread = [](const std::filesystem::path& file) {
    return keep_ranges_file_aside(file, kUnreadAsideSuffix);
  };
  const auto keep_other = [](const std::filesystem::path& file) {
    return keep_ranges_file_aside(file, kOtherAsideSuffix);
  };
  const struct {
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)> keep;
    const std::vector<std::string>& names;
  } kinds[] = {{keep_unread, unread}, {keep_other, other}};
  for (const auto& kind : kinds) {
    for (std::size_t round = 0; round < kind.names.size(); ++round) {
      const std::string bytes = kind.names[round] + " " + std::to_string(round);
      test::write_file(file_, bytes);
      const auto kept = kind.keep(file_);
      ASSERT_TRUE(kept.has_value());
      EXPECT_EQ(*kept, json_ / kind.names[round]);
      EXPECT_EQ(test::read_file(*kept), bytes);
      EXPECT_EQ(test::read_file(file_), bytes); // a copy: the file stays until replaced
    }
  }
  std::vector<std::string> all = {"acte1.json"};
  all.insert(all.end(), other.begin(), other.end());
  all.insert(all.end(), unread.begin(), unread.end());
  EXPECT_EQ(test::names_in(json_), all);
}

TEST_F(ReplaceRangesFile, KeepingAsideWithoutAFileKeepsNothing) {
  EXPECT_EQ(keep_ranges_file_aside(json_ / "acte2.json", kUnreadAsideSuffix), std::nullopt);
  EXPECT_EQ(test::names_in(json_), std::vector<std::string>{"acte1.json"});
}

// POSIX only: permission bits (Windows keeps a read-only flag alone),
// links moved aside, named pipes, and a limit on the size of the files a process writes. On
// Windows the sharing test below makes a save fail instead.
#ifndef _WIN32

TEST_F(ReplaceRangesFile, KeepsThePermissionBitsOfTheOldFile) {
  using std::filesystem::perms;
  for (const perms bits : {perms::owner_read | perms::owner_write | perms::group_read,
                           perms::owner_read | perms::group_read | perms::others_read}) {
    std::filesystem::permissions(file_, bits);
    write_ranges_file(file_, kNew);
    EXPECT_EQ(std::filesystem::status(file_).permissions(), bits);
    EXPECT_EQ(test::read_file(file_), ranges_json_text(kNew));
  }
}

TEST_F(ReplaceRangesFile, KeepingAsideMovesALinkNotItsTarget) {
  const auto target = folder_.path() / "ailleurs.json";
  test::write_file(target, "[[\"x\"]]");
  const auto link = json_ / "acte2.json";
  std::filesystem::create_symlink(target, link);
  const auto kept = keep_ranges_file_aside(link, kUnreadAsideSuffix);
  ASSERT_TRUE(kept.has_value());
  EXPECT_TRUE(std::filesystem::is_symlink(*kept));
  EXPECT_EQ(std::filesystem::read_symlink(*kept), target);
  EXPECT_EQ(test::read_file(target), "[[\"x\"]]");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST_F(ReplaceRangesFile, NamedPipeIsNotReplaced) {
  const auto pipe = json_ / "acte2.json";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  expect_failure_keeps_old_file(pipe);
  EXPECT_EQ(std::filesystem::status(pipe).type(), std::filesystem::file_type::fifo);
  EXPECT_EQ(test::names_in(json_), (std::vector<std::string>{"acte1.json", "acte2.json"}));
}

TEST_F(ReplaceRangesFile, ReadOnlyFolderKeepsTheOldFile) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "permission bits do not stop root; FailedWriteKeepsTheOldFile covers this";
  }
  std::filesystem::permissions(json_, std::filesystem::perms::owner_read |
                                          std::filesystem::perms::owner_exec);
  expect_failure_keeps_old_file(file_);
  std::filesystem::permissions(json_, std::filesystem::perms::owner_all);
  EXPECT_EQ(test::names_in(json_), std::vector<std::string>{"acte1.json"});
}

// Runs `child` in a forked process and gives its exit code.
template <typename Child> int exit_code_of(Child child) {
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      _exit(child());
    } catch (...) {
      _exit(2); // never return into the test runner's copy
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Saves kNew to `file` in a child process that the system kills in the middle of writing:
// a file size limit of 16 bytes with its default signal.
void save_killed_halfway(const std::filesystem::path& file) {
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit limit{16, 16};
    std::signal(SIGXFSZ, SIG_DFL);
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      write_ranges_file(file, kNew);
    } catch (...) {
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not killed";
}

TEST_F(ReplaceRangesFile, NextSaveRemovesTheLeftoversOfAKilledSaveOfTheSameFile) {
  const auto other = json_ / "acte2.json";
  write_ranges_file(other, kOld);
  save_killed_halfway(other);
  save_killed_halfway(file_);
  ASSERT_EQ(test::names_in(json_).size(), 4u) << "the killed saves left no temporary file";
  // A save killed again removed the leftover of the first before leaving its own.
  save_killed_halfway(file_);
  ASSERT_EQ(test::names_in(json_).size(), 4u);
  EXPECT_EQ(test::read_file(file_), old_bytes_);

  write_ranges_file(file_, kNew);
  const auto names = test::names_in(json_);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[1], "acte1.json");
  EXPECT_EQ(names[2], "acte2.json");
  // The other file's leftover stays until that file is saved; its name is short.
  EXPECT_EQ(names[0].size(), 39u) << names[0];
  write_ranges_file(other, kNew);
  EXPECT_EQ(test::names_in(json_), (std::vector<std::string>{"acte1.json", "acte2.json"}));
}

TEST_F(ReplaceRangesFile, FailedWriteKeepsTheOldFile) {
  // A file size limit makes the write itself fail, even for root.
  const int code = exit_code_of([&] {
    const rlimit limit{16, 16};
    std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      return 10;
    }
    try {
      write_ranges_file(file_, kNew);
      return 11;
    } catch (const std::runtime_error& error) {
      if (std::string(error.what()) != "impossible d'écrire le fichier : fichier trop grand") {
        return 12;
      }
    }
    if (test::read_file(file_) != old_bytes_) {
      return 13;
    }
    return test::names_in(json_) == std::vector<std::string>{"acte1.json"} ? 0 : 14;
  });
  EXPECT_EQ(code, 0) << "10 setrlimit, 11 no error, 12 message, 13 old file, 14 temporary left";
}

#endif

TEST_F(ReplaceRangesFile, KilledWriterNeverLeavesAHalfFile) {
  const std::string old_text = ranges_json_text(kOld);
  const std::string new_text = ranges_json_text(kNew);
  for (int round = 0; round < 10; ++round) {
    test::ChildProgram child(SILENCES_SAVING_CHILD, {utf8_of(file_)});
    ASSERT_TRUE(child.started());
    // Read while the child saves, then kill it in the middle of its loop.
    for (int read = 0; read < 20 * (round + 1); ++read) {
      const std::string bytes = test::read_file(file_);
      ASSERT_TRUE(bytes == old_text || bytes == new_text) << bytes;
    }
    ASSERT_TRUE(child.kill_now());
    const RangesRead read = read_ranges_file(file_);
    EXPECT_EQ(read.error, std::nullopt);
    EXPECT_FALSE(read.lines.empty());
    write_ranges_file(file_, kOld);
    EXPECT_EQ(test::names_in(json_), std::vector<std::string>{"acte1.json"});
  }
}

#ifdef _WIN32

// Another program holds the ranges file open, as a virus scanner or a sync client does: a
// program that shares deletion lets the file be replaced, one that does not keeps it as it was,
// and the user is told why in French.
TEST_F(ReplaceRangesFile, FileHeldByAnotherProgramInEachSharingMode) {
  const std::string held_open =
      "impossible de remplacer l'ancien fichier : le fichier est ouvert dans un autre programme";
  const struct {
    const char* name;
    unsigned long sharing;
    bool replaced;
  } cases[] = {
      {"no sharing", 0, false},
      {"read", FILE_SHARE_READ, false},
      {"read and write", FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {"delete", FILE_SHARE_DELETE, true},
      {"read and delete", FILE_SHARE_READ | FILE_SHARE_DELETE, true},
      {"read, write and delete", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
  };
  for (const auto& c : cases) {
    write_ranges_file(file_, kOld);
    {
      const test::HeldFile held(file_, c.sharing);
      ASSERT_TRUE(held.held()) << c.name;
      try {
        write_ranges_file(file_, kNew);
        EXPECT_TRUE(c.replaced) << c.name << ": the write did not fail";
      } catch (const std::runtime_error& error) {
        EXPECT_FALSE(c.replaced) << c.name << ": " << error.what();
        EXPECT_EQ(error.what(), held_open) << c.name;
      }
    }
    EXPECT_EQ(test::read_file(file_), c.replaced ? ranges_json_text(kNew) : old_bytes_) << c.name;
    EXPECT_EQ(test::names_in(json_), std::vector<std::string>{"acte1.json"}) << c.name;
  }
}

#endif

} // namespace
} // namespace silences
