#include "app/gui.h"
#include "app/window/qt_french.h"
#include "app/workfolder/folder_memory.h"
#include "app/workfolder/work_folder.h"
#include "media/program_location.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// The program's first argument as an absolute path: a folder dropped onto the program's icon, or
// named by a shortcut or a command line (relative to the folder that it was typed in).
std::optional<std::filesystem::path> first_argument() {
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() < 2 || arguments[1].isEmpty()) {
    return std::nullopt;
  }
  return silences::absolute_folder(std::filesystem::path(arguments[1].toStdU16String()));
}

} // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  silences::speak_qt_in_french(application);
  // The names under which the user's settings are kept.
  QCoreApplication::setOrganizationName(QStringLiteral("Pellorin Quenlow"));
  QCoreApplication::setApplicationName(QStringLiteral("Éditeur de silences"));
  int code = 0;
  {
    // The system tells the program's folder on every platform built for.
    silences::WorkFolder work = silences::find_work_folder(
        first_argument(), silences::executable_dir().value_or(std::filesystem::path()),
        silences::remembered_work_folder());
    silences::AppServices services;
    services.start_lines = std::move(work.notes);
    silences::App window(std::move(work.folder), nullptr, std::move(services));
    window.show();
    code = QApplication::exec();
  }
  // Background loaders and workers may still run: end the process before any static is
  // destroyed under them.
  std::fflush(nullptr);
  std::_Exit(code);
}
