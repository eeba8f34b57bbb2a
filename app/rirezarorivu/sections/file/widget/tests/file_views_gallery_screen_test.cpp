// The file views' scenes of the kit gallery under a virtual display: the path bar at the drives
// root, collapsed and editing, the overflow popup with a row under the pointer and the chooser
// with its marked and hovered rows; the header rows sorted by size with the tag enabled and, on a
// remote pane, disabled, and the drag cards for one and five entries; the three icon cases, a cut
// name and the rename field. Pictures go to <build folder>/screens; the checks catch a blank, cut
// or wrong screen, not pixel differences.

#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>

#include "gallery_screen_test_helpers.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using file_gallery_screen::blend;
using file_gallery_screen::Grab;

class FileViewsScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display = new vn::test::VirtualDisplay(); }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }

  static Grab grab(const QString& scene, const QString& theme) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"screen.png"_s);
    QProcess gallery;
    gallery.setProcessEnvironment(display->environmentFor());
    gallery.start(QString::fromUtf8(VN_KIT_GALLERY), {u"--scene"_s, scene, u"--theme"_s, theme, u"--lang"_s, u"en"_s,
                                                      u"--size"_s, u"1280x760"_s, u"--grab"_s, file});
    EXPECT_TRUE(gallery.waitForFinished(60000));
    Grab result;
    result.output = QString::fromUtf8(gallery.readAllStandardOutput());
    EXPECT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();
    result.picture = QImage(file).convertToFormat(QImage::Format_RGB32);
    for (const QString& line : result.output.split(u'\n')) {
      const QStringList parts = line.split(u' ');
      if (parts.size() == 7 && parts[0] == u"[gallery]"_s && parts[1] == u"item"_s) {
        result.items.insert(parts[2], QRect(parts[3].toInt(), parts[4].toInt(), parts[5].toInt(), parts[6].toInt()));
      }
    }
    return result;
  }

  // The scene's parts are all there, inside the picture and apart from each other.
  static void checkLayout(const Grab& g, const QStringList& parts) {
    for (const QString& name : parts) {
      ASSERT_TRUE(g.items.contains(name)) << name.toStdString() << "\n" << g.output.toStdString();
      EXPECT_TRUE(g.picture.rect().contains(g.items[name])) << name.toStdString();
      EXPECT_FALSE(g.items[name].isEmpty()) << name.toStdString();
      for (const QString& other : parts) {
        if (other == name) continue;
        EXPECT_FALSE(g.items[name].intersects(g.items[other])) << name.toStdString();
      }
    }
  }

  static qsizetype count(const Grab& g, QRect area, QRgb rgb, int tolerance = 12) {
    return vn::test::countPixels(g.picture, [rgb, tolerance](QRgb p) { return vn::test::nearColor(p, rgb, tolerance); },
                                 area);
  }
  // Dark ink of text and glyphs on a light page.
  static qsizetype ink(const Grab& g, QRect area) {
    return vn::test::countPixels(g.picture, [](QRgb p) { return qGray(p) < 120; }, area);
  }

  static Grab shot(const QString& scene, const QString& theme) {
    Grab g = grab(scene, theme);
    if (!g.picture.isNull()) vn::test::saveScreen(g.picture, u"file_views_"_s + scene + u"_"_s + theme);
    return g;
  }

  static vn::test::VirtualDisplay* display;
};

vn::test::VirtualDisplay* FileViewsScreenTest::display = nullptr;

