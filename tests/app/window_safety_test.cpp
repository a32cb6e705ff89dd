#include "app/gui.h"
#include "app_probe.h"
#include "app_test_support.h"
#include "ranges/ranges_file.h"
#include "window_test.h"

#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <cerrno>
#include <gtest/gtest.h>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace silences {
namespace {

// A window over a work folder with one act, acte1, whose recording lasts one second.
class WindowSafety : public test::WindowTest {
protected:
  void SetUp() override {
    test::make_lavfi_recording(dir_.path() / "acte1.mp3", "sine=frequency=440:duration=1");
  }

  // Chooses the act again and waits for its audio.
  void reload() {
    emit app_->acte_combo->activated(app_->acte_combo->currentIndex());
    ASSERT_TRUE(test::wait_until([&] { return !AppProbe::loading(*app_); }));
    test::drain_events();
  }

  // One range to mute, for the jobs that render a copy.
  void add_a_range() { set_lines(lines() << "0:00:100  ->  0:00:200"); }

  std::filesystem::path json_ = dir_.path() / "json";
  std::filesystem::path file_ = json_ / "acte1.json";
};

const std::string kStoppedEarly =
    R"([["0:00:100", "0:00:200"], ["0:00:300"], ["0:00:400", "0:00:500"]])";

TEST_F(WindowSafety, SaveKeepsAFileThatStoppedEarlyOnce) {
  dir_.write("json/acte1.json", kStoppedEarly);
  open_and_load();
  ASSERT_EQ(test::list_lines(*app_).size(), 1);
  new_log();
  app_->btn_save->click();
  EXPECT_EQ(new_log(), QStringList({"Ancien fichier conservé : ./json/acte1.json.illisible",
                                    "✅ Pauses sauvegardées : ./json/acte1.json"}));
  EXPECT_EQ(test::read_file(json_ / "acte1.json.illisible"), kStoppedEarly);
  EXPECT_EQ(test::read_file(file_), ranges_json_text({{"0:00:100", "0:00:200"}}));
  // What the list was read from is now the saved file: the next save replaces it.
  app_->btn_save->click();
  EXPECT_EQ(new_log(), QStringList({"✅ Pauses sauvegardées : ./json/acte1.json"}));
  EXPECT_FALSE(std::filesystem::exists(json_ / "acte1.json.illisible.2"));
}

TEST_F(WindowSafety, AFileReadWholeAtTheLatestLoadIsReplaced) {
  dir_.write("json/acte1.json", kStoppedEarly);
  open_and_load();
  dir_.write("json/acte1.json", R"([["0:00:100", "0:00:200"]])");
  reload();
  new_log();
  app_->btn_save->click();
  EXPECT_EQ(new_log(), QStringList({"✅ Pauses sauvegardées : ./json/acte1.json"}));
  EXPECT_FALSE(std::filesystem::exists(json_ / "acte1.json.illisible"));
}

TEST_F(WindowSafety, AFileGoneBeforeTheSaveLeavesNothingToKeepLater) {
  dir_.write("json/acte1.json", kStoppedEarly);
  open_and_load();
  std::filesystem::remove(file_);
  new_log();
  app_->btn_save->click();
  app_->btn_save->click();
  EXPECT_EQ(new_log(), QStringList({"✅ Pauses sauvegardées : ./json/acte1.json",
                                    "✅ Pauses sauvegardées : ./json/acte1.json"}));
  EXPECT_FALSE(std::filesystem::exists(json_ / "acte1.json.illisible"));
}

#ifndef _WIN32

// A ranges file that cannot be read at all neither holds up the window nor is lost at a press
// of "Générer le fichier", which saves before it renders.
struct UnreadableCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
  const char* error;
};

void PrintTo(const UnreadableCase& unreadable, std::ostream* out) {
  *out << unreadable.name;
}

