#include "app/gui.h"
#include "app_test_support.h"
#include "media/ffmpeg_tool.h"
#include "window_test.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace silences {
namespace {

// A hall's hiss with a loud tone from 1 s to 2 s, 44.1 kHz stereo.
void make_hall(const std::filesystem::path& mp3, double seconds) {
  const std::string voice = "0.01*(random(0)-0.5)+between(t\\,1\\,2)*0.3*sin(2*PI*440*t)";
  test::make_lavfi_recording(mp3, "aevalsrc=exprs=" + voice + "|" + voice +
                                      ":sample_rate=44100:duration=" + std::to_string(seconds));
}

class WindowFill : public test::WindowTest {
protected:
  void SetUp() override { keep_settings_apart(); }

  // acte1, a hall of `seconds`, and acte2, one with too little room tone, each with the range
  // from 1 s to 2 s; the window opened once acte1's audio has arrived.
  void open_over_halls(double seconds) {
    make_hall(dir_.path() / "acte1.mp3", seconds);
    make_hall(dir_.path() / "acte2.mp3", 2.5);
    dir_.write("json/acte1.json", R"([["0:01:000", "0:02:000"]])");
    dir_.write("json/acte2.json", R"([["0:01:000", "0:02:000"]])");
    open_and_load();
  }

  // Waits for the console's line that matches.
  bool logged(const QString& pattern) {
    return test::wait_until(
        [&] { return !test::console_lines(*app_).filter(QRegularExpression(pattern)).isEmpty(); },
        120000);
  }

  double range_level(const std::string& act) const {
    return test::rms(_load_audio_data(dir_.path() / "generated" / (act + ".mp3")), 1.1, 1.9);
  }

  // The samples that the output would play from the act's buffer, with what it was told last.
  std::vector<float> played() const {
    std::vector<float> samples(app_->_audio_data->samples().begin(),
                               app_->_audio_data->samples().end());
    if (const auto& fill = output_->filled.back()) {
      fill->apply(samples, 0);
    } else if (const auto& gain = output_->muted.back()) {
      gain->apply(samples, 1, 0);
    }
    return samples;
  }
};

TEST_F(WindowFill, TheChosenFillReachesEveryCopyAndIsRemembered) {
  open_over_halls(6.0);
  ASSERT_EQ(app_->combo_fill->count(), 2);
  EXPECT_EQ(app_->combo_fill->itemText(0), "Silence");
  EXPECT_EQ(app_->combo_fill->itemText(1), "Ambiance de la salle");
  EXPECT_EQ(app_->combo_fill->currentIndex(), 0);

  app_->btn_generate->click();
  ASSERT_TRUE(logged("^✅ Fichier généré : ./generated/acte1.mp3$"));
  EXPECT_LT(range_level("acte1"), 1e-4) << "silence by default";

  app_->combo_fill->setCurrentIndex(1);
  app_->btn_generate_all->click();
  ASSERT_TRUE(logged("fichier\\(s\\) généré\\(s\\)$"));
  // The hiss's level (-57 dBFS) in place of the tone, not silence.
  EXPECT_NEAR(range_level("acte1"), 0.01 / std::sqrt(12.0), 0.0007);
  EXPECT_TRUE(logged("^Moins de 2 s d'ambiance de la salle dans acte2.mp3 : les passages y sont "
                     "mis en silence.$"));
  EXPECT_LT(range_level("acte2"), 1e-4);

  app_.reset();
  open_and_load();
  EXPECT_EQ(app_->combo_fill->currentText(), "Ambiance de la salle");
}

TEST_F(WindowFill, ThePreviewPlaysTheChosenFillAndChangesWithIt) {
  open_over_halls(8.0);
  const std::vector<FrameSpan> range{{SR, 2 * SR}};
  app_->combo_fill->setCurrentIndex(1);
  app_->btn_preview->click();
  // The room tone is learned after the samples have arrived: until then, silence.
  ASSERT_TRUE(test::wait_until([&] { return !output_->filled.empty() && output_->filled.back(); }));
  EXPECT_EQ(output_->filled.back()->spans(), range);

  const std::span<const float> samples = app_->_audio_data->samples();
  const std::vector<float> original(samples.begin(), samples.end());
  std::vector<float> heard = played();
  const double room = test::rms(original, 3.0, 7.0);
  EXPECT_NEAR(20 * std::log10(test::rms(heard, 1.05, 1.95) / room), 0.0, 1.5)
      << "the room's level in place of the tone";
  EXPECT_EQ(std::vector<float>(heard.begin(), heard.begin() + SR),
            std::vector<float>(original.begin(), original.begin() + SR));
  EXPECT_EQ(std::vector<float>(heard.begin() + 2 * SR + 1, heard.end()),
            std::vector<float>(original.begin() + 2 * SR + 1, original.end()));

  // "Silence" while previewing: today's gain at once, and the fill back with the choice.
  app_->combo_fill->setCurrentIndex(0);
  EXPECT_EQ(output_->filled.back(), nullptr);
  ASSERT_NE(output_->muted.back(), nullptr);
  EXPECT_EQ(output_->muted.back()->spans(), range);
  EXPECT_LT(test::rms(played(), 1.0, 2.0), 1e-6);
  app_->combo_fill->setCurrentIndex(1);
  ASSERT_NE(output_->filled.back(), nullptr);
  heard = played();
  EXPECT_NEAR(20 * std::log10(test::rms(heard, 1.05, 1.95) / room), 0.0, 1.5);

  // An act with too little of it is previewed in silence, and the console says so once.
  const QString lacking = "Moins de 2 s d'ambiance de la salle dans acte2.mp3 : l'aperçu y met "
                          "les passages en silence.";
  app_->acte_combo->setCurrentIndex(1);
  emit app_->acte_combo->activated(1);
  ASSERT_TRUE(logged("^" + QRegularExpression::escape(lacking) + "$"));
  EXPECT_EQ(output_->filled.back(), nullptr);
  EXPECT_LT(test::rms(played(), 1.0, 2.0), 1e-6);
  app_->btn_preview->click();
  app_->btn_preview->click();
  app_->combo_fill->setCurrentIndex(0);
  app_->combo_fill->setCurrentIndex(1);
  EXPECT_EQ(test::console_lines(*app_).filter(lacking).size(), 1);
}

} // namespace
} // namespace silences
