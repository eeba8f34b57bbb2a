// The flash-transfer window under a virtual display, in every state its users meet.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "qstring_print.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;

namespace {

// A name the report lacks gives an empty object, the same as the scene writes for a hidden part,
// so isEmpty() on the result covers both.
QRect flashRectFrom(const QJsonObject& report, const QString& name) {
  return vn::test::rectFromReport(report.value(name).toObject());
}

// The limits on red and green keep white and grey out, although their blue is high too. Blue and
// ink overlap: pure blue has a grey level of 39 and counts as both.
bool isFlashBlue(QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 130 && qGreen(pixel) < 180; }
// Text and glyph ink on the window's light panel.
bool isInk(QRgb pixel) { return qGray(pixel) < 170; }
// Grey levels from 170 to 235 are neither ink nor panel, so the soft edges of letters in that
// range don't add to either count.
bool isPanel(QRgb pixel) { return qGray(pixel) > 235; }

// The report's rectangles and the picture both start at the scene window's top left corner, margin
// included, so a rectangle can be used on the picture as it is.
struct Shot {
  QJsonObject report;
  QImage picture;
};

// Runs the scene for one state and returns its report with its picture. The check passed along
// accepts a picture only with more than 2000 panel pixels and more than 150 ink pixels, so an
// unpainted window doesn't pass. The state is part of the picture's name, which keeps the states
// apart.
Shot photograph(const vn::test::VirtualDisplay& display, const QString& state) {
  qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_FLASH_SCENE_PATH), "VN_FLASH_SCENE_STATE", state, u"vn-flash-window-scene"_s,
      [](const QImage& picture) { return countPixels(picture, isPanel) > 2000 && countPixels(picture, isInk) > 150; },
      u"FlashWindowScreenTest_"_s + state);
  return {shot.report, shot.picture};
}

// The transfer layout's frame: title bar with the logo and name on top, the drop area below it,
// the host picture and the info block inside the drop area, nothing cut at the window's edge.
void expectTransferLayout(const Shot& shot, const QString& state) {
  const QRect window = flashRectFrom(shot.report, u"window"_s);
  const QRect title = flashRectFrom(shot.report, u"title"_s);
  const QRect area = flashRectFrom(shot.report, u"dropArea"_s);
  const QRect picture = flashRectFrom(shot.report, u"picture"_s);
  const QRect info = flashRectFrom(shot.report, u"info"_s);
  // A failed ASSERT leaves only this helper; the test that called it goes on with its own checks.
  ASSERT_FALSE(window.isEmpty()) << state.toStdString();
  EXPECT_EQ(title.height(), 48) << state.toStdString();
  EXPECT_EQ(area.left() - window.left(), 20) << state.toStdString();
  // QRect::bottom() is the last row inside the rectangle, so 1 leads to the first row below the
  // title and 8 is the gap. A title on rows 8 to 55 puts the drop area's top at 64.
  EXPECT_EQ(area.top(), title.bottom() + 1 + 8) << state.toStdString();
  // Both values are last rows, so their difference is the plain gap, with no correction by 1.
  EXPECT_EQ(window.bottom() - area.bottom(), 24) << state.toStdString();
  EXPECT_TRUE(area.contains(picture)) << state.toStdString() << " the host picture lies outside the drop area";
  EXPECT_TRUE(area.contains(info)) << state.toStdString() << " the status is cut";
  EXPECT_LT(picture.bottom(), info.top()) << state.toStdString();
  // The logo is drawn (blue), the name and the host's texts too.
  EXPECT_GT(countPixels(shot.picture, isFlashBlue, title.adjusted(0, 0, -(title.width() - 60), 0)), 30)
      << state.toStdString() << " no logo in the title bar";
  EXPECT_GT(countPixels(shot.picture, isInk, title), 80) << state.toStdString() << " no title text";
  // The picture may be drawn in grey or in blue depending on the state, so both counts are added.
  // A dark blue pixel counts twice, which the limit of 200 has to be read with.
  EXPECT_GT(countPixels(shot.picture, isInk, picture) + countPixels(shot.picture, isFlashBlue, picture), 200)
      << state.toStdString() << " no host picture";
  EXPECT_GT(countPixels(shot.picture, isInk, info), 150) << state.toStdString() << " no status texts";
}

class FlashWindowScreenTest : public ::testing::Test {
 protected:
  // GoogleTest builds the fixture anew for each test, so every test gets its own display. Its name
  // is empty when the server did not start, hence the ASSERT that opens each test.
  vn::test::VirtualDisplay display;
};

