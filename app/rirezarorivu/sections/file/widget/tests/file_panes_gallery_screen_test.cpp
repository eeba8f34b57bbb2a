// The file list panes' scenes of the kit gallery under a virtual display: selected rows on the
// active and the inactive pane, a hovered row, a hidden row at half strength and a name field;
// the dropdown and overflow popups with the operation menu; the title row in its five states.
// Pictures go to <build folder>/screens; the checks catch a blank, cut or wrong screen.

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

// Runs the kit gallery as a separate process for one scene and theme, then judges the picture it
// wrote by counting pixels inside rectangles the process printed by name. Tests call shot(), which
// gets picture, output and rectangles from grab() and keeps a copy of the picture. checkLayout()
// comes before the colour checks because looking up an absent name in the const item map gives an
// empty rectangle instead of an error. The virtual display is shared by the suite, and a test
// skips itself when that display has no name.
class FilePanesScreenTest : public ::testing::Test {
 protected:
  // Starting the display once per suite spares each test the start-up; it has to outlive every
  // gallery process, which gets its environment from it.
  static void SetUpTestSuite() { display = new vn::test::VirtualDisplay(); }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }

  // Uses EXPECT and not ASSERT, since ASSERT needs a function returning void. A failed run
  // therefore still returns a Grab, possibly with a null picture, and callers have to test
  // isNull() before reading pixels.
  static Grab grab(const QString& scene, const QString& theme) {
    // The folder is deleted when this function returns, so the picture has to be loaded into
    // memory before then.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"screen.png"_s);
    QProcess gallery;
    gallery.setProcessEnvironment(display->environmentFor());
    gallery.start(QString::fromUtf8(VN_KIT_GALLERY), {u"--scene"_s, scene, u"--theme"_s, theme, u"--lang"_s, u"en"_s,
                                                      u"--size"_s, u"1280x760"_s, u"--grab"_s, file});
    // Blocks for up to 60 seconds; the gallery has to exit by itself after writing the picture.
    EXPECT_TRUE(gallery.waitForFinished(60000));
    Grab result;
    result.output = QString::fromUtf8(gallery.readAllStandardOutput());
    EXPECT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();
    // One fixed format lets the checks compare plain 0xFFRRGGBB values. A file that could not be
    // loaded gives a null image, and it stays null through the conversion.
    result.picture = QImage(file).convertToFormat(QImage::Format_RGB32);
    for (const QString& line : result.output.split(u'\n')) {
      const QStringList parts = line.split(u' ');
      // A matching line looks like "[gallery] item row-hidden 24 132 600 36": tag, kind, name, x,
      // y, width, height. Other output is ignored, and so is a name containing a space, which
      // would make eight parts.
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
      // Rectangles that merely touch pass: one covering x 0 to 9 and another starting at x 10 do
      // not intersect. Items that lie inside one another have to be checked in separate calls.
      for (const QString& other : parts) {
        if (other == name) continue;
        EXPECT_FALSE(g.items[name].intersects(g.items[other])) << name.toStdString();
      }
    }
  }

  // Flat fills are matched with a tolerance of a few units; icons, text and frames need a wider
  // one because smoothed edges mix with the background.
  static qsizetype count(const Grab& g, QRect area, QRgb rgb, int tolerance = 12) {
    return vn::test::countPixels(g.picture, [rgb, tolerance](QRgb p) { return vn::test::nearColor(p, rgb, tolerance); },
                                 area);
  }
  // Dark ink of text and glyphs on a light page.
  static qsizetype ink(const Grab& g, QRect area) {
    // Brand blue 0x3773F5 has a qGray of 114, so it counts as ink too; an area meant to measure
    // text must keep clear of blue buttons.
    return vn::test::countPixels(g.picture, [](QRgb p) { return qGray(p) < 120; }, area);
  }

  // Saves the picture before any check runs, so it is there to look at when a check fails. The
  // theme in the name keeps light and dark pictures of one scene apart.
  static Grab shot(const QString& scene, const QString& theme) {
    Grab g = grab(scene, theme);
    if (!g.picture.isNull()) vn::test::saveScreen(g.picture, u"file_panes_"_s + scene + u"_"_s + theme);
    return g;
  }

  static vn::test::VirtualDisplay* display;
};

