// The connection-group window and the cancel-confirm window under a virtual display, light and
// dark: folded, folded with a voice call, an open desktop row with its check boxes, the risk line,
// the browsing and transfer lines with a hovered record, and the cancel question.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "badge_screen_test_helpers.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;

namespace {

using badge_screen::rectFrom;
using badge_screen::inkOn;
using badge_screen::isBlue;
using badge_screen::isRed;

// The limits on red and blue shut out light greys and white: (40, 180, 80) counts, (255, 255, 255)
// does not.
bool isGreen(QRgb pixel) { return qGreen(pixel) > 140 && qRed(pixel) < 90 && qBlue(pixel) < 110; }
// Green is bounded on both sides to separate orange from red and yellow: (250, 140, 20) counts,
// while (255, 0, 0) and (255, 220, 0) do not.
bool isOrange(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) > 90 && qGreen(pixel) < 160 && qBlue(pixel) < 80; }

// The parameter is the theme name, so every picture below is taken once in light and once in dark.
// Colours that depend on the theme are therefore not written down; the tests sample the ground
// from the picture itself.
class ConnectGroupScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Joins kind and theme into the scene's state, "risk" and "dark" giving "risk-dark", and returns
  // the picture with the JSON report. The ready condition tells from a picture whether the scene
  // is drawn; the tests pass a colour count that a blank window does not reach.
  vn::test::SceneShot shoot(const QString& kind, const std::function<bool(const QImage&)>& ready) {
    // Set before the scene starts, since a process takes over the environment as it is at its
    // start.
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    const QString state = kind + u"-"_s + QString::fromLatin1(GetParam());
    return vn::test::photographScene(display, QString::fromUtf8(VN_CONNECT_GROUP_SCENE_PATH), "VN_CONNECT_GROUP_SCENE_STATE",
                                     state, u"vn-connect-group-scene"_s, ready, u"ConnectGroupScreenTest_"_s + state);
  }
  // A member of the fixture, so each test has a display of its own that ends with the test.
  vn::test::VirtualDisplay display;
};

TEST_P(ConnectGroupScreenTest, FoldedTheWindowIsTheLogoBadgeAndWithVoiceItsIconAndDot) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot folded = shoot(u"folded"_s, [](const QImage& p) { return countPixels(p, isBlue) > 60; });
  // The size is asserted first because the areas counted below are fixed coordinates that make
  // sense in a 40 by 40 picture alone.
  ASSERT_EQ(folded.picture.size(), QSize(40, 40));
  EXPECT_FALSE(folded.report.value(u"expanded"_s).toBool());
  EXPECT_GT(countPixels(folded.picture, isBlue, QRect(8, 8, 24, 24)), 60) << "no logo";
  // Waits for the green dot, the part that tells this state from the plain folded one.
  const vn::test::SceneShot voice = shoot(u"voice"_s, [](const QImage& p) { return countPixels(p, isGreen) > 3; });
  ASSERT_EQ(voice.picture.size(), QSize(68, 40));
  EXPECT_TRUE(voice.report.value(u"foldVoice"_s).toBool());
  // A pixel near the bottom right corner, away from icon and dot, stands for the ground in either
  // theme.
  const QRgb ground = voice.picture.pixel(66, 38);
  EXPECT_GT(countPixels(voice.picture, inkOn(ground), QRect(44, 12, 16, 16)), 20) << "no voice icon";
  EXPECT_GT(countPixels(voice.picture, isGreen, QRect(54, 10, 8, 8)), 3) << "no green dot";
}

TEST_P(ConnectGroupScreenTest, AnOpenDesktopRowShowsItsButtonsAndCheckBoxes) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"desktop"_s, [](const QImage& p) { return countPixels(p, isGreen) > 20; });
  ASSERT_EQ(shot.picture.size(), QSize(440, 130));
  EXPECT_EQ(shot.report.value(u"title"_s).toString(), u"Ann Remote Desktop"_s);
  const QRect header = rectFrom(shot.report, u"header"_s);
  const QRect boxes = rectFrom(shot.report, u"permission"_s);
  EXPECT_EQ(header.height(), 36);
  EXPECT_EQ(boxes.height(), 32);
  // QRect::bottom() is the last row inside the rectangle, so a strict comparison means the two do
  // not overlap: a header from 48 with height 36 ends at 83, and the boxes may start at 84.
  EXPECT_LT(header.bottom(), boxes.top());
  // 129 is the last row of a picture 130 high.
  EXPECT_LE(boxes.bottom(), 129) << "the check boxes are cut";
  EXPECT_TRUE(rectFrom(shot.report, u"risk"_s).isEmpty());
  const QRgb ground = shot.picture.pixel(2, 128);
  EXPECT_GT(countPixels(shot.picture, inkOn(ground), QRect(0, 0, 440, 48)), 300) << "no title bar";
  EXPECT_GT(countPixels(shot.picture, isGreen, header), 20) << "no platform icon";
  EXPECT_GT(countPixels(shot.picture, isRed, rectFrom(shot.report, u"close"_s)), 10) << "no red close button";
  EXPECT_FALSE(rectFrom(shot.report, u"handOver"_s).isEmpty()) << "a controller with its ID offers the hand-over";
  EXPECT_GT(countPixels(shot.picture, inkOn(ground), boxes), 300) << "the check boxes are not drawn";
}

