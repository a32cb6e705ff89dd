#include "window_test.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace silences::test {

WindowTest::WindowTest() {
  qt_app();
  services_.clock = [this] { return now_; };
  services_.output = output_;
}

void WindowTest::open_with_samples(double seconds, float level) {
  app_ = std::make_unique<App>(dir_.path(), nullptr, services_);
  app_->resize(1000, app_->height());
  app_->show();
  buffer_ = std::make_shared<const SampleBuffer>(
      std::vector<float>(static_cast<std::size_t>(seconds * SR), level));
  app_->_on_audio_loaded(buffer_, seconds);
  drain_events();
}

void WindowTest::open_over_acts(double seconds) {
  app_ = open_window(dir_.path(), services_, seconds);
}

} // namespace silences::test