TEST_F(FileViewsScreenTest, PathBarPopupAndChooser) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  const Grab g = shot(u"file_path_bar"_s, u"light"_s);
  ASSERT_FALSE(g.picture.isNull()) << g.output.toStdString();
  ASSERT_EQ(g.picture.size(), QSize(1280, 760));
  checkLayout(g, {u"bar-drives"_s, u"bar-collapsed"_s, u"bar-editing"_s, u"ellipsis-popup"_s, u"chooser"_s});
  EXPECT_TRUE(g.output.contains(u"onHandle onStartEditPath"_s)) << g.output.toStdString();

  // The drives root: one short item at the left, the drop-down glyph at the right, nothing between.
  const QRect drives = g.items[u"bar-drives"_s];
  EXPECT_GT(count(g, drives, 0xFFF7F8FA, 2), drives.width() * 20) << "the bar's background";
  EXPECT_GT(ink(g, QRect(drives.left(), drives.top(), 100, drives.height())), 40) << "This PC";
  EXPECT_EQ(ink(g, QRect(drives.left() + 110, drives.top(), drives.width() - 110 - 12 - 28, drives.height())), 0);
  EXPECT_GT(ink(g, QRect(drives.right() - 12 - 28, drives.top(), 28, drives.height())), 10) << "the drop-down";

  // Collapsed: " ...", chevrons (tertiary grey) and items across the row.
  const QRect collapsed = g.items[u"bar-collapsed"_s];
  EXPECT_GE(count(g, collapsed, 0xFF7C7D80, 30), 12) << "chevrons";
  EXPECT_GT(ink(g, QRect(collapsed.left() + 150, collapsed.top(), 100, collapsed.height())), 40);

  // Editing: the typed path in the field.
  const QRect editing = g.items[u"bar-editing"_s];
  EXPECT_GT(ink(g, QRect(editing.left(), editing.top(), 120, editing.height())), 60);

  // The popup: three rows, the second under the pointer.
  const QRect popup = g.items[u"ellipsis-popup"_s];
  EXPECT_EQ(popup.height(), 3 * 32 + 16);
  const QRect row0(popup.left() + 8, popup.top() + 8, popup.width() - 16, 32);
  const QRect row1 = row0.translated(0, 32);
  const QRect row2 = row0.translated(0, 64);
  EXPECT_GT(count(g, row1, 0xFFF2F3F5, 1), row1.width() * 10) << "the hovered row";
  EXPECT_LT(count(g, row0, 0xFFF2F3F5, 1), 10);
  EXPECT_LT(count(g, row2, 0xFFF2F3F5, 1), 10);
  for (const QRect& row : {row0, row1, row2}) EXPECT_GT(ink(g, row), 20);

  // The chooser: every row with its folder, the folder shown marked blue, another row hovered.
  const QRect chooser = g.items[u"chooser"_s];
  EXPECT_EQ(chooser.height(), 5 * 32 + 10);
  const QRgb marked = blend(0xFF3773F5, 0.15, 0xFFFFFFFF);
  for (int i = 0; i < 5; ++i) {
    const QRect row(chooser.left() + 1, chooser.top() + 5 + i * 32, chooser.width() - 10, 32);
    EXPECT_GT(count(g, row, 0xFFFFC83D, 30), 40) << "folder of row " << i;
    EXPECT_GT(ink(g, row), 15) << "name of row " << i;
    const qsizetype blue = count(g, row, marked, 3);
    const qsizetype hover = count(g, row, 0xFFF2F3F5, 1);
    EXPECT_EQ(blue > row.width() * 10, i == 1) << "row " << i;
    EXPECT_EQ(hover > row.width() * 10, i == 3) << "row " << i;
  }
}

