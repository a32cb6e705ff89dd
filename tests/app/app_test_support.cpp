#include "app_test_support.h"

#include "app_probe.h"

#include <QAbstractItemModel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>

namespace silences::test {

void expect_tone_muted_in_its_two_ranges(const SampleBuffer& copy) {
  EXPECT_GT(rms(copy, 0.2, 0.8), 0.05);
  EXPECT_LT(rms(copy, 1.1, 1.9), 1e-3);
  EXPECT_GT(rms(copy, 2.2, 2.8), 0.05);
  EXPECT_LT(rms(copy, 3.1, 3.4), 1e-3);
}

bool wait_until(const std::function<bool()>& done, int limit_ms) {
  return QTest::qWaitFor(done, limit_ms);
}

std::vector<float> floats_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<float> values(bytes.size() / sizeof(float));
  if (!values.empty()) { // memcpy wants a destination, also for no byte
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
  }
  return values;
}

std::vector<float> sounding(const std::vector<float>& samples) {
  std::vector<float> values;
  std::copy_if(samples.begin(), samples.end(), std::back_inserter(values),
               [](float v) { return v != 0.0f; });
  return values;
}

void drain_events() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
  }
}

QStringList console_lines(const App& app) {
  QStringList lines = app.console->toPlainText().split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.back().isEmpty()) {
    lines.pop_back();
  }
  return lines;
}

QTextCharFormat console_format(const App& app, int line) {
  return app.console->document()->findBlockByNumber(line).begin().fragment().charFormat();
}

std::unique_ptr<App> open_window(const std::filesystem::path& dir, AppServices services,
                                 double seconds) {
  auto app = std::make_unique<App>(dir, nullptr, std::move(services));
  app->show();
  if (!wait_until([&] { return console_lines(*app).size() >= 2; })) {
    throw std::runtime_error("the loader never gave up on the placeholder recording");
  }
  const auto samples = static_cast<std::size_t>(seconds * SR);
  app->_on_audio_loaded(std::make_shared<const SampleBuffer>(std::vector<float>(samples)),
                        static_cast<double>(samples) / SR);
  return app;
}

bool wait_for_ranges(const App& app) {
  return wait_until([&] { return app.listbox->isEnabled(); });
}

QStringList list_lines(const App& app) {
  QStringList lines;
  const QAbstractItemModel* model = app.listbox->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    lines << model->data(model->index(row, 0)).toString();
  }
  return lines;
}

void set_list_lines(App& app, const QStringList& lines) {
  RangeEdit clear;
  for (std::size_t row = 0; row < AppProbe::ranges(app).size(); ++row) {
    clear.removed.emplace_back(row, AppProbe::ranges(app).line(row));
  }
  AppProbe::ranges(app).apply(clear, true);
  for (const QString& line : lines) {
    AppProbe::ranges(app).apply({{}, line.toStdString()}, true);
  }
}

void select_row(App& app, std::optional<int> row) {
  if (row) {
    app.listbox->setCurrentIndex(app.listbox->model()->index(*row, 0));
  } else {
    app.listbox->clearSelection();
  }
}

void add_range(App& app, double marker, double position) {
  app._set_marker(marker);
  app._set_playback_pos(position);
  app.btn_add->click();
}

void type_key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* window = target->window();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) {
    throw std::runtime_error("the window never became active");
  }
  QTest::keyClick(target, key, modifiers);
}

void FakeOutput::start(std::shared_ptr<const SampleBuffer> buffer, std::size_t first) {
  if (failure) {
    throw std::runtime_error(*failure);
  }
  starts.push_back({std::move(buffer), first});
}

} // namespace silences::test
