#pragma once

#include "app/gui.h"
#include "app_test_support.h"

#include <gtest/gtest.h>
#include <memory>

namespace silences::test {

// The ground of the window tests: a temporary work folder, a fake output and a fake clock (its
// time is `now_`, in seconds), and the window over them once the test opens it.
class WindowTest : public ::testing::Test {
protected:
  WindowTest();

  // A shown window 1000 px wide over the folder, holding `seconds` of samples of `level`.
  void open_with_samples(double seconds, float level = 0.25f);
  // A shown window over the acts of the folder (see open_window): the first act's placeholder
  // recording gives way to `seconds` of silence.
  void open_over_acts(double seconds = 60.0);

  TempDir dir_;
  double now_ = 1000.0;
  std::shared_ptr<FakeOutput> output_ = std::make_shared<FakeOutput>();
  AppServices services_;
  std::shared_ptr<const SampleBuffer> buffer_; // what open_with_samples handed over
  std::unique_ptr<App> app_;
};

} // namespace silences::test
