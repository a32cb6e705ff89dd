// Two windows on one work folder, each in a process of its own (the second one is
// window_child), the leftovers of interrupted work, and the end of the jobs with the window.
#include "app/gui.h"
#include "app/workfolder/act_lock.h"
#include "app_probe.h"
#include "app_test_support.h"
#include "child_program.h"
#include "fake_program.h"
#include "media/duration_probe.h"
#include "media/ffmpeg_tool.h"
#include "media/pending_output.h"
#include "ranges/files/atomic_file.h"
#include "ranges/files/path_text.h"
#include "ranges/ranges_file.h"
#include "scoped_path.h"
#include "window_test.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <algorithm>
#include <gtest/gtest.h>

namespace silences {
namespace {

namespace fs = std::filesystem;

// The line of an act that another window on this computer holds, with the time of its lock.
bool is_busy_line(const QString& line) {
  static const QRegularExpression busy(
      "^❌ acte1 est en cours de traitement dans une autre fenêtre \\(poste " +
          QRegularExpression::escape(QSysInfo::machineHostName()) + ", depuis \\d\\d:\\d\\d\\)\\.$",
      // Windows writes the computer's name in capitals, which names it all the same.
      QRegularExpression::CaseInsensitiveOption);
  return busy.match(line).hasMatch();
}

bool is_busy_log(const QStringList& log) {
  return log.size() == 1 && is_busy_line(log.front());
}

// A window_child process.
class OtherWindow {
public:
  explicit OtherWindow(const QStringList& args) {
    process_.start(QStringLiteral(SILENCES_WINDOW_CHILD), args);
    process_.waitForStarted(-1);
  }
  ~OtherWindow() {
    process_.closeWriteChannel();
    process_.waitForFinished(-1);
  }
  // The lines it writes until it ends (without the carriage returns of a Windows console).
  QStringList lines() {
    process_.waitForFinished(-1);
    return QString::fromUtf8(process_.readAllStandardOutput())
        .remove('\r')
        .split('\n', Qt::SkipEmptyParts);
  }
  // Its first line, once it is written.
  QString first_line() {
    while (!process_.canReadLine() && process_.waitForReadyRead(-1)) {
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
  }

private:
  QProcess process_;
};

class WindowSharing : public test::WindowTest {
protected:
  fs::path dir() const { return dir_.path(); }
  fs::path copy() const { return dir() / "generated" / "acte1.mp3"; }
  fs::path ranges() const { return dir() / "json" / "acte1.json"; }
};

TEST_F(WindowSharing, AnActHeldByAnotherWindowIsNeitherSavedNorGenerated) {
  test::make_lavfi_recording(dir() / "acte1.mp3", "sine=frequency=440:duration=1");
  dir_.write("json/acte1.json", ranges_json_text({{"0:00:100", "0:00:200"}}));
  dir_.write("generated/acte1.mp3", "earlier copy");
  const std::string ranges_bytes = test::read_file(ranges());
  open_and_load();
  new_log();
  {
    OtherWindow other({"hold", QString::fromStdU16String(dir().u16string()), "acte1"});
    ASSERT_EQ(other.first_line(), "held");
    AppProbe::change_ranges(*app_, {{}, "0:00:300  ->  0:00:400"});
    app_->btn_save->click();
    EXPECT_TRUE(is_busy_log(new_log()));
    app_->btn_generate->click();
    EXPECT_TRUE(is_busy_log(new_log()));
    EXPECT_EQ(test::read_file(ranges()), ranges_bytes);
    EXPECT_EQ(test::read_file(copy()), "earlier copy");
    EXPECT_TRUE(app_->isWindowModified());
  }
  // Once the other window has let go, both work.
  app_->btn_generate->click();
  QStringList log;
  ASSERT_TRUE(test::wait_until([&] {
    log << new_log();
    return std::any_of(log.begin(), log.end(), [](const QString& line) {
      return line.startsWith("✅ Fichier généré") || line.startsWith("❌");
    });
  }));
  EXPECT_EQ(log << new_log(),
            QStringList({"✅ Pauses sauvegardées : ./json/acte1.json", "$ Traitement de acte1 ...",
                         "✅ Fichier généré : ./generated/acte1.mp3"}));
}

// Two windows pressing "Générer le fichier" for one act at once: each job either makes the
// copy or is told, and the copy that stands is never a broken one.
TEST_F(WindowSharing, TwoWindowsGeneratingOneActNeverBreakTheCopy) {
  test::make_lavfi_recording(dir() / "acte1.mp3",
                             "sine=frequency=440:sample_rate=44100:duration=20");
  dir_.write("json/acte1.json", ranges_json_text({{"0:00:100", "0:00:200"}}));
  const QStringList args{"generate", QString::fromStdU16String(dir().u16string())};
  OtherWindow first(args);
  OtherWindow second(args);
  int made = 0;
  for (OtherWindow* window : {&first, &second}) {
    const QStringList lines = window->lines();
    if (lines.contains("✅ Fichier généré : ./generated/acte1.mp3")) {
      ++made;
    } else {
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), is_busy_line))
          << lines.join("\n").toStdString();
    }
  }
  EXPECT_GE(made, 1);
  const DecodedLength fed = read_decoded_length(dir() / "acte1.mp3");
  EXPECT_EQ(read_decoded_length(copy(), fed.rate).frames, fed.frames);
  EXPECT_TRUE(PendingOutput::temporaries_of(copy()).empty());
}