TEST_F(FlashWindowScreenTest, TheFloatStripShowsTheLogoAndTheDragTip) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(display, u"float"_s);
  // A strip of 280 x 40 with the scene's margin of 8 on each side.
  ASSERT_EQ(shot.picture.size(), QSize(296, 56));
  EXPECT_EQ(shot.report.value(u"style"_s).toString(), u"float"_s);
  EXPECT_EQ(shot.report.value(u"floatTip"_s).toString(), u"Drag files here to transfer quickly"_s);
  const QRect logo = flashRectFrom(shot.report, u"floatLogo"_s);
  EXPECT_EQ(logo.size(), QSize(20, 20));
  EXPECT_GT(countPixels(shot.picture, isFlashBlue, logo), 60) << "the logo is blank";
  // Starts to the right of the logo so that its pixels don't count as text; rows 8 to 47 are the
  // strip's full height.
  EXPECT_GT(countPixels(shot.picture, isInk, QRect(logo.right() + 8, 8, 200, 40)), 150) << "no tip";
}

// `type` is used twice: after "transfer-" it names the scene's state, and alone it names the test,
// so it may hold only letters, digits and underscores. The other fields are what the report must
// say.
struct TransferCase {
  const char* type;
  const char* title;
  const char* status;
  bool badge;
};

class FlashTransferLayoutScreenTest : public ::testing::TestWithParam<TransferCase> {
 protected:
  vn::test::VirtualDisplay display;
};

TEST_P(FlashTransferLayoutScreenTest, ShowsTheHostAndTheStatusOfItsDetectorType) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const TransferCase& c = GetParam();
  const QString state = u"transfer-"_s + QString::fromLatin1(c.type);
  const Shot shot = photograph(display, state);
  // The transfer style's 400 x 300 plus 16 each way.
  ASSERT_EQ(shot.picture.size(), QSize(416, 316)) << state.toStdString();
  EXPECT_EQ(shot.report.value(u"style"_s).toString(), u"transfer"_s);
  EXPECT_EQ(shot.report.value(u"hostTitle"_s).toString(), QString::fromUtf8(c.title)) << state.toStdString();
  EXPECT_EQ(shot.report.value(u"status"_s).toString(), QString::fromUtf8(c.status)) << state.toStdString();
  EXPECT_EQ(shot.report.value(u"badge"_s).toBool(), c.badge) << state.toStdString();
  // The plain transfer style has neither a progress line nor a history bar, and hidden parts are
  // reported as empty rectangles.
  EXPECT_TRUE(flashRectFrom(shot.report, u"progress"_s).isEmpty()) << state.toStdString();
  EXPECT_TRUE(flashRectFrom(shot.report, u"history"_s).isEmpty()) << state.toStdString();
  expectTransferLayout(shot, state);
}

// "ready" runs as the state "transfer-ready". Where a status ends in a link, the two texts follow
// each other without a space, as in "Flash transfer failedView details"; that is how the report
// gives them.
INSTANTIATE_TEST_SUITE_P(
    DetectorTypes, FlashTransferLayoutScreenTest,
    ::testing::Values(
        TransferCase{"noFlashHost", "No Quick-Send Device",
                     "Go to Device List, and set frequently used devices as [Quick-Send Device]", false},
        TransferCase{"ready", "Studio PC", "Drag files here to transfer", true},
        TransferCase{"offline", "Studio PC", "Device offline, cannot transfer", true},
        TransferCase{"connectionInvalid", "Studio PC", "Flash transfer failedView details", true},
        TransferCase{"transferOffline", "Studio PC", "Transfer failedView details", true},
        TransferCase{"transferOfflineSecurity", "Studio PC", "Device offline, transfer abortedSecurity check", true},
        TransferCase{"transferOnline", "Studio PC", "Device onlineRe-transfer", true}),
    [](const ::testing::TestParamInfo<TransferCase>& info) { return std::string(info.param.type); });

TEST_F(FlashWindowScreenTest, ASingleTransferShowsTheMovingPictureAndTheProgressLine) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(display, u"singleTransfer"_s);
  // 374 is the style's height of 358 plus 16.
  ASSERT_EQ(shot.picture.size(), QSize(416, 374));
  EXPECT_EQ(shot.report.value(u"style"_s).toString(), u"singleTransfer"_s);
  EXPECT_TRUE(shot.report.value(u"animated"_s).toBool());
  EXPECT_EQ(shot.report.value(u"progressStatus"_s).toString(), u"Transferring42%"_s);
  expectTransferLayout(shot, u"singleTransfer"_s);
  const QRect progress = flashRectFrom(shot.report, u"progress"_s);
  const QRect area = flashRectFrom(shot.report, u"dropArea"_s);
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_TRUE(area.contains(progress)) << "the progress line is cut";
  EXPECT_GT(countPixels(shot.picture, isInk, progress), 100) << "no file name or status";
  EXPECT_GT(countPixels(shot.picture, isFlashBlue, progress), 40) << "no progress bar";
  // Asks for more blue than the shared layout check, which would also accept a grey picture.
  EXPECT_GT(countPixels(shot.picture, isFlashBlue, flashRectFrom(shot.report, u"picture"_s)), 300) << "no moving picture";
}