vn::test::VirtualDisplay* FilePanesScreenTest::display = nullptr;


TEST_F(FilePanesScreenTest, PanesWithSelectedHoveredHiddenAndNamedRows) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  const Grab g = shot(u"file_panes"_s, u"light"_s);
  ASSERT_FALSE(g.picture.isNull()) << g.output.toStdString();
  checkLayout(g, {u"pane-local"_s, u"pane-remote"_s});
  // A second call, because rows lie within their panes and would fail the overlap check if listed
  // together with them.
  checkLayout(g, {u"row-hidden"_s, u"row-selected"_s, u"row-hovered"_s, u"row-selected-inactive"_s});
  ASSERT_TRUE(g.items.contains(u"rename-field"_s)) << g.output.toStdString();

  // 15 % of the brand blue over white, roughly red 225, green 234, blue 253.
  const QRgb activeSelected = blend(0xFF3773F5, 0.15, 0xFFFFFFFF);
  const QRect selected = g.items[u"row-selected"_s];
  // Width times 20 stands for twenty full pixel lines of the 36 px row, which leaves room for the
  // icon, text and smoothed edges.
  EXPECT_GT(count(g, selected, activeSelected, 4), selected.width() * 20) << "blue on the active pane";
  EXPECT_GT(ink(g, selected), 40) << "its name and cells";
  const QRect inactive = g.items[u"row-selected-inactive"_s];
  EXPECT_GT(count(g, inactive, 0xFFF2F2F2, 2), inactive.width() * 20) << "grey on the inactive pane";
  // Guards against both panes painting the active colour; the small allowance is for stray blended
  // pixels.
  EXPECT_LT(count(g, inactive, activeSelected, 4), 50);
  const QRect hovered = g.items[u"row-hovered"_s];
  EXPECT_GT(count(g, hovered, 0xFFF2F3F5, 2), hovered.width() * 20) << "the hover colour";

  // Half strength: the hidden row's text is grey where an ordinary row's is dark.
  const QRect hidden = g.items[u"row-hidden"_s];
  // Text of grey 30 at half strength over white becomes about 142: too light for ink() at 120, yet
  // caught by the limit of 200 below.
  EXPECT_LT(ink(g, hidden), 10);
  EXPECT_GT(vn::test::countPixels(g.picture, [](QRgb p) { return qGray(p) < 200; }, hidden), 60) << "still drawn";
  // 36 px is one row height, so this measures the row below as a control.
  EXPECT_GT(ink(g, hidden.translated(0, 36)), 60) << "the next row at full strength";

  // The active pane's border is brand blue at 30 %; the inactive one has none.
  const QRect local = g.items[u"pane-local"_s];
  const QRect remote = g.items[u"pane-remote"_s];
  const auto bluish = [](QRgb p) { return qBlue(p) - qRed(p) > 12; };
  // At 30 % over white the border is about red 195 and blue 252, a gap of 57, while neutral greys
  // have none. A one pixel line over 300 px gives 300 hits, above the 250 asked for.
  EXPECT_GT(vn::test::countPixels(g.picture, bluish, QRect(local.left(), local.top() + 100, 3, 300)), 250);
  EXPECT_LT(vn::test::countPixels(g.picture, bluish, QRect(remote.left(), remote.top() + 100, 3, 300)), 20);

  // The name field with its whole text selected.
  const QRect field = g.items[u"rename-field"_s];
  EXPECT_GT(count(g, field, 0xFF3773F5, 60), 200) << "selection and focus frame";
  // The strip: three buttons and the path on both panes.
  for (const QRect& pane : {local, remote}) {
    // The buttons fill 84 px, three times 28, from 8 px in; the path follows at 8 + 84 = 92.
    EXPECT_GT(ink(g, QRect(pane.left() + 8, pane.top() + 16, 84, 28)), 30) << "the buttons";
    EXPECT_GT(ink(g, QRect(pane.left() + 92, pane.top() + 16, 200, 28)), 60) << "the path";
  }
}

