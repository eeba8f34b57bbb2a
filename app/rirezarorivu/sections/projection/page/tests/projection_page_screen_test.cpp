// The casting page photographed under a virtual display, light and dark: the receiver's codes with
// and without the QR picture and while refreshing, casting from this PC, the safety reminder
// counting and enabled, the screen picker with two and ten displays, and the Extended tab. The
// checks catch a blank, cut or wrong screen.

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "themed_scene_test.h"
#include "virtual_display.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

// The page's blue 0xFF3773F5 has red 55, green 115 and blue 245 and falls inside these limits.
// Paler tints have more red and drop out, which is how an enabled button is told from a disabled
// one.
bool isBrandBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 110 && qGreen(p) > 90 && qGreen(p) < 150; }
bool isBadgeRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 110 && qBlue(p) < 110; }
bool isBlack(QRgb p) { return qGray(p) < 40; }

// Every test starts the scene program in one state, then checks the picture against the boxes the
// program reported. Pixels are counted inside those boxes, so a check follows its widget when the
// layout moves.
class ProjectionPageScreenTest : public vn::test::ThemedSceneTest {
 protected:
  // The variable and the window title have to match the ones the scene's main uses.
  ProjectionPageScreenTest()
      : ThemedSceneTest({QString::fromUtf8(VN_PROJECTION_PAGE_SCENE), "VN_PROJECTION_PAGE_STATE",
                         u"vn-projection-page-scene"_s, u"ProjectionPageScreenTest_"_s}) {}
  // A key the report lacks and a hidden widget's empty object both end as an invalid rectangle, so
  // !isValid() stands for "not shown".
  QRect area(const vn::test::SceneShot& shot, const char* key) const {
    return rectFromReport(shot.report.value(QString::fromLatin1(key)).toObject());
  }
  int blue(const vn::test::SceneShot& shot, const char* key) const {
    return int(countPixels(shot.picture, isBrandBlue, area(shot, key)));
  }
  // Whole inside the picture.
  static bool whole(const vn::test::SceneShot& shot, const QRect& box) {
    // An invalid box fails too, so this check also proves that the widget is shown.
    return box.isValid() && shot.picture.rect().contains(box);
  }
};

TEST_P(ProjectionPageScreenTest, TheReceiverHalfWithAndWithoutItsQrPictureAndRefreshing) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto code = shoot(u"code"_s);
  ASSERT_FALSE(code.picture.isNull());
  const QRect tabs = area(code, "tabs");
  ASSERT_TRUE(whole(code, tabs));
  EXPECT_GT(ink(code, "tabs"), 60) << "Project and Extended";
  EXPECT_GT(countPixels(code.picture, isBadgeRed, area(code, "badge")), 20) << "the red NEW badge";
  const QRect qr = area(code, "qrPicture");
  ASSERT_TRUE(whole(code, qr)) << "the QR picture shows";
  // Black and near-white must each fill more than a fifth of the box: for 200 by 200 pixels, over
  // 8000 of each. A blank or solid picture fails one of the two.
  EXPECT_GT(countPixels(code.picture, isBlack, qr), qr.width() * qr.height() / 5) << "black modules";
  EXPECT_GT(countPixels(code.picture, [](QRgb p) { return qGray(p) > 240; }, qr), qr.width() * qr.height() / 5);
  // The picture and the placeholder exclude each other; the "noqr" part below checks the reverse.
  EXPECT_FALSE(area(code, "qrPlaceholder").isValid());
  EXPECT_GT(ink(code, "castCode"), 200) << "the six digits in large type";
  EXPECT_TRUE(whole(code, area(code, "refresh")));
  // The frame and hint are lighter than their ground in the dark look and darker in the light one,
  // so the test on gray turns round with the look.
  EXPECT_GT(countPixels(code.picture, [this](QRgb p) { return dark() ? qGray(p) > 90 : qGray(p) < 200; },
                        area(code, "input")),
            100)
      << "the input's frame and hint";
  EXPECT_EQ(code.report.value(u"buttonText"_s).toString(), u"Project"_s);

  const auto noqr = shoot(u"noqr"_s);
  const QRect placeholder = area(noqr, "qrPlaceholder");
  ASSERT_TRUE(whole(noqr, placeholder)) << "the placeholder glyph";
  EXPECT_EQ(placeholder.width(), 56);
  EXPECT_FALSE(area(noqr, "qrPicture").isValid());
  EXPECT_GT(countPixels(noqr.picture, [](QRgb p) { return qGray(p) < 250; }, placeholder), 100) << "the glyph is drawn";

  const auto refreshing = shoot(u"refreshing"_s);
  const QRect spinner = area(refreshing, "spinner");
  ASSERT_TRUE(whole(refreshing, spinner)) << "the spinner in place of the glyph";
  // The limit is low because the spinner is small and thin and is caught at whatever point of its
  // turn it has reached.
  EXPECT_GT(blue(refreshing, "spinner"), 4);
}

