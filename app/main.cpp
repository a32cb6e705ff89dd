#include "app/gui.h"
#include "media/program_location.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  int code = 0;
  {
    // The system tells the program's folder on every platform built for.
    silences::App window(silences::executable_dir().value_or(std::filesystem::path()));
    window.show();
    code = QApplication::exec();
  }
  // Background loaders and workers may still run: end the process before any static is
  // destroyed under them.
  std::fflush(nullptr);
  std::_Exit(code);
}
