#include "app/gui.h"
#include "app/workfolder/act_discovery.h"
#include "app/workfolder/folder_memory.h"
#include "app/workfolder/work_folder.h"
#include "app_test_support.h"
#include "modal_answer.h"
#include "ranges/files/path_text.h"

#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

namespace silences {
namespace {

namespace fs = std::filesystem;

// The settings of the test go to a folder of their own, never to the user's.
class SettingsInTempDir {
public:
  SettingsInTempDir() {
    test::qt_app();
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdU16String(settings_.path().u16string()));
  }

private:
  test::TempDir settings_;
};

// A program folder "programme" inside a recordings folder, as "Extraire tout" makes it.
class WorkFolderTest : public testing::Test {
protected:
  fs::path recordings() const { return tmp_.path() / path_of_utf8("enregistrés"); }
  fs::path program() const { return recordings() / "editeur-silences-windows"; }
  fs::path elsewhere() const { return tmp_.path() / "ailleurs"; }
  void SetUp() override {
    fs::create_directories(program());
    fs::create_directories(elsewhere());
  }

  SettingsInTempDir settings_;
  test::TempDir tmp_;
};

TEST_F(WorkFolderTest, ArgumentProgramFolderParentAndRememberedFolderInTurn) {
  test::write_file(elsewhere() / "acte1.mp3", "x");
  test::write_file(elsewhere() / "notes.txt", "x");
  const fs::path missing = tmp_.path() / "disparu";
  struct Case {
    const char* name;
    std::vector<fs::path> acts; // act files made before the search
    std::optional<fs::path> argument;
    std::optional<fs::path> remembered;
    fs::path expected;
    std::vector<std::string> notes;
  };
  const std::string parent_note =
      "Aucun acte dans le dossier du programme : dossier parent utilisé, " +
      shown_folder(recordings());
  const std::vector<Case> cases = {
      {"a folder as argument",
       {program() / "acte1.mp3"},
       elsewhere(),
       std::nullopt,
       elsewhere(),
       {}},
      {"a recording dropped onto the icon",
       {},
       elsewhere() / "acte1.mp3",
       std::nullopt,
       elsewhere(),
       {}},
      {"the program's folder first",
       {program() / "acte1.mp4", recordings() / "acte2.mp3"},
       std::nullopt,
       elsewhere(),
       program(),
       {}},
      {"the parent of an empty program folder",
       {recordings() / "acte1.mp3"},
       std::nullopt,
       elsewhere(),
       recordings(),
       {parent_note}},
      {"the remembered folder",
       {},
       std::nullopt,
       elsewhere(),
       elsewhere(),
       {"Dossier choisi précédemment : " + shown_folder(elsewhere())}},
      {"a remembered folder that has gone",
       {},
       std::nullopt,
       missing,
       program(),
       {"❌ Dossier choisi précédemment introuvable : " + shown_folder(missing)}},
      {"nothing anywhere", {}, std::nullopt, std::nullopt, program(), {}},
      {"an argument that names nothing",
       {recordings() / "acte1.mp3"},
       missing,
       std::nullopt,
       recordings(),
       {"Dossier introuvable : " + shown_folder(missing), parent_note}},
  };
  for (const Case& c : cases) {
    for (const fs::path& act : c.acts) {
      test::write_file(act, "x");
    }
    const WorkFolder found = find_work_folder(c.argument, program(), c.remembered);
    EXPECT_EQ(found.folder, c.expected) << c.name;
    std::vector<std::string> notes;
    for (const LogLine& line : found.notes) {
      notes.push_back(line.text);
      const bool error = line.text.starts_with("Dossier introuvable") || line.text.starts_with("❌");
      EXPECT_EQ(line.tone, error ? LogTone::Error : LogTone::Plain) << c.name;
    }
    EXPECT_EQ(notes, c.notes) << c.name;
    for (const fs::path& act : c.acts) {
      fs::remove(act);
    }
  }
}

TEST(WindowsPathForm, TellsSharesAndVerbatimPathsFromTheOthers) {
  struct Case {
    std::u16string text;
    WindowsPathForm form;
  };
  const std::vector<Case> cases = {
      {u"\\\\serveur\\partage\\Spectacle", WindowsPathForm::Share},
      {u"//serveur/partage/Spectacle", WindowsPathForm::Share},
      {u"\\\\?\\C:\\Spectacle", WindowsPathForm::Verbatim},
      {u"\\\\?\\UNC\\serveur\\partage", WindowsPathForm::Verbatim},
      {u"\\\\.\\C:\\Spectacle", WindowsPathForm::Verbatim},
      {u"Z:\\serveur\\partage", WindowsPathForm::Drive},
      {u"c:Spectacle", WindowsPathForm::Drive},
      {u"\\Spectacle", WindowsPathForm::Rooted},
      {u"Spectacle\\acte1.mp3", WindowsPathForm::Relative},
      {u"", WindowsPathForm::Relative},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windows_path_form(c.text), c.form) << utf8_of(std::filesystem::path(c.text));
  }
}

