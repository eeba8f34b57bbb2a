/*
 * Checks the helpers around file entries: cached icon models, stock icons and media kinds chosen
 * from a path, base names, the walk over a download folder, and the application's override cursor.
 * Most tests run a table of cases, and many name the path that failed. The cursor and drawing
 * tests render real pictures and count the pixels whose alpha is above zero, so an object that
 * exists but shows nothing still fails. Pixmaps and override cursors need a QGuiApplication to
 * exist first.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include "file_icon_cache.h"
#include "file_item_fixture.h"
#include "file_system_cursor.h"
#include "model/file/file_icon_model.h"
#include "remote_file_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Every call makes a new entry, so two entries with the same text show that the cache goes by the
// icon and not by the entry's address.
std::shared_ptr<RFileItem> withIcon(const QString& base64) {
  auto item = fileEntry(u"f"_s);
  item->fileIcon = base64;
  return item;
}

}  // namespace

TEST(FileIconCacheTest, OneModelPerIconSideAndScope) {
  FileIconCache cache;
  const QString icon = QString::fromLatin1(QByteArray("png-bytes").toBase64());
  auto a = withIcon(icon);
  auto b = withIcon(icon);
  const auto first = cache.resolve(a.get(), FileIconScope::list, FileIconSide::local);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->iconBytes(), QByteArray("png-bytes"));
  EXPECT_EQ(cache.resolve(b.get(), FileIconScope::list, FileIconSide::local), first);
  const auto remote = cache.resolve(b.get(), FileIconScope::list, FileIconSide::remote);
  // Scope and side both belong to the key: the same icon gives three different models for
  // list/local, list/remote and drop/local.
  const auto drop = cache.resolve(b.get(), FileIconScope::drop, FileIconSide::local);
  EXPECT_NE(remote, nullptr);
  EXPECT_NE(remote, first);
  EXPECT_NE(drop, first);
  EXPECT_NE(drop, remote);
  auto other = withIcon(QString::fromLatin1(QByteArray("gif").toBase64()));
  EXPECT_NE(cache.resolve(other.get(), FileIconScope::list, FileIconSide::local), first);

  // Empty text, text that is not base64 and a null entry all give a null model, so callers have to
  // be ready for one.
  EXPECT_EQ(cache.resolve(withIcon(u""_s).get(), FileIconScope::list, FileIconSide::local), nullptr);
  EXPECT_EQ(cache.resolve(withIcon(u"!!not base64!!"_s).get(), FileIconScope::list, FileIconSide::local), nullptr);
  EXPECT_EQ(cache.resolve(nullptr, FileIconScope::list, FileIconSide::local), nullptr);
  cache.clear();
  EXPECT_NE(cache.resolve(a.get(), FileIconScope::list, FileIconSide::local), first) << "cleared: a new model";
}

TEST(RemoteFileUtilsTest, StockIconsByExtension) {
  struct Case {
    QString path;
    int codePoint;
    QString svg;
  };
  // Extensions are matched without regard to case, and only the last one counts: "a.tar.gz" is an
  // archive because of "gz". In "x.y\README" the dot belongs to the folder, so the file has no
  // extension and gets the unknown icon, as does a plain "txt".
  const Case cases[] = {
      {u"A.JPG"_s, 59036, u"image.svg"_s},       {u"C:\\x\\b.docx"_s, 59034, u"word.svg"_s},
      {u"/t/s.xlsx"_s, 59039, u"excel.svg"_s},   {u"p.PPT"_s, 59038, u"ppt.svg"_s},
      {u"r.pdf"_s, 59037, u"pdf.svg"_s},         {u"a.tar.gz"_s, 59031, u"zip.svg"_s},
      {u"README"_s, 59033, u"unknownFile.svg"_s}, {u"x.y\\README"_s, 59033, u"unknownFile.svg"_s},
      {u"notes.txt"_s, 59033, u"unknownFile.svg"_s},
  };
  for (const Case& c : cases) {
    const CompatIcon::Options icon = RemoteFileUtils::getIconByPath(c.path);
    EXPECT_EQ(icon.icon.codePoint(), c.codePoint) << c.path.toStdString();
    EXPECT_EQ(icon.icon.fontFamily(), u"PexaColorIcon"_s);
    EXPECT_EQ(icon.svgName, c.svg) << c.path.toStdString();
    EXPECT_EQ(icon.size, 32.0);
    EXPECT_EQ(icon.color, QColor::fromRgba(0xFF7C7D80));
  }
}

TEST(RemoteFileUtilsTest, MediaByMimeType) {
  struct Case {
    QString path;
    bool image;
    bool video;
  };
  // An unknown extension or none at all is neither image nor video, and a media path is one that
  // is either of the two.
  const Case cases[] = {
      {u"a.mp4"_s, false, true},  {u"a.txt"_s, false, false}, {u"B.PNG"_s, true, false},
      {u"/x/c.mkv"_s, false, true}, {u"noext"_s, false, false}, {u"a.qqqzz"_s, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RemoteFileUtils::isImagePath(c.path), c.image) << c.path.toStdString();
    EXPECT_EQ(RemoteFileUtils::isVideoPath(c.path), c.video) << c.path.toStdString();
    EXPECT_EQ(RemoteFileUtils::isMediaPath(c.path), c.image || c.video);
  }
}

TEST(RemoteFileUtilsTest, DownloadFolderAndItsWalk) {
  // The platform running the test has no mobile download folder, and asking for it throws rather
  // than returning an empty path.
  try {
    RemoteFileUtils::getMobileDownloadDir();
    ADD_FAILURE() << "no download folder here";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "getMobileDownloadDir Not support");
  }
  // The clean-up walk fails with its own error type here, so a caller can tell "no download
  // folder" from an empty one.
  EXPECT_THROW(RemoteFileUtils::deleteExpiredAndListFiles(), MobileDownloadDirError);

  QTemporaryDir folder;
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(RemoteFileUtils::listSecondLevelEntries(folder.filePath(u"missing"_s)).isEmpty());
  // The folders come first because opening a QFile for writing does not create them. The temporary
  // QFile closes at the end of its statement and leaves an empty file behind.
  QDir(folder.path()).mkpath(u"h1/2024/sub"_s);
  QFile(folder.filePath(u"h1/2024/a.png"_s)).open(QIODevice::WriteOnly);
  QFile(folder.filePath(u"h1/top.txt"_s)).open(QIODevice::WriteOnly);
  const QStringList listed = RemoteFileUtils::listSecondLevelEntries(folder.path());
  // Only what lies inside the folder's subfolders' own subfolders is listed: h1/2024/a.png and
  // h1/2024/sub, but not h1/top.txt, which is one level too high. The order is part of the
  // comparison.
  EXPECT_EQ(listed, (QStringList{folder.filePath(u"h1/2024/a.png"_s), folder.filePath(u"h1/2024/sub"_s)}));
  EXPECT_TRUE(QFile::exists(folder.filePath(u"h1/top.txt"_s))) << "nothing deleted";
}

TEST(RemoteFileUtilsTest, BasenamesByConvention) {
  struct Case {
    QString path;
    bool windows;
    QString name;
  };
  // The Windows rows split at both slashes, while elsewhere a backslash is part of the name, so
  // "/a/b\c" gives "b\c". Trailing separators are dropped first, which turns "/a/b//" into "b" and
  // leaves nothing of "/".
  const Case cases[] = {
      {u"C:\\a\\b.txt"_s, true, u"b.txt"_s}, {u"C:\\a\\b\\"_s, true, u"b"_s}, {u"C:/a/b"_s, true, u"b"_s},
      {u"/a/b\\c"_s, false, u"b\\c"_s},      {u"/a/b//"_s, false, u"b"_s},    {u"/"_s, false, u""_s},
      {u""_s, true, u""_s},                   {u"name"_s, false, u"name"_s},
  };
  for (const Case& c : cases) EXPECT_EQ(filePathBasename(c.path, c.windows), c.name) << c.path.toStdString();
}

TEST(FileSystemCursorTest, ActivatesAtOnceAndRestoresTheBasicCursor) {
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  // Qt keeps override cursors on a stack, so the loop above removes leftovers first. An unknown
  // name is refused and must not push anything.
  EXPECT_FALSE(activateFileSystemCursor(u"spinning"_s));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  ASSERT_TRUE(activateFileSystemCursor(u"copy"_s));
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragCopyCursor);
  ASSERT_TRUE(activateFileSystemCursor(u"resizeLeftRight"_s));
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
  // These two report a bitmap shape instead of one of Qt's named ones, so their pixels have to be
  // looked at.
  for (const QString& drawn : {u"resizeLeft"_s, u"resizeRight"_s}) {
    ASSERT_TRUE(activateFileSystemCursor(drawn));
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    const QImage picture = QGuiApplication::overrideCursor()->pixmap().toImage();
    ASSERT_FALSE(picture.isNull());
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) inked += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
    }
    EXPECT_GT(inked, 40) << "a drawn shape, not a blank picture";
  }
  const QImage left = fileSystemCursor(u"resizeLeft"_s)->pixmap().toImage();
  const QImage right = fileSystemCursor(u"resizeRight"_s)->pixmap().toImage();
  EXPECT_NE(left, right);
  // The right cursor should be the left one flipped sideways. In a picture w pixels wide, x 3
  // after the flip was x w - 4 before it. Just this one spot is compared, and only for being drawn
  // or not.
  EXPECT_EQ(left.mirrored(true, false).pixel(3, 12) != 0, right.pixel(3, 12) != 0);
  // Four cursors were activated before this, so "basic" has to leave the stack empty and not
  // merely uncover the previous one.
  ASSERT_TRUE(activateFileSystemCursor(u"basic"_s));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Every stock icon has its colour picture and its drawn fallback, and each is a drawing, not a
// blank: the pictures are written side by side for a look.
TEST(RemoteFileUtilsTest, StockIconsHaveTheirPicturesAndFallbacks) {
  // One sample for each of the seven stock icons; "a.bin" stands for the unknown file.
  const QStringList samples = {u"a.png"_s, u"a.doc"_s, u"a.xls"_s, u"a.ppt"_s, u"a.pdf"_s, u"a.zip"_s, u"a.bin"_s};
  constexpr int kSide = 64;
  // Two pictures for each sample side by side: 64 * 7 * 2 makes the strip 896 pixels wide.
  QImage strip(kSide * samples.size() * 2, kSide, QImage::Format_ARGB32);
  strip.fill(Qt::white);
  QPainter painter(&strip);
  int column = 0;
  for (const QString& sample : samples) {
    const CompatIcon::Options icon = RemoteFileUtils::getIconByPath(sample);
    // The colour picture is named after its code point in lower-case hex: 59036 becomes
    // "e69c.svg".
    const QString colour = QString::fromUtf8(VN_APP_SOURCE_DIR) + u"/vn_base/baseui/icon/glyphs/pexa_color_icon/"_s +
                           QString::number(icon.icon.codePoint(), 16) + u".svg"_s;
    // The optional is read without a check, so every sample has to map to an icon that names a
    // fallback.
    const QString fallback = QString::fromUtf8(VN_APP_SOURCE_DIR) + u"/assets/compat_svg/"_s + *icon.svgName;
    for (const QString& path : {colour, fallback}) {
      QSvgRenderer renderer(path);
      ASSERT_TRUE(renderer.isValid()) << path.toStdString();
      QImage picture(kSide, kSide, QImage::Format_ARGB32);
      picture.fill(Qt::transparent);
      QPainter draw(&picture);
      renderer.render(&draw);
      // The painter has to let go of the picture before its pixels are read and copied.
      draw.end();
      int inked = 0;
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) inked += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
      }
      // More than a third of the picture must be covered: above 1365 of 4096 pixels.
      EXPECT_GT(inked, kSide * kSide / 3) << path.toStdString();
      // The column moves on after each picture, so colour pictures land in even columns and
      // fallbacks in odd ones.
      painter.drawImage(column++ * kSide, 0, picture);
    }
  }
  painter.end();
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  strip.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/FileStockIcons.png"_s);
}
