#pragma once

#include <QApplication>

namespace silences::test {

// The one QApplication of a test or benchmark program, made on first use and kept to the end
// of the process: detached loaders may still post to it, and destroying it among the static
// objects at exit would crash Qt.
inline QApplication& qt_app() {
  static int argc = 1;
  static char name[] = "silences_tests";
  static char* argv[] = {name, nullptr};
  static auto* app = new QApplication(argc, argv);
  return *app;
}

} // namespace silences::test
