#include "app/gui.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// The folder of the running executable, symbolic links resolved.
std::filesystem::path executable_dir() {
  const std::filesystem::path exe(QCoreApplication::applicationFilePath().toStdU16String());
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::canonical(exe, ec);
  return (ec ? exe : resolved).parent_path();
}

} // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  int code = 0;
  {
    silences::App window(executable_dir());
    window.show();
    code = QApplication::exec();
  }
  // Background loaders and workers may still run: end the process before any static is
  // destroyed under them.
  std::fflush(nullptr);
  std::_Exit(code);
}