TEST_F(FilePanesScreenTest, DropdownOverflowAndOperationMenu) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  const Grab g = shot(u"file_pane_popups"_s, u"light"_s);
  ASSERT_FALSE(g.picture.isNull()) << g.output.toStdString();
  checkLayout(g, {u"dropdown-popup"_s, u"overflow-popup"_s, u"operation-menu"_s});
  const QRect dropdown = g.items[u"dropdown-popup"_s];
  // The popup hangs from the path's lower left corner: 92 px in, and 16 + 28 = 44 px down from a
  // pane placed at 16, 16.
  EXPECT_EQ(dropdown.topLeft(), QPoint(16 + 92, 16 + 44));
  EXPECT_EQ(dropdown.width(), 616 - 107);
  // The integer division ignores padding: four rows take 128 px, and any height from 128 to 159
  // gives 4, while a fifth row would reach 160.
  EXPECT_EQ(dropdown.height() / 32, 4) << "folders only: the file is left out";
  EXPECT_GT(count(g, dropdown, 0xFFFFC83D, 30), 160) << "four folder icons";
  const QRect overflow = g.items[u"overflow-popup"_s];
  EXPECT_EQ(overflow.topLeft(), QPoint(648 + 92, 16 + 44));
  EXPECT_GT(ink(g, overflow), 60) << "D:, share, Designs";
  const QRect menu = g.items[u"operation-menu"_s];
  EXPECT_EQ(menu.width(), 132);
  // Six 32 px entries plus 8 px above and below make 208, which is why entry i starts at 8 + i *
  // 32 in the loop.
  EXPECT_EQ(menu.height(), 6 * 32 + 16) << "Transfer, Copy, Del, Rename, New Folder, Select All";
  for (int i = 0; i < 6; ++i) {
    EXPECT_GT(ink(g, QRect(menu.left() + 16, menu.top() + 8 + i * 32, 100, 32)), 30) << "entry " << i;
  }
}

TEST_F(FilePanesScreenTest, TitleRowsInTheirFiveStates) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  const Grab g = shot(u"file_title_rows"_s, u"light"_s);
  ASSERT_FALSE(g.picture.isNull()) << g.output.toStdString();
  const QStringList rows{u"title-nothing"_s, u"title-send"_s, u"title-receive"_s, u"title-drag"_s, u"title-root"_s};
  checkLayout(g, rows);
  for (const QString& name : rows) {
    const QRect row = g.items[name];
    const QRect button(row.center().x() - 40, row.bottom() - 12 - 32, 80, 32);
    const bool blue = name == u"title-send"_s || name == u"title-receive"_s || name == u"title-drag"_s;
    // Comparing the two booleans checks both directions: the three active states need a mostly
    // blue button out of 2560 pixels, and the other two must not have one.
    EXPECT_EQ(count(g, button, 0xFF3773F5, 8) > 1000, blue) << name.toStdString();
    EXPECT_GT(vn::test::countPixels(g.picture, [](QRgb p) { return qRed(p) > 240 && qGreen(p) > 240; }, button), 30)
        << "white text and glyph " << name.toStdString();
    EXPECT_GT(ink(g, QRect(row.left() + 16, row.top(), 150, row.height())), 60) << "Local Host";
    EXPECT_GT(ink(g, QRect(row.right() - 16 - 110, row.top(), 110, row.height())), 60) << "Remote Host";
  }
  // "(3 items selected)" right of the local name, "(2 items selected)" left of the remote one.
  const QRect send = g.items[u"title-send"_s];
  // The limit is 160 here, not the 120 of ink(), so lighter count text is included. The area
  // starts 80 px after the name's left edge to leave the name out.
  EXPECT_GT(vn::test::countPixels(g.picture, [](QRgb p) { return qGray(p) < 160; },
                                  QRect(send.left() + 16 + 80, send.top(), 140, send.height())),
            40);
  const QRect receive = g.items[u"title-receive"_s];
  EXPECT_GT(vn::test::countPixels(g.picture, [](QRgb p) { return qGray(p) < 160; },
                                  QRect(receive.right() - 16 - 80 - 140, receive.top(), 140, receive.height())),
            40);
}