TEST_F(WindowSharing, LeftoversGoAtStartExceptThoseOfAnActHeldElsewhere) {
  dir_.write("acte1.mp3", "");
  dir_.write("acte2.mp3", "");
  // Temporary files of this program's naming, as killed work of other processes leaves them.
  const auto leftovers_of = [](const std::string& act) {
    const std::string json_tag = name_tag(act + ".json");
    const std::string review_tag = name_tag(act + ".revue.json");
    return std::vector<std::string>{
        "." + act + ".mp3.0000abcd.en-cours",             // a conversion
        "generated/." + act + ".mp3.en-cours",            // a render, earlier naming
        "générés/." + act + ".mp3.00001234.en-cours",     // a render
        "json/.~" + json_tag + ".0000abcd00000001.tmp",   // a save
        "json/.~" + json_tag + ".00c0ffee.tmp",           // a save, earlier naming
        "json/.~" + review_tag + ".0000abcd00000002.tmp", // a save of the rejections
    };
  };
  for (const std::string act : {"acte1", "acte2"}) {
    for (const std::string& name : leftovers_of(act)) {
      dir_.write(name, "partial");
    }
  }
  // Files of other names stay whatever happens.
  const std::vector<std::string> others = {".acte1.mp3.en-cours.txt", "json/notes.tmp",
                                           "generated/.acte3.mp3.en-cours", "json/acte1.json",
                                           "json/acte1.revue.json"};
  for (const std::string& name : others) {
    dir_.write(name, "[]");
  }
  OtherWindow holder({"hold", QString::fromStdU16String(dir().u16string()), "acte2"});
  ASSERT_EQ(holder.first_line(), "held");
  open_over_acts();
  EXPECT_EQ(test::console_lines(*app_).value(0),
            "Fichiers temporaires d'un travail interrompu supprimés : 6");
  for (const std::string& name : leftovers_of("acte1")) {
    EXPECT_FALSE(fs::exists(dir() / path_of_utf8(name))) << name;
  }
  for (const std::string& name : leftovers_of("acte2")) {
    EXPECT_TRUE(fs::exists(dir() / path_of_utf8(name))) << name;
  }
  for (const std::string& name : others) {
    EXPECT_TRUE(fs::exists(dir() / path_of_utf8(name))) << name;
  }
  // Nothing left to remove: no line.
  open_over_acts();
  EXPECT_FALSE(test::console_lines(*app_).value(0).startsWith("Fichiers temporaires"));
}

#ifndef _WIN32 // a stand-in's process id is tested with kill(2)
// Closing the window while its job converts or encodes: the job's ffmpeg processes end with it.
TEST_F(WindowSharing, ClosingTheWindowEndsTheJobsFfmpegAtOnce) {
  const struct {
    const char* name;
    const char* recording;
  } cases[] = {{"conversion", "acte1.mp4"}, {"encoding", "acte1.mp3"}};
  for (const auto& c : cases) {
    test::TempDir work;
    test::TempDir tools;
    test::make_lavfi_recording(work.path() / c.recording, "sine=frequency=440:duration=2");
    const fs::path pid_file = tools.path() / "pid.txt";
    test::write_fake_program(tools.path(), "ffmpeg",
                             "case *-q:a 0*\npid " + utf8_of(pid_file) +
                                 "\nsleep 60\n"
                                 "case *-f wav -i -*\npid " +
                                 utf8_of(pid_file) + "\nsleep 60\ncase *\nrun " +
                                 utf8_of(_find_ffmpeg()));
    test::ScopedPath path(tools.path(), test::ScopedPath::Mode::First);
    auto app = std::make_unique<App>(work.path(), nullptr, services_);
    ASSERT_TRUE(test::wait_for_ranges(*app));
    app->btn_generate->click();
    ASSERT_TRUE(test::wait_until([&] { return fs::exists(pid_file); })) << c.name;
    const long pid = std::stol(test::read_file(pid_file));
    ASSERT_TRUE(test::process_running(pid)) << c.name;
    app.reset();
    EXPECT_FALSE(test::process_running(pid)) << c.name;
    EXPECT_TRUE(PendingOutput::temporaries_of(work.path() / "acte1.mp3").empty()) << c.name;
    EXPECT_TRUE(PendingOutput::temporaries_of(work.path() / "generated" / "acte1.mp3").empty())
        << c.name;
  }
}
#endif

} // namespace
} // namespace silences