TEST_P(ConnectGroupScreenTest, SignedOutUnderRuleZeroTheRowWarnsOfTheRisk) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"risk"_s, [](const QImage& p) { return countPixels(p, isOrange) > 20; });
  // 32 more than the open desktop row, the room the risk line takes between header and check
  // boxes.
  ASSERT_EQ(shot.picture.size(), QSize(440, 162));
  const QRect risk = rectFrom(shot.report, u"risk"_s);
  ASSERT_FALSE(risk.isEmpty());
  EXPECT_LT(rectFrom(shot.report, u"header"_s).bottom(), risk.top());
  EXPECT_LT(risk.bottom(), rectFrom(shot.report, u"permission"_s).top());
  EXPECT_GT(countPixels(shot.picture, isOrange, risk), 20) << "no warning icon";
}

TEST_P(ConnectGroupScreenTest, FileActivityShowsTheBrowsingAndTransferLinesAndAHoveredRecord) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"activity"_s, [](const QImage& p) { return countPixels(p, isGreen) > 20; });
  // 211 in all. The last term, 12, is the strip at the bottom that the record must stay clear of
  // further down, so its last row may be at most 199.
  ASSERT_EQ(shot.picture.size(), QSize(440, 50 + 36 + 25 + 48 + 40 + 12));
  EXPECT_EQ(shot.report.value(u"browsingText"_s).toString(), u"Peer is browsing：/home/demo/Documents"_s);
  // Label and file name are joined without a space, and the comparison relies on that.
  EXPECT_EQ(shot.report.value(u"transferText"_s).toString(), u"Receivingreport.pdf"_s);
  EXPECT_EQ(shot.report.value(u"percent"_s).toString(), u"25%"_s);
  // Just the beginning is compared; the rest of the record's text is left open.
  EXPECT_TRUE(shot.report.value(u"recordText"_s).toString().startsWith(u"Received"_s));
  EXPECT_TRUE(shot.report.value(u"recordHovered"_s).toBool()) << "the record's file is there: it follows the pointer";
  const QRect browsing = rectFrom(shot.report, u"browsing"_s);
  const QRect transfer = rectFrom(shot.report, u"transfer"_s);
  const QRect record = rectFrom(shot.report, u"record"_s);
  EXPECT_LT(browsing.bottom(), transfer.top());
  EXPECT_LT(transfer.bottom(), record.top());
  EXPECT_LE(record.bottom(), shot.picture.height() - 12);
  // Sampled from the bottom strip, which holds no line.
  const QRgb ground = shot.picture.pixel(2, shot.picture.height() - 2);
  for (const QRect& line : {browsing, transfer, record}) {
    EXPECT_GT(countPixels(shot.picture, inkOn(ground), line), 80) << "a line is not drawn";
  }
}

TEST_P(ConnectGroupScreenTest, TheCancelConfirmWindowAsksWithItsWarningSign) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"cancel"_s, [](const QImage& p) { return countPixels(p, isBlue) > 400; });
  // The height follows the measured question, so it comes from the report and is held between 118
  // (16 + 38 + 64) and 130 instead of being one fixed number. The picture must show the window
  // after the scene has resized it.
  const int height = shot.report.value(u"height"_s).toInt();
  ASSERT_EQ(shot.picture.size(), QSize(400, height));
  EXPECT_GE(height, 16 + 38 + 64) << "question and buttons";
  EXPECT_LE(height, 130);
  EXPECT_EQ(shot.report.value(u"question"_s).toString(), u"Disconnect Ann's Desktop?"_s);
  EXPECT_GT(countPixels(shot.picture, isOrange, rectFrom(shot.report, u"icon"_s)), 10) << "no warning sign";
  const QRect buttons = rectFrom(shot.report, u"buttons"_s);
  EXPECT_LE(buttons.bottom(), height - 1) << "the buttons are cut";
  EXPECT_GT(countPixels(shot.picture, isBlue, buttons), 400) << "Confirm is not filled";
  // Taken at the right edge near the top, outside the area in which the question is counted.
  const QRgb ground = shot.picture.pixel(399, 2);
  EXPECT_GT(countPixels(shot.picture, inkOn(ground), QRect(40, 10, 300, 40)), 150) << "no question";
}

// Two themes for five tests make ten runs, named after the theme's position in this list.
INSTANTIATE_TEST_SUITE_P(Themes, ConnectGroupScreenTest, ::testing::Values("light", "dark"));

}  // namespace
