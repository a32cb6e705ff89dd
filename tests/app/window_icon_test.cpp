#include "app/window/window_icon.h"
#include "app_test_support.h"

#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace silences {
namespace {

class WindowIcon : public testing::Test {
protected:
  void SetUp() override { test::qt_app(); }

  test::TempDir dir_;
  std::filesystem::path file_ = dir_.path() / "pellorin.ico";
};

TEST_F(WindowIcon, TakesTheImagesOfAnIcoFile) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QImageWriter writer(QString::fromStdU16String(file_.u16string()), "ico");
  ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  const QIcon icon = window_icon(file_);
  ASSERT_FALSE(icon.isNull());
  EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
}

TEST_F(WindowIcon, MissingOrUnusableFileGivesNoIcon) {
  EXPECT_TRUE(window_icon(file_).isNull());
  test::write_file(file_, "not an image");
  EXPECT_TRUE(window_icon(file_).isNull());
  std::filesystem::remove(file_);
  std::filesystem::create_directory(file_);
  EXPECT_TRUE(window_icon(file_).isNull());
}

#ifndef _WIN32

TEST_F(WindowIcon, NamedPipeOrDeviceIsNotOpened) {
  ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
  EXPECT_TRUE(window_icon(file_).isNull());
  std::filesystem::remove(file_);
  std::filesystem::create_symlink("/dev/zero", file_);
  EXPECT_TRUE(window_icon(file_).isNull());
}

#endif

} // namespace
} // namespace silences