class UnreadableRangesFile : public WindowSafety,
                             public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableRangesFile, IsKeptBeforeAGeneration) {
  if (std::string(GetParam().name) == "no_read_permission" && geteuid() == 0) {
    GTEST_SKIP() << "permission bits do not stop root; the named pipe covers this";
  }
  std::filesystem::create_directory(json_);
  GetParam().make(file_);
  open_and_load();
  EXPECT_EQ(new_log().value(0), QString("Erreur lecture JSON : ") + GetParam().error);
  add_a_range();
  new_log();
  app_->btn_generate->click();
  ASSERT_TRUE(test::wait_until([&] { return log_has("✅ Fichier généré") || log_has("❌"); }));
  const QStringList log = new_log();
  ASSERT_GE(log.size(), 3);
  EXPECT_EQ(log.mid(0, 3), QStringList({"Ancien fichier conservé : ./json/acte1.json.illisible",
                                        "✅ Pauses sauvegardées : ./json/acte1.json",
                                        "$ Traitement de acte1 ..."}));
  EXPECT_TRUE(log.back().startsWith("✅ Fichier généré")) << log.join("\n").toStdString();
  const auto kept = json_ / "acte1.json.illisible";
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(kept)));
  EXPECT_EQ(test::read_file(file_), ranges_json_text({{"0:00:100", "0:00:200"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableRangesFile,
    testing::Values(UnreadableCase{"named_pipe",
                                   [](const std::filesystem::path& file) {
                                     ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
                                   },
                                   "le chemin ne désigne pas un fichier ordinaire"},
                    UnreadableCase{"link_to_an_endless_device",
                                   [](const std::filesystem::path& file) {
                                     std::filesystem::create_symlink("/dev/zero", file);
                                   },
                                   "le chemin ne désigne pas un fichier ordinaire"},
                    UnreadableCase{"oversized",
                                   [](const std::filesystem::path& file) {
                                     test::write_file(file, "[");
                                     std::filesystem::resize_file(file,
                                                                  (std::uintmax_t{64} << 20) + 1);
                                   },
                                   "le fichier est trop gros (plus de 64 Mio)"},
                    UnreadableCase{"no_read_permission",
                                   [](const std::filesystem::path& file) {
                                     test::write_file(file, R"([["0:00:100", "0:00:200"]])");
                                     std::filesystem::permissions(
                                         file, std::filesystem::perms::owner_write);
                                   },
                                   "impossible d'ouvrir le fichier : accès refusé"}),
    [](const auto& info) { return info.param.name; });

TEST_F(WindowSafety, IconThatIsANamedPipeDoesNotHoldUpTheWindow) {
  ASSERT_EQ(mkfifo((dir_.path() / "pellorin.ico").c_str(), 0600), 0);
  open_and_load();
  EXPECT_TRUE(app_->windowIcon().availableSizes().isEmpty());
}

#endif

// The loader's and the job's threads are refused, then allowed again.
TEST_F(WindowSafety, RefusedThreadsAreReportedAndTheWindowGoesOn) {
  auto refuse = std::make_shared<bool>(true);
  services_.start_thread = [refuse](std::function<void()> work) {
    if (*refuse) {
      throw std::system_error(EAGAIN, std::generic_category());
    }
    std::thread(std::move(work)).detach();
  };
  open_and_load();
  const QString refused = QString::fromStdString("❌ Impossible de démarrer une tâche de fond : " +
                                                 std::generic_category().message(EAGAIN));
  EXPECT_EQ(new_log(), QStringList{refused});
  EXPECT_EQ(test::console_format(*app_, 0).foreground().color(), QColor("#f48771"));
  app_->btn_generate->click();
  EXPECT_EQ(new_log(), QStringList({"✅ Pauses sauvegardées : ./json/acte1.json",
                                    "$ Traitement de acte1 ...", refused}));

  *refuse = false;
  reload();
  ASSERT_NE(app_->_audio_data, nullptr);
  add_a_range();
  app_->btn_generate->click();
  ASSERT_TRUE(test::wait_until([&] { return log_has("✅ Fichier généré") || log_has("❌ E"); }))
      << new_log().join("\n").toStdString();
  EXPECT_TRUE(log_has("✅ Fichier généré"));
}

} // namespace
} // namespace silences
