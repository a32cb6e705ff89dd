#include "app/window/window_icon.h"

#include "ranges/files/bounded_read.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <stdexcept>

namespace silences {

namespace {

// Far above any icon; keeps a stray large file from being read at start-up.
constexpr std::size_t kMaxIconBytes = std::size_t{16} << 20;

} // namespace

QIcon window_icon(const std::filesystem::path& file) {
  QByteArray bytes;
  try {
    const std::string read = read_regular_file(file, kMaxIconBytes);
    bytes = QByteArray(read.data(), static_cast<qsizetype>(read.size()));
  } catch (const std::runtime_error&) {
    return {};
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QIcon icon;
  // An .ico file holds one image per size; each becomes one size of the icon.
  for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
    icon.addPixmap(QPixmap::fromImage(image));
    if (!reader.jumpToNextImage()) {
      break;
    }
  }
  return icon;
}

} // namespace silences
