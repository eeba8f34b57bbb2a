// The remote file page of a connected demo host under a virtual display, photographed in the
// states a user meets: the drives list, both panes inside a folder with selections, the transfer
// list with a row in each state, the status bar transferring, paused and done, and the quit and
// folder-creation failure dialogs. The checks catch a blank, cut or wrong screen.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

using Shot = vn::test::SceneShot;

bool isFilePageInk(QRgb p) { return qRed(p) < 110 && qGreen(p) < 110 && qBlue(p) < 130; }
// The light brand blue behind selected rows.
bool isSelectionBlue(QRgb p) { return qBlue(p) > 235 && qBlue(p) - qRed(p) > 15 && qRed(p) > 200; }
bool isBrandBlue(QRgb p) { return std::abs(qRed(p) - 0x37) < 30 && std::abs(qGreen(p) - 0x73) < 30 && std::abs(qBlue(p) - 0xF5) < 30; }

class FilePageScreenTest : public ::testing::Test {
 protected:
  Shot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_FILE_PAGE_SCENE_PATH), "VN_FILE_PAGE_SCENE_STATE", state, u"vn-file-page-scene"_s,
        [](const QImage& picture) { return countPixels(picture, isFilePageInk) > 2000; }, u"FilePageScreenTest_"_s + state);
  }
  static QRect part(const Shot& shot, const QString& name) {
    const QJsonObject object = shot.report.value(name).toObject();
    return object.value(u"shown"_s).toBool() ? rectFromReport(object) : QRect();
  }
  // Both panes side by side under the title row, inside the window, each with text in it.
  static void checkPanes(const Shot& shot) {
    const QRect local = part(shot, u"local"_s);
    const QRect remote = part(shot, u"remote"_s);
    const QRect title = part(shot, u"title"_s);
    ASSERT_FALSE(local.isEmpty());
    ASSERT_FALSE(remote.isEmpty());
    EXPECT_TRUE(shot.picture.rect().contains(local.united(remote))) << "a pane is cut";
    EXPECT_FALSE(local.intersects(remote));
    EXPECT_EQ(local.top(), remote.top());
    EXPECT_EQ(local.width(), remote.width());
    EXPECT_EQ(remote.left() - local.right() - 1, 20);
    EXPECT_LE(title.bottom(), local.top());
    EXPECT_GT(countPixels(shot.picture, isFilePageInk, local), 300) << "the local pane shows rows";
    EXPECT_GT(countPixels(shot.picture, isFilePageInk, remote), 300) << "the remote pane shows rows";
  }

  vn::test::VirtualDisplay display;
};

TEST_F(FilePageScreenTest, TheTwoPanesAtTheDrivesList) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"drives"_s);
  ASSERT_TRUE(shot.report.value(u"connected"_s).toBool());
  EXPECT_EQ(shot.report.value(u"remotePath"_s).toString(), u"#drives"_s);
  checkPanes(shot);
  EXPECT_TRUE(part(shot, u"status"_s).isEmpty()) << "no status bar for an empty queue";
  EXPECT_FALSE(shot.picture.rect().intersects(part(shot, u"transferList"_s))) << "the list waits below the window";
}

TEST_F(FilePageScreenTest, InsideAFolderWithSelectionsOnBothSides) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"folder"_s);
  checkPanes(shot);
  EXPECT_EQ(shot.report.value(u"localSelected"_s).toInt(), 2);
  EXPECT_EQ(shot.report.value(u"remoteSelected"_s).toInt(), 1);
  // The two selected local rows on their light blue, and the blue "Send" button.
  EXPECT_GT(countPixels(shot.picture, isSelectionBlue, part(shot, u"local"_s)), 2 * 36 * 400);
  EXPECT_GT(countPixels(shot.picture, isBrandBlue, part(shot, u"title"_s)), 500)
      << QJsonDocument(shot.report).toJson().toStdString();
  // Each row's icon, as the core delivered it, at its size in front of the name: pixel lines
  // with ink in the icon column add up to most of each row's icon height (never a dot).
  struct Pane {
    QString name;
    int rows;
  };
  for (const Pane& pane : {Pane{u"local"_s, 7}, Pane{u"remote"_s, 3}}) {
    const QRect area = part(shot, pane.name);
    int inked = 0;
    for (int y = area.top() + 90; y < area.top() + 90 + pane.rows * 36 + 20; ++y) {
      const QRgb background = shot.picture.pixel(area.left() + 13, y);
      for (int x = area.left() + 14; x <= area.left() + 32; ++x) {
        const QRgb p = shot.picture.pixel(x, y);
        if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                std::abs(qBlue(p) - qBlue(background)) > 60) {
          ++inked;
          break;
        }
      }
    }
    EXPECT_GE(inked, pane.rows * 9) << pane.name.toStdString() << ": icons drawn at their size";
  }
}

