#pragma once

#include <QIcon>
#include <filesystem>

namespace silences {

// The icon held by an image file such as pellorin.ico, every size of it. The file is read into
// memory first, through read_regular_file, so a named pipe or a device under that name never
// holds up the window. A null icon when the file is missing, is not a regular file, is larger
// than 16 MiB or holds no image. Needs the QGuiApplication.
QIcon window_icon(const std::filesystem::path& file);

} // namespace silences