TEST_F(FileViewsScreenTest, HeaderRowsAndDragCards) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    const bool dark = theme == u"dark"_s;
    const Grab g = shot(u"file_columns"_s, theme);
    ASSERT_FALSE(g.picture.isNull()) << g.output.toStdString();
    checkLayout(g, {u"header-local"_s, u"header-remote"_s, u"drag-one"_s, u"drag-five"_s});

    const QRect local = g.items[u"header-local"_s];
    const QRect remote = g.items[u"header-remote"_s];
    EXPECT_EQ(local.height(), 36);
    // Dividers at the right ends of the first three columns (460, 170, 240 after 8 px), none after
    // the type column.
    const QRgb line = dark ? 0xFF484849u : 0xFFE5E6EBu;
    for (const QRect& row : {local, remote}) {
      int x = row.left() + 8;
      for (const int width : {460, 170, 240}) {
        x += width;
        EXPECT_GE(count(g, QRect(x - 1, row.top(), 1, 36), line, 3), 12) << theme.toStdString() << " divider at " << x;
      }
      EXPECT_LT(count(g, QRect(x + 130 - 1, row.top(), 1, 36), line, 3), 3) << "a divider after the type column";
    }
    // The hidden-file tag: the secondary text colour when enabled, the disabled colour on the
    // remote pane that forbids it.
    const QRgb enabledTag = dark ? blend(0xFFFFFFFF, 0.7, 0xFF17171A) : 0xFF424347u;
    const QRgb disabledTag = dark ? blend(0xFFFFFFFF, 0.3, 0xFF17171A) : 0xFFC9CDD4u;
    const QRect localTag(local.left() + 8 + 460 - 4 - 24, local.top(), 24, 36);
    const QRect remoteTag(remote.left() + 8 + 460 - 4 - 24, remote.top(), 24, 36);
    EXPECT_GT(count(g, localTag, enabledTag, 24), 8) << theme.toStdString();
    EXPECT_GT(count(g, remoteTag, disabledTag, 16), 8) << theme.toStdString();
    EXPECT_LT(count(g, remoteTag, enabledTag, 24), 4) << theme.toStdString();
    // The sort arrow sits by "Size" on the local pane and by "File Name" on the remote one.
    const QRgb arrow = dark ? blend(0xFFFFFFFF, 0.5, 0xFF17171A) : 0xFF7C7D80u;
    EXPECT_GT(count(g, QRect(local.left() + 8 + 460, local.top(), 60, 36), arrow, 30), 4) << theme.toStdString();

    // One card, no badge; a stack of three with the badge.
    const QRect one = g.items[u"drag-one"_s];
    const QRect five = g.items[u"drag-five"_s];
    EXPECT_EQ(one.height(), 44);
    EXPECT_EQ(five.height(), 60);
    EXPECT_GT(count(g, one, 0xFF5991F7, 24), 200) << "the front card's border";
    EXPECT_EQ(count(g, one, 0xFFDD3A5F, 30), 0);
    EXPECT_GT(count(g, five, 0xFFDD3A5F, 30), 100) << "the badge";
    // The rear cards show below the front one.
    EXPECT_GT(count(g, QRect(five.left() + 20, five.top() + 46, 180, 14), dark ? 0xFF2A2A2Bu : 0xFFFFFFFFu, 6), 100);
  }
}

TEST_F(FileViewsScreenTest, IconsCutNamesAndTheRenameField) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  const Grab g = shot(u"file_icons"_s, u"light"_s);
  ASSERT_FALSE(g.picture.isNull()) << g.output.toStdString();
  checkLayout(g, {u"icon-delivered"_s, u"icon-folder"_s, u"icon-undecodable"_s, u"rename"_s});
  // The delivered picture, the folder picture and, for bytes that are no picture, the PDF icon.
  EXPECT_GT(count(g, g.items[u"icon-delivered"_s], 0xFF1FA463, 20), 100);
  EXPECT_GT(count(g, g.items[u"icon-folder"_s], 0xFFFFC83D, 30), 100);
  EXPECT_GT(count(g, g.items[u"icon-undecodable"_s], 0xFFE5403A, 30), 60);
  EXPECT_EQ(count(g, g.items[u"icon-undecodable"_s], 0xFF1FA463, 20), 0);
  // The cut name stays inside its box; the whole names are drawn.
  const QRect cut = g.items[u"name-undecodable"_s];
  EXPECT_GT(ink(g, QRect(cut.right() - 30, cut.top(), 30, cut.height())), 5) << "the ellipsis";
  EXPECT_EQ(ink(g, QRect(cut.right() + 2, cut.top(), 200, cut.height())), 0);
  // The rename field: its blue border and the selection over the whole name.
  const QRect rename = g.items[u"rename"_s];
  EXPECT_GT(count(g, rename, 0xFF3773F5, 30), 400);
  EXPECT_GT(ink(g, QRect(rename.right() - 24, rename.top(), 20, rename.height())), 4) << "the clear button";
}

}  // namespace
