#include "app/window/emoji_font.h"
#include "app_test_support.h"

#include <QFontDatabase>
#include <QRawFont>
#include <gtest/gtest.h>

namespace silences {
namespace {

TEST(Pictograms, EmojiWithAColourFontElseShapesOfTextFonts) {
  const struct {
    Pictogram which;
    bool colour;
    QString text;
  } cases[] = {
      {Pictogram::Play, true, "▶"},    {Pictogram::Play, false, "▶"},
      {Pictogram::Pause, true, "⏸"}, {Pictogram::Pause, false, "❚❚"},
      {Pictogram::Stop, true, "⏹"},  {Pictogram::Stop, false, "■"},
      {Pictogram::Folder, true, "📂"},  {Pictogram::Folder, false, ""},
      {Pictogram::Muted, true, "🔇"},   {Pictogram::Muted, false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pictogram_text(c.which, c.colour), c.text) << c.text.toStdString();
  }
}

TEST(Pictograms, LabelKeepsItsTextWithOrWithoutAPictogram) {
  test::qt_app();
  const QString label = with_pictogram(Pictogram::Folder, QStringLiteral("Ouvrir générés"));
  EXPECT_EQ(label, colour_emoji_installed() ? "📂 Ouvrir générés" : "Ouvrir générés");
}

TEST(Pictograms, StandInsAreDrawnByAnInstalledTextFont) {
  test::qt_app();
  if (QFontDatabase::families().isEmpty()) {
    GTEST_SKIP() << "this platform plugin lists no fonts (offscreen on Windows)";
  }
  for (const Pictogram which : {Pictogram::Play, Pictogram::Pause, Pictogram::Stop}) {
    const QString text = pictogram_text(which, false);
    bool drawn = false;
    for (const QString& family : QFontDatabase::families()) {
      const QRawFont font = QRawFont::fromFont(QFont(family));
      if (!family.contains(QStringLiteral("Emoji")) && font.supportsCharacter(text.at(0))) {
        drawn = true;
        break;
      }
    }
    EXPECT_TRUE(drawn) << text.toStdString();
  }
}

} // namespace
} // namespace silences