// Each row's icon in front of its name is drawn at its size (a folder or a page about 20 px
// tall), in both panes and both looks: never a dot or an empty box.
TEST_F(FilePanesScreenTest, FileAndFolderIconsAreDrawnAtTheirSizeInBothPanesAndLooks) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    const Grab g = shot(u"file_panes"_s, theme);
    ASSERT_FALSE(g.picture.isNull()) << g.output.toStdString();
    for (const QString& name : {u"row-hidden"_s, u"row-selected"_s, u"row-hovered"_s, u"row-selected-inactive"_s}) {
      ASSERT_TRUE(g.items.contains(name)) << g.output.toStdString();
      const QRect row = g.items[name];
      // The row's own colour beside the icon; the icon box leads the name.
      const QRgb background = g.picture.pixel(row.left() + 54, row.top() + 4);
      // The box covers 14 to 49 px from the row's left edge, so the background sample at 54 lies
      // just outside it.
      const QRect box(row.left() + 14, row.top() + 4, 36, row.height() - 8);
      QRect drawn;
      for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
          const QRgb p = g.picture.pixel(x, y);
          const int diff = std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                           std::abs(qBlue(p) - qBlue(background));
          // Sums the three channel differences, so faint smoothing up to 90 is ignored. Each hit
          // widens the bounding rectangle: hits at (20, 8) and (39, 27) give 20 by 20, and no hit
          // leaves width 0, which fails below.
          if (diff > 90) drawn |= QRect(x, y, 1, 1);
        }
      }
      const std::string where = name.toStdString() + " " + theme.toStdString();
      EXPECT_GE(drawn.width(), 14) << where;
      EXPECT_GE(drawn.height(), 14) << where;
      EXPECT_LE(drawn.width(), 26) << where << ": the icon stays in its box";
    }
  }
}

TEST_F(FilePanesScreenTest, DeleteQuitAndRenameFailedDialogs) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  for (const QString& scene : {u"file_dialog_delete"_s, u"file_dialog_quit"_s, u"file_dialog_rename_failed"_s}) {
    const Grab g = shot(scene, u"light"_s);
    ASSERT_FALSE(g.picture.isNull()) << g.output.toStdString();
    checkLayout(g, {u"dialog"_s});
    const QRect card = g.items[u"dialog"_s];
    EXPECT_GT(ink(g, QRect(card.left(), card.top(), card.width(), 50)), 60) << "title " << scene.toStdString();
    EXPECT_GT(ink(g, QRect(card.left(), card.top() + 50, card.width(), 40)), 150) << "message " << scene.toStdString();
    const QRect footer(card.left(), card.bottom() - 64, card.width(), 64);
    EXPECT_GT(count(g, footer, 0xFFFFFFFF, 1), 1000);
    EXPECT_GT(count(g, QRect(card.right() - 120, footer.top(), 120, 64), 0xFF3773F5, 10), 800) << "Confirm";
    const bool hasCancel = scene != u"file_dialog_rename_failed"_s;
    // The strip stops where the Confirm area begins, 120 px from the right, because the blue
    // button would count as ink. The rename failure dialog has to leave it empty.
    EXPECT_EQ(ink(g, QRect(card.right() - 200, footer.top(), 80, 64)) > 40, hasCancel) << scene.toStdString();
    const bool hasBox = scene == u"file_dialog_quit"_s;
    // Only the quit dialog has a check box, so the left 180 px of the footer must be free of ink
    // in the other two.
    EXPECT_EQ(ink(g, QRect(card.left(), footer.top(), 180, 64)) > 40, hasBox) << "the check box " << scene.toStdString();
  }
}

}  // namespace
