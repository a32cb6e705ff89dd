#pragma once

#include <QApplication>
#include <QStandardPaths>

namespace silences::test {

// The one QApplication of a test or benchmark program, made on first use and kept to the end
// of the process: detached loaders may still post to it, and destroying it among the static
// objects at exit would crash Qt. Qt's test mode keeps the user's own folders out of reach: a
// window given no peak cache folder writes into Qt's test folders.
inline QApplication& qt_app() {
  static int argc = 1;
  static char name[] = "silences_tests";
  static char* argv[] = {name, nullptr};
  static auto* app = [] {
    QStandardPaths::setTestModeEnabled(true);
    return new QApplication(argc, argv);
  }();
  return *app;
}

} // namespace silences::test