TEST_F(FilePageScreenTest, TheTransferListWithARowInEachState) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"transferList"_s);
  const QRect list = part(shot, u"transferList"_s);
  ASSERT_FALSE(list.isEmpty());
  EXPECT_EQ(list.bottom(), shot.picture.height() - 1) << "slid up to the bottom edge";
  EXPECT_EQ(list.height(), shot.picture.height() - 32);
  EXPECT_EQ(shot.report.value(u"rows"_s).toInt(), 6);
  EXPECT_GT(countPixels(shot.picture, isFilePageInk, list), 3000) << "titles and rows";
  EXPECT_GT(countPixels(shot.picture, isBrandBlue, list), 100) << "the running row's bar and speed";
}

TEST_F(FilePageScreenTest, TheStatusBarTransferringPausedAndDone) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const QString& state : {u"statusTransferring"_s, u"statusPaused"_s, u"statusDone"_s}) {
    const Shot shot = photograph(state);
    const QRect bar = part(shot, u"status"_s);
    ASSERT_FALSE(bar.isEmpty()) << state.toStdString();
    EXPECT_EQ(bar.height(), 48);
    EXPECT_EQ(bar.bottom(), shot.picture.height() - 16 - 1) << state.toStdString();
    EXPECT_EQ(part(shot, u"local"_s).bottom() + 16 + 1, bar.top()) << state.toStdString();
    EXPECT_GT(countPixels(shot.picture, isFilePageInk, bar), 100) << state.toStdString();
    const qsizetype blue = countPixels(shot.picture, isBrandBlue, bar);
    if (state == u"statusTransferring"_s) {
      EXPECT_GT(blue, 150) << "bar, glyph and speed in blue";
    } else {
      EXPECT_LT(blue, 60) << state.toStdString();
    }
  }
}

TEST_F(FilePageScreenTest, TheQuitAndTheFolderCreationFailureDialogs) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot quit = photograph(u"quitDialog"_s);
  const QRect dialog = part(quit, u"dialog"_s);
  ASSERT_FALSE(dialog.isEmpty());
  EXPECT_TRUE(quit.picture.rect().contains(dialog));
  EXPECT_FALSE(quit.report.value(u"dialogText"_s).toString().isEmpty());
  EXPECT_GT(countPixels(quit.picture, isFilePageInk, dialog), 500);

  const Shot failed = photograph(u"folderFailed"_s);
  ASSERT_FALSE(part(failed, u"dialog"_s).isEmpty());
  EXPECT_EQ(failed.report.value(u"dialogText"_s).toString(), u"New Remote Folder\uFF1AC:\\Users\\demo\\New Folder Failed"_s);
}

TEST_F(FilePageScreenTest, TheDownloadsPageEmptyAndWithEntriesInSelectionMode) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot empty = photograph(u"downloadsEmpty"_s);
  EXPECT_FALSE(part(empty, u"empty"_s).isEmpty()) << "\"No files\" on this system";
  EXPECT_TRUE(part(empty, u"bottomBar"_s).isEmpty());
  EXPECT_GT(countPixels(empty.picture, [](QRgb p) { return qGray(p) < 190; }, part(empty, u"empty"_s)), 50)
      << "its picture and text";

  const Shot selecting = photograph(u"downloadsSelection"_s);
  EXPECT_EQ(selecting.report.value(u"rows"_s).toInt(), 4) << "three files and a folder, two levels down";
  EXPECT_EQ(selecting.report.value(u"selected"_s).toInt(), 2);
  const QRect bar = part(selecting, u"bottomBar"_s);
  ASSERT_FALSE(bar.isEmpty());
  EXPECT_EQ(bar.bottom(), selecting.picture.height() - 1);
  EXPECT_GT(countPixels(selecting.picture, isFilePageInk, bar), 200) << "the three items";
  EXPECT_GT(countPixels(selecting.picture, isBrandBlue), 300) << "the filled check marks and the folder glyph";
}

}  // namespace
