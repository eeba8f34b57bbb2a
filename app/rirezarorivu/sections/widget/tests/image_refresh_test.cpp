// The refreshing picture of a file on disk: real files in a temporary folder, watched for real.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "image/image_refresh_widget.h"
#include "image/pexa_image_cache.h"
#include "kit_test_support.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Checks ImageRefreshWidget against PNG files that are written, removed and written again in a
// temporary folder. Colours stand for file contents: a test writes a colour, and the pixel in the
// middle tells which version the widget shows. Changes arrive through the event loop, so a new
// colour is waited for, while the state right after construction is read at once. The picture
// cache is cleared before each test.
class ImageRefreshTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    PexaImageCache::instance().clearMemory();
  }
  // Writes a 20 by 20 PNG of `color` in place (as a writer that truncates the file does), with a
  // modification time of its own so that two writes never share one.
  QString write(QColor color, const QString& name = u"qr.png"_s) {
    const QString path = QDir(dir.path()).filePath(name);
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(color);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    image.save(&file, "PNG");
    // Each write moves the time on by a full second, 1'700'000'001'000 for the first and
    // 1'700'000'002'000 for the second, so the times differ even where they are stored in whole
    // seconds. The time can be set on an open file only, hence before close().
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + 1000 * ++writes),
                     QFileDevice::FileModificationTime);
    file.close();
    return path;
  }
  static QRgb centre(ImageRefreshWidget* view) { return picture(view).pixel(10, 10); }
  // Returns as soon as the colour is there and gives up after five seconds, so the long limit
  // costs time in a failing test only.
  static bool showsColour(ImageRefreshWidget* view, QRgb rgb) {
    return vn::test::waitUntil([&] { return centre(view) == rgb; }, 5000);
  }

  QTemporaryDir dir;
  int writes = 0;
};

TEST_F(ImageRefreshTest, RewritingTheFileShowsTheNewPicture) {
  const QString path = write(Qt::red);
  ImageRefreshWidget view({.imagePath = path, .width = 20, .height = 20});
  view.resize(20, 20);
  EXPECT_TRUE(view.isWatching());
  EXPECT_EQ(centre(&view), 0xFFFF0000u);
  // The same name is written again, so nothing but the file's contents and its time tell the
  // widget of the change.
  write(Qt::blue);
  EXPECT_TRUE(showsColour(&view, 0xFF0000FFu));
  write(Qt::green);
  EXPECT_TRUE(showsColour(&view, 0xFF00FF00u));
}

TEST_F(ImageRefreshTest, ADeletedFileKeepsTheLastPictureUntilItIsWrittenAgain) {
  const QString path = write(Qt::red);
  ImageRefreshWidget view({.imagePath = path, .width = 20, .height = 20});
  view.resize(20, 20);
  ASSERT_TRUE(QFile::remove(path));
  // The condition is never true, so this lets 200 ms pass in which a notice of the removal can
  // arrive. Reading the pixel at once would prove nothing.
  vn::test::waitUntil([] { return false; }, 200);
  EXPECT_EQ(centre(&view), 0xFFFF0000u);
  write(Qt::blue);
  EXPECT_TRUE(showsColour(&view, 0xFF0000FFu)) << "the re-created file is still watched";
}

// A watch starts when the widget takes up a path whose file exists. The three cases have no such
// file, yet the box keeps the size it was given, so a layout around it does not jump.
TEST_F(ImageRefreshTest, WithoutAFileAtTheStartThereIsAnEmptyBoxAndNoWatch) {
  struct Case {
    const char* name;
    QString path;
  };
  const QString missing = QDir(dir.path()).filePath(u"later.png"_s);
  for (const Case& c : {Case{"empty path", QString()}, Case{"missing file", missing},
                        Case{"missing folder", dir.path() + u"/none/qr.png"_s}}) {
    SCOPED_TRACE(c.name);
    ImageRefreshWidget view({.imagePath = c.path, .width = 30, .height = 24});
    EXPECT_EQ(view.sizeHint(), QSize(30, 24));
    EXPECT_FALSE(view.isWatching());
    EXPECT_TRUE(view.picture().isNull());
  }
  // A file created after the start is noticed only when the owner passes a path again.
  ImageRefreshWidget view({.imagePath = missing, .width = 20, .height = 20});
  write(Qt::red, u"later.png"_s);
  // The file exists by now, but the path equals the one already set, so the widget does not take
  // it up afresh.
  view.setOptions({.imagePath = missing, .width = 20, .height = 20});
  EXPECT_TRUE(view.picture().isNull()) << "the same path refreshes but starts no watch";
  // Going to another file and back makes the path change twice. On the way back later.png exists,
  // so this time the watch starts.
  view.setOptions({.imagePath = write(Qt::blue, u"other.png"_s), .width = 20, .height = 20});
  view.setOptions({.imagePath = missing, .width = 20, .height = 20});
  EXPECT_TRUE(view.isWatching());
  // Red is the colour of later.png, which shows that the blue of other.png has been left behind.
  EXPECT_EQ(view.picture().pixel(0, 0), 0xFFFF0000u);
}

// A 20 by 20 picture in a box of 60 by 20 already fills the height and covers x from 20 to 39. So
// x = 30 lies on the picture and x = 5 on the white beside it.
TEST_F(ImageRefreshTest, TheWideBoxFitsThePictureInside) {
  ImageRefreshWidget view({.imagePath = write(Qt::red), .width = 60, .height = 20});
  view.resize(60, 20);
  const QImage shown = picture(&view);
  EXPECT_EQ(shown.pixel(30, 10), 0xFFFF0000u);
  EXPECT_EQ(shown.pixel(5, 10), 0xFFFFFFFFu) << "contain: centred, with room at the sides";
}

TEST(ImageRefreshPathTest, NamesThatDifferInCaseOrSlashesMatch) {
  QTemporaryDir dir;
  const QString plain = dir.path() + u"/Codes/QR.png"_s;
  EXPECT_EQ(ImageRefreshWidget::normalizePath(plain), ImageRefreshWidget::normalizePath(dir.path() + u"\\codes\\qr.PNG"_s));
  // The whole path is put in lower case here, not just the end, because the name of the temporary
  // folder can contain capitals.
  EXPECT_EQ(ImageRefreshWidget::normalizePath(plain), (dir.path() + u"/codes/qr.png"_s).toLower());
  EXPECT_NE(ImageRefreshWidget::normalizePath(plain), ImageRefreshWidget::normalizePath(dir.path() + u"/codes/qr2.png"_s));
}

}  // namespace
