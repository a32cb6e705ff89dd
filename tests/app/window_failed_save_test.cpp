// A save that fails on a full disk loses nothing: the ranges file stays what it was, the list
// stays changed, and "Générer tous les actes" then renders from that file or keeps the copy.
#include "app/gui.h"
#include "app_test_support.h"
#include "media/ffmpeg_tool.h"
#include "modal_answer.h"
#include "ranges/ranges_file.h"
#include "window_test.h"

#include <QPushButton>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>

namespace silences {
namespace {

namespace fs = std::filesystem;

// A disk that takes no file larger than `bytes` while it lives: the system refuses the writes
// beyond (SIGXFSZ ignored, the write fails with "File too large"), for root too.
class FullDisk {
public:
  explicit FullDisk(std::uintmax_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, before_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signal_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

private:
  rlimit before_{};
  void (*signal_)(int) = nullptr;
};

const std::string kUnreadable = R"([["0:00:100", "0:00:200"], oops)";
const std::string kOthers = ranges_json_text({{"0:00:300", "0:00:400"}});

class WindowFailedSave : public test::WindowTest {
protected:
  void open(const std::string& ranges_bytes) {
    test::make_lavfi_recording(dir_.path() / "acte1.mp3", "sine=frequency=440:duration=1");
    dir_.write("json/acte1.json", ranges_bytes);
    dir_.write("generated/acte1.mp3", "good copy");
    open_and_load();
    ASSERT_TRUE(test::wait_for_ranges(*app_));
    test::add_range(*app_, 0.5, 0.6);
  }

  fs::path file() const { return dir_.path() / "json" / "acte1.json"; }

  // Nothing was lost or left behind: the file holds `bytes`, nothing stands beside it, and
  // the list is still marked as changed.
  void expect_nothing_lost(const std::string& bytes) {
    EXPECT_EQ(test::read_file(file()), bytes);
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(dir_.path() / "json")) {
      entries.push_back(entry.path());
    }
    EXPECT_EQ(entries, std::vector<fs::path>{file()});
    EXPECT_TRUE(app_->isWindowModified());
  }

  // "Générer tous les actes", the unsaved lines discarded; waits for its summary.
  void generate_every_act_discarding() {
    test::answer_modal(
        [](QWidget* modal) { modal->findChild<QPushButton*>("btn_unsaved_discard")->click(); });
    const int lines = static_cast<int>(test::console_lines(*app_).size());
    app_->btn_generate_all->click();
    ASSERT_TRUE(test::wait_until([&] {
      const QStringList log = test::console_lines(*app_).mid(lines);
      return !log.isEmpty() &&
             (log.back().contains("fichier(s) généré(s)") || log.back().contains("échec(s)"));
    }));
  }
};

TEST_F(WindowFailedSave, UnreadableFileStaysAndItsCopyIsNotReplaced) {
  open(kUnreadable);
  {
    const FullDisk disk(kUnreadable.size()); // room for the copy kept aside, not the new file
    const auto box = test::close_next_box();
    app_->btn_save->click();
    test::drain_events();
    EXPECT_EQ(box->title, "Erreur");
  }
  expect_nothing_lost(kUnreadable);

  generate_every_act_discarding();
  EXPECT_TRUE(test::console_lines(*app_).back().startsWith("❌ 1 échec(s) sur 1"));
  EXPECT_EQ(test::read_file(dir_.path() / "generated" / "acte1.mp3"), "good copy");
}

TEST_F(WindowFailedSave, OverwrittenOtherEditStaysAndTheCopyFollowsIt) {
  open(ranges_json_text({{"0:00:100", "0:00:200"}}));
  test::write_file(file(), kOthers); // another program's edit
  {
    const FullDisk disk(kOthers.size());
    auto box = std::make_shared<std::shared_ptr<test::BoxSeen>>();
    test::answer_modal([box](QWidget* modal) {
      *box = test::close_next_box(); // the error box that follows
      modal->findChild<QPushButton*>("btn_disk_overwrite")->click();
    });
    app_->btn_save->click();
    test::drain_events();
    ASSERT_NE(*box, nullptr);
    EXPECT_EQ((*box)->title, "Erreur");
  }
  expect_nothing_lost(kOthers);

  generate_every_act_discarding();
  EXPECT_EQ(test::console_lines(*app_).back(), "✅ 1 fichier(s) généré(s)");
  const SampleBuffer copy = _load_audio_data(dir_.path() / "generated" / "acte1.mp3");
  EXPECT_LT(test::rms(copy, 0.32, 0.38), 1e-3); // muted where the other program's range is
  EXPECT_GT(test::rms(copy, 0.6, 0.9), 0.05);
}

} // namespace
} // namespace silences

#endif