// A relative argument is taken from the current folder; on Windows a share or a verbatim path
// stays exactly as given, where std::filesystem::absolute would put the current drive before it.
TEST(AbsoluteFolder, RelativeFromTheCurrentFolderSharesAsGiven) {
  EXPECT_EQ(absolute_folder("Spectacle"), fs::current_path() / "Spectacle");
  EXPECT_EQ(absolute_folder(fs::current_path()), fs::current_path());
#ifdef _WIN32
  for (const fs::path& share :
       {fs::path(L"\\\\serveur\\partage\\Spectacle"),
        fs::path(L"\\\\?\\UNC\\serveur\\partage\\Spectacle"), fs::path(L"\\\\?\\C:\\Spectacle")}) {
    EXPECT_EQ(absolute_folder(share).native(), share.native());
    EXPECT_EQ(shown_folder(share), utf8_of(share));
  }
#endif
}

#ifdef _WIN32
// A verbatim path, which Wine maps as Windows does, is the work folder exactly as given, and its
// acts are listed through it.
TEST_F(WorkFolderTest, AVerbatimArgumentIsUsedAsGiven) {
  test::write_file(elsewhere() / "acte1.mp3", "x");
  const fs::path verbatim(L"\\\\?\\" + elsewhere().make_preferred().wstring());
  const WorkFolder found = find_work_folder(absolute_folder(verbatim), program(), std::nullopt);
  EXPECT_EQ(found.folder.native(), verbatim.native());
  EXPECT_TRUE(found.notes.empty());
  EXPECT_EQ(discover_acts(found.folder), std::vector<std::string>{"acte1"});
}
#endif

TEST_F(WorkFolderTest, ChosenFolderIsRememberedForTheNextStart) {
  EXPECT_EQ(remembered_work_folder(), std::nullopt);
  remember_work_folder(elsewhere());
  EXPECT_EQ(remembered_work_folder(), elsewhere());
  EXPECT_EQ(find_work_folder(std::nullopt, program(), remembered_work_folder()).folder,
            elsewhere());
}

// The window over an empty program folder offers the folder dialog; the folder chosen there
// becomes the work folder at once and is remembered.
TEST_F(WorkFolderTest, FolderChosenInTheDialogIsLoadedAtOnce) {
  test::write_file(elsewhere() / "acte3.mp3", "x");
  AppServices services;
  services.output = std::make_shared<test::FakeOutput>();
  services.start_lines = {{"première ligne"}};
  App app(program(), nullptr, services);
  app.show();
  auto* combo = app.findChild<QComboBox*>(QStringLiteral("acte_combo"));
  auto* choose = app.findChild<QPushButton*>(QStringLiteral("btn_choose_folder"));
  ASSERT_NE(choose, nullptr);
  EXPECT_TRUE(choose->isVisible());
  EXPECT_EQ(choose->text(), "Choisir un dossier…");
  EXPECT_FALSE(combo->isEnabled());

  QString started_in;
  test::answer_modal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    started_in = dialog->directory().absolutePath();
    dialog->setDirectory(QString::fromStdU16String(elsewhere().u16string()));
    static_cast<QDialog*>(dialog)->accept();
  });
  choose->click();
  EXPECT_EQ(fs::path(started_in.toStdU16String()), program());
  EXPECT_EQ(app.WORK_DIR, elsewhere());
  EXPECT_EQ(remembered_work_folder(), elsewhere());
  EXPECT_FALSE(choose->isVisible());
  EXPECT_TRUE(combo->isEnabled());
  ASSERT_EQ(combo->count(), 1);
  EXPECT_EQ(app.acte_var(), "acte3");
  ASSERT_TRUE(test::wait_for_ranges(app));
  EXPECT_TRUE(app.btn_save->isEnabled());
  ASSERT_TRUE(test::wait_until([&] {
    return test::console_lines(app).contains("Chargement de la forme d'onde (acte3.mp3)…");
  }));
  const QStringList lines = test::console_lines(app);
  EXPECT_EQ(lines.value(0), "première ligne");
  EXPECT_EQ(lines.value(1), "Aucun fichier acte*.mp4 ou acte*.mp3 trouvé dans :");
  EXPECT_TRUE(
      lines.contains(QString::fromStdString("Dossier de travail : " + shown_folder(elsewhere()))));
}

TEST_F(WorkFolderTest, CancelledDialogKeepsTheFolder) {
  AppServices services;
  services.output = std::make_shared<test::FakeOutput>();
  App app(program(), nullptr, services);
  app.show();
  test::answer_modal([](QWidget* modal) { modal->close(); });
  app.btn_choose_folder->click();
  EXPECT_EQ(app.WORK_DIR, program());
  EXPECT_EQ(remembered_work_folder(), std::nullopt);
  EXPECT_TRUE(app.btn_choose_folder->isVisible());
}

} // namespace
} // namespace silences