TEST_F(FlashWindowScreenTest, AMultiTransferShowsTheHistoryBarAndItsWaitingList) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(display, u"multiTransfer"_s);
  ASSERT_EQ(shot.picture.size(), QSize(416, 382));
  EXPECT_EQ(shot.report.value(u"style"_s).toString(), u"multiTransfer"_s);
  // The scene adds three files and one of them is moving, so two are pending.
  EXPECT_EQ(shot.report.value(u"historyWaiting"_s).toString(), u"2 files pending"_s);
  const QRect history = flashRectFrom(shot.report, u"history"_s);
  const QRect list = flashRectFrom(shot.report, u"historyList"_s);
  const QRect area = flashRectFrom(shot.report, u"dropArea"_s);
  ASSERT_FALSE(history.isEmpty());
  ASSERT_FALSE(list.isEmpty()) << "the waiting list did not open";
  EXPECT_EQ(history.bottom(), area.bottom()) << "the history bar is not on the drop area's bottom edge";
  // The list opens upwards from the bar, so its top must lie higher in the window.
  EXPECT_LT(list.top(), history.top());
  EXPECT_GT(countPixels(shot.picture, isInk, history), 80) << "no counts in the history bar";
  EXPECT_GT(countPixels(shot.picture, isInk, list), 120) << "the waiting list is empty";
}

TEST_F(FlashWindowScreenTest, TheMinimisedBarReadsTransferringAndThePercentage) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(display, u"minimize"_s);
  ASSERT_EQ(shot.picture.size(), QSize(168, 56));
  EXPECT_EQ(shot.report.value(u"minimizeText"_s).toString(), u"Transferring42%"_s);
  const QRect bar = flashRectFrom(shot.report, u"minimize"_s);
  EXPECT_EQ(bar.size(), QSize(152, 40));
  // Counts whatever is not panel, since the picture's colours don't matter here: more than 80 of
  // the 484 pixels in the 22 x 22 square.
  EXPECT_GT(countPixels(shot.picture, [](QRgb pixel) { return !isPanel(pixel); }, QRect(bar.left() + 8, bar.top() + 9, 22, 22)),
            80)
      << "no picture";
  // The text ends inside the bar: its last column of ink lies left of the bar's end.
  EXPECT_EQ(countPixels(shot.picture, isInk, QRect(bar.right() - 2, bar.top() + 10, 3, 20)), 0) << "the text is cut";
  // The picture ends 30 px into the bar, so starting at 42 leaves only the text.
  EXPECT_GT(countPixels(shot.picture, isInk, bar.adjusted(42, 0, 0, 0)), 120) << "no text";
}

TEST_F(FlashWindowScreenTest, TheCloseMenuHangsUnderTheCloseButton) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(display, u"closeMenu"_s);
  const QRect menu = flashRectFrom(shot.report, u"closeMenu"_s);
  const QRect title = flashRectFrom(shot.report, u"title"_s);
  ASSERT_FALSE(menu.isEmpty()) << "the close menu did not open";
  EXPECT_GT(menu.center().x(), title.center().x()) << "the menu is not on the right";
  // The menu starts above the title bar's last row, so the two overlap and the pointer crosses no
  // gap between them.
  EXPECT_LT(menu.top(), title.bottom());
  EXPECT_GT(countPixels(shot.picture, isInk, menu), 150) << "no menu entries";
}

TEST_F(FlashWindowScreenTest, TheConflictDialogOpensOverTheWindow) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(display, u"conflict"_s);
  // One page is the flash window, the other the dialog.
  EXPECT_EQ(shot.report.value(u"pages"_s).toInt(), 2) << "no dialog page";
  // The 320 px card in the middle of the window: title and content above, the buttons below, the
  // confirm button filled blue on the right.
  const QRect card(48, 60, 320, 200);
  EXPECT_GT(countPixels(shot.picture, isInk, QRect(card.left(), card.top(), 320, 100)), 600) << "no title or content";
  // The card's columns 48 to 367 are split at 208, so each button is looked for in its own half.
  EXPECT_GT(countPixels(shot.picture, isFlashBlue, QRect(208, 180, 160, 60)), 2000) << "no confirm button";
  EXPECT_GT(countPixels(shot.picture, isInk, QRect(48, 180, 160, 60)), 100) << "no cancel button";
}

}  // namespace
