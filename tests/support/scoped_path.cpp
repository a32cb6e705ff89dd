#include "scoped_path.h"

#include "ranges/files/path_text.h"

#include <QByteArray>
#include <QDir>
#include <QtGlobal>

namespace silences::test {

ScopedPath::ScopedPath(const std::filesystem::path& dir, Mode mode)
    : saved_(qgetenv("PATH").toStdString()) {
  std::string value = utf8_of(dir);
  if (mode == Mode::First) {
    value += QDir::listSeparator().toLatin1() + saved_;
  }
  qputenv("PATH", QByteArray::fromStdString(value));
}

ScopedPath::~ScopedPath() {
  qputenv("PATH", QByteArray::fromStdString(saved_));
}

} // namespace silences::test
