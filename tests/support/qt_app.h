#pragma once

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace silences::test {

// The one QApplication of a test or benchmark program, made on first use and kept to the end
// of the process: detached loaders may still post to it, and destroying it among the static
// objects at exit would crash Qt. Qt's test mode keeps the user's own folders out of reach: a
// window given no peak cache folder writes into Qt's test folders. The settings (the window's
// place, the folder chosen last) live in a folder of the process's own, so that no test meets
// what another one left.
inline QApplication& qt_app() {
  static int argc = 1;
  static char name[] = "silences_tests";
  static char* argv[] = {name, nullptr};
  static auto* app = [] {
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir settings_dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir.path());
    return new QApplication(argc, argv);
  }();
  return *app;
}

} // namespace silences::test