TEST_P(ProjectionPageScreenTest, CastingFromThisPc) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"projecting"_s);
  const QRect card = area(shot, "projectingCard");
  ASSERT_TRUE(whole(shot, card));
  EXPECT_GT(ink(shot, "projectingCard"), 300) << "Projecting... and the second line";
  // While a cast runs the projecting card takes the place of the code, the QR box and the refresh
  // action, so their boxes come back invalid.
  EXPECT_FALSE(area(shot, "refresh").isValid()) << "no refresh while casting";
  EXPECT_FALSE(area(shot, "qrBox").isValid());
  EXPECT_EQ(shot.report.value(u"buttonText"_s).toString(), u"End projection"_s);
  EXPECT_GT(blue(shot, "button"), 200);
  EXPECT_TRUE(whole(shot, area(shot, "statusLine")));
  EXPECT_GT(ink(shot, "statusLine"), 40) << "Casting from this device...";
}

TEST_P(ProjectionPageScreenTest, TheSafetyReminderCountingAndEnabled) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto counting = shoot(u"reminder"_s);
  const QRect dialog = area(counting, "dialog");
  ASSERT_TRUE(whole(counting, dialog)) << "the reminder shows whole";
  // The dialog widget is wider than its visible card by the shadow margin on both sides, 28 pixels
  // together. Widths from 427 to 429 pass for the card of 400.
  EXPECT_NEAR(dialog.width() - 28, 400, 1);
  // The exact second can be checked because the scene's clock never moves in this state.
  EXPECT_EQ(counting.report.value(u"acknowledgeText"_s).toString(), u"I understand (3s)"_s);
  EXPECT_FALSE(counting.report.value(u"acknowledgeEnabled"_s).toBool());
  EXPECT_GT(ink(counting, "dialog"), 800) << "title, message and buttons";

  const auto ready = shoot(u"reminderReady"_s);
  EXPECT_EQ(ready.report.value(u"acknowledgeText"_s).toString(), u"I understand"_s);
  EXPECT_TRUE(ready.report.value(u"acknowledgeEnabled"_s).toBool());
  // Both shots hold the same button, so the count of full blue rises with its enabling and not
  // with its size.
  EXPECT_GT(blue(ready, "acknowledge"), blue(counting, "acknowledge")) << "full blue once enabled";
}

TEST_P(ProjectionPageScreenTest, ThePickerWithTwoAndTenDisplays) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto two = shoot(u"picker2"_s);
  const QRect dialog = area(two, "dialog");
  ASSERT_TRUE(whole(two, dialog)) << "the picker shows whole";
  // The picker's card is 600 wide, again with 28 pixels of shadow around it.
  EXPECT_NEAR(dialog.width() - 28, 600, 1);
  EXPECT_EQ(two.report.value(u"items"_s).toInt(), 2);
  const QRect grid = area(two, "grid");
  const QRect first = area(two, "item0");
  ASSERT_TRUE(grid.isValid());
  // The grid keeps a height of at least two rows, so two displays in one row still leave an empty
  // row below.
  EXPECT_GE(grid.height(), 2 * first.height()) << "two rows high for one row of items";
  EXPECT_GT(blue(two, "item0"), 300) << "the first display chosen, its border and mark blue";

  const auto ten = shoot(u"picker10"_s);
  EXPECT_EQ(ten.report.value(u"items"_s).toInt(), 10);
  const QRect tenGrid = area(ten, "grid");
  const QRect tenFirst = area(ten, "item0");
  // Together the two bounds pin three rows plus gaps. For a grid 600 wide an item is about 164
  // high and the grid 517, which lies between 3 * 164 = 492 and 4 * 164 = 656. The remaining row
  // is reached by scrolling.
  EXPECT_LT(tenGrid.height(), 4 * tenFirst.height()) << "three rows show";
  EXPECT_GE(tenGrid.height(), 3 * tenFirst.height());
  EXPECT_TRUE(whole(ten, area(ten, "dialog")));
}

TEST_P(ProjectionPageScreenTest, TheExtendedTabHoldsTheExtendedScreenPanel) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"extended"_s);
  // The panel must lie whole in the window, and the ink count below rules out an empty one.
  ASSERT_TRUE(whole(shot, area(shot, "extended")));
  EXPECT_GT(ink(shot, "extended"), 80) << "the panel of a PC without the extended screen (the scene has no service link)";
  EXPECT_FALSE(area(shot, "qrBox").isValid()) << "the casting tab is hidden";
}

// Each test runs once per look. The look also becomes the end of the test's name, as in
// Looks/ProjectionPageScreenTest.CastingFromThisPc/dark.
INSTANTIATE_TEST_SUITE_P(Looks, ProjectionPageScreenTest, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
