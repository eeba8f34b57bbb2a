// The incoming request window and the windows that follow it under a virtual display, light and
// dark: the account being checked, a verified enterprise, a risky requester during and after the
// caution countdown, the rights disabled, the Windows-user request, the interrupt warning and the
// add-to-blacklist window with one and two rows.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;

namespace {

// A name missing from the report and a hidden part both arrive as an empty object, so a misspelt
// name looks just like a part that is not shown.
QRect requestRectFrom(const QJsonObject& report, const QString& name) {
  return vn::test::rectFromReport(report.value(name).toObject());
}

// Counts a pixel as ink when it is not within 40 of the ground colour. The ground is sampled from
// the picture itself, so one test serves both themes.
std::function<bool(QRgb)> requestInkOn(QRgb ground) {
  return [ground](QRgb pixel) { return !vn::test::nearColor(pixel, ground, 40); };
}
// Red and green are capped as well as blue being high, so white (255, 255, 255) fails on red and a
// light gray fails too.
bool requestIsBlue(QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 120 && qGreen(pixel) < 170; }
// The caps on green and blue keep white and gray from counting as red.
bool requestIsRed(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 110 && qBlue(pixel) < 130; }

// The parameter is the theme name that ends the scene's state. googletest makes a new fixture for
// each test, so each one has a display of its own.
class RequestScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Joins kind and theme into the state the scene program parses, for example "risky-light", and
  // uses it in the picture's name as well. The kind must be one the scene knows. The ready
  // predicate judges the picture, so it has to ask for something that appears in both themes.
  vn::test::SceneShot shoot(const QString& kind, const std::function<bool(const QImage&)>& ready) {
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    const QString state = kind + u"-"_s + QString::fromLatin1(GetParam());
    return vn::test::photographScene(display, QString::fromUtf8(VN_REQUEST_SCENE_PATH), "VN_REQUEST_SCENE_STATE", state,
                                     u"vn-request-scene"_s, ready, u"RequestScreenTest_"_s + state);
  }
  // Ink of the title, the account line and both buttons: nothing of the window is blank or cut.
  void expectRequestDrawn(const vn::test::SceneShot& shot) {
    // Sampled three pixels in from the bottom right corner, which has to be bare background; if a
    // button reached there, the ink counts would measure the wrong thing.
    const QRgb ground = shot.picture.pixel(shot.picture.width() - 3, shot.picture.height() - 3);
    EXPECT_GT(countPixels(shot.picture, requestInkOn(ground), QRect(0, 0, 400, 48)), 200) << "no title bar";
    EXPECT_GT(countPixels(shot.picture, requestInkOn(ground), requestRectFrom(shot.report, u"holder"_s)), 300) << "no requester";
    const QRect refuse = requestRectFrom(shot.report, u"refuseRect"_s);
    const QRect accept = requestRectFrom(shot.report, u"acceptRect"_s);
    // A failed ASSERT leaves only this helper, and the calling test goes on with its own checks.
    ASSERT_FALSE(refuse.isEmpty());
    ASSERT_FALSE(accept.isEmpty());
    // QRect::bottom() is the last row inside the rectangle, so in a picture 248 high the lowest
    // allowed value is 247.
    EXPECT_LE(accept.bottom(), shot.picture.height() - 1) << "the buttons are cut";
    EXPECT_LT(refuse.right(), accept.left());
    EXPECT_GT(countPixels(shot.picture, requestInkOn(ground), refuse), 100) << "Reject is not drawn";
  }
  vn::test::VirtualDisplay display;
};

TEST_P(RequestScreenTest, WhileTheAccountIsCheckedAcceptIsBlue) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // The account line never resolves in this state, so the blue of Accept is the sign that the
  // window has been drawn.
  const vn::test::SceneShot shot = shoot(u"checking"_s, [](const QImage& p) { return countPixels(p, requestIsBlue) > 400; });
  ASSERT_EQ(shot.picture.size(), QSize(400, 248));
  EXPECT_EQ(shot.report.value(u"title"_s).toString(), u"Ann is requesting control."_s);
  EXPECT_EQ(shot.report.value(u"riskLine"_s).toString(), u"Checking account..."_s);
  // The scene does not advance its clock here, so the refusal countdown still shows its full 60
  // seconds.
  EXPECT_EQ(shot.report.value(u"refuse"_s).toString(), u"Reject(60s)"_s);
  expectRequestDrawn(shot);
  EXPECT_GT(countPixels(shot.picture, requestIsBlue, requestRectFrom(shot.report, u"acceptRect"_s)), 400) << "Accept is not blue";
  EXPECT_FALSE(requestRectFrom(shot.report, u"rights"_s).isEmpty()) << "a desktop request shows the rights";
}

TEST_P(RequestScreenTest, AVerifiedEnterpriseShowsItsName) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"enterprise"_s, [](const QImage& p) { return countPixels(p, requestIsBlue) > 400; });
  ASSERT_EQ(shot.picture.size(), QSize(400, 248));
  EXPECT_EQ(shot.report.value(u"riskLine"_s).toString(), u"Acme(Verified)"_s);
  expectRequestDrawn(shot);
}

TEST_P(RequestScreenTest, ARiskyRequesterGetsTheRedLineAndAGrayCountdown) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // Only the warning line and its icon are red while Accept is held back, hence the low threshold
  // of 40; waiting for 400, as the next test does, would be waiting for a red button.
  const vn::test::SceneShot shot = shoot(u"risky"_s, [](const QImage& p) { return countPixels(p, requestIsRed) > 40; });
  ASSERT_EQ(shot.picture.size(), QSize(400, 248));
  EXPECT_EQ(shot.report.value(u"accept"_s).toString(), u"Accept Carefully(7s)"_s);
  expectRequestDrawn(shot);
  // The text and the icon are joined into one area, so red pixels in either of them count towards
  // the 40.
  const QRect line = requestRectFrom(shot.report, u"line"_s).united(requestRectFrom(shot.report, u"icon"_s));
  EXPECT_GT(countPixels(shot.picture, requestIsRed, line), 40) << "the warning line is not red";
  const QRect accept = requestRectFrom(shot.report, u"acceptRect"_s);
  // A limit of 20 rather than zero tolerates a few stray pixels; a filled button has more than
  // 400.
  EXPECT_LT(countPixels(shot.picture, requestIsBlue, accept), 20) << "a held-back Accept is gray";
  EXPECT_LT(countPixels(shot.picture, requestIsRed, accept), 20);
}

TEST_P(RequestScreenTest, AfterTheCountdownAcceptIsRed) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // More than 400 red pixels means the button itself has turned red, as the warning line alone is
  // only expected to pass 40.
  const vn::test::SceneShot shot = shoot(u"red"_s, [](const QImage& p) { return countPixels(p, requestIsRed) > 400; });
  EXPECT_EQ(shot.report.value(u"accept"_s).toString(), u"Accept Carefully"_s);
  expectRequestDrawn(shot);
  EXPECT_GT(countPixels(shot.picture, requestIsRed, requestRectFrom(shot.report, u"acceptRect"_s)), 400) << "Accept is not red";
}

TEST_P(RequestScreenTest, WithoutKeyboardAndMouseTheOtherRightsAreDisabled) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"boxes"_s, [](const QImage& p) { return countPixels(p, requestIsBlue) > 400; });
  EXPECT_TRUE(shot.report.value(u"clipDisabled"_s).toBool());
  expectRequestDrawn(shot);
  const QRect rights = requestRectFrom(shot.report, u"rights"_s);
  ASSERT_FALSE(rights.isEmpty());
  // Near the bottom right corner of a window 400 by 248, clear of the rights and the buttons.
  const QRgb ground = shot.picture.pixel(398, 246);
  // The two counts belong together: enough ink proves that the boxes are there, and next to no
  // blue proves that none is ticked. Either alone would also pass for a wrong picture, such as an
  // empty area.
  EXPECT_GT(countPixels(shot.picture, requestInkOn(ground), rights), 200) << "the check boxes are not drawn";
  EXPECT_LT(countPixels(shot.picture, requestIsBlue, rights), 30) << "no box is ticked";
}

TEST_P(RequestScreenTest, TheWindowsUserRequestAsksToExit) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"winuser"_s, [](const QImage& p) { return countPixels(p, requestIsBlue) > 600; });
  ASSERT_EQ(shot.picture.size(), QSize(380, 220));
  // The scene's clock stands still, so the countdown is seen at its first value.
  EXPECT_EQ(shot.report.value(u"confirm"_s).toString(), u"Exit Now (50s)"_s);
  const QRect confirm = requestRectFrom(shot.report, u"confirmRect"_s);
  const QRect cancel = requestRectFrom(shot.report, u"cancelRect"_s);
  EXPECT_GE(confirm.width(), 150);
  EXPECT_GE(confirm.height(), 40);
  // Row 219 is the last one of a window 220 high.
  EXPECT_LE(cancel.bottom(), 219) << "the buttons are cut";
  EXPECT_GT(countPixels(shot.picture, requestIsBlue, confirm), 600) << "Exit Now is not filled";
  const QRgb ground = shot.picture.pixel(2, 218);
  // The strip between the title bar and the buttons: it starts at row 60 and ends just above Exit
  // Now, wherever the layout has put it.
  EXPECT_GT(countPixels(shot.picture, requestInkOn(ground), QRect(20, 60, 340, confirm.top() - 60)), 500) << "no text";
}

TEST_P(RequestScreenTest, TheInterruptWindowWarnsAndCountsDown) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"interrupt"_s, [](const QImage& p) { return countPixels(p, requestIsRed) > 400; });
  ASSERT_EQ(shot.picture.size(), QSize(400, 172));
  EXPECT_EQ(shot.report.value(u"continue"_s).toString(), u"Continue(10s)"_s);
  const QRect next = requestRectFrom(shot.report, u"continueRect"_s);
  EXPECT_LE(next.bottom(), 171) << "the buttons are cut";
  EXPECT_GT(countPixels(shot.picture, requestIsRed, next), 400) << "Continue is not red";
  const QRgb ground = shot.picture.pixel(2, 170);
  // Covers rows 48 to 105, below the title bar and above the buttons, so only the warning text can
  // supply the ink.
  EXPECT_GT(countPixels(shot.picture, requestInkOn(ground), QRect(20, 48, 360, 58)), 400) << "no warning";
}

TEST_P(RequestScreenTest, TheBlacklistOffersTwoRowsOrOnlyTheDevice) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // Both variants are taken in one test because their heights are compared below.
  const vn::test::SceneShot two = shoot(u"blacklist2"_s, [](const QImage& p) { return countPixels(p, requestIsBlue) > 400; });
  EXPECT_EQ(two.report.value(u"rows"_s).toInt(), 2);
  EXPECT_FALSE(requestRectFrom(two.report, u"account"_s).isEmpty());
  EXPECT_FALSE(two.report.value(u"blockDisabled"_s).toBool());
  const QRect unblock = requestRectFrom(two.report, u"unblock"_s);
  EXPECT_LE(unblock.bottom(), two.picture.height() - 1) << "the buttons are cut";
  EXPECT_GT(countPixels(two.picture, requestIsBlue, unblock), 400) << "Unblock is not filled";
  const vn::test::SceneShot one = shoot(u"blacklist1"_s, [](const QImage& p) { return countPixels(p, requestIsBlue) > 400; });
  EXPECT_EQ(one.report.value(u"rows"_s).toInt(), 1);
  // The scene reports a hidden row as an empty object, so an empty rectangle means that the
  // account row is not offered.
  EXPECT_TRUE(requestRectFrom(one.report, u"account"_s).isEmpty());
  EXPECT_TRUE(one.report.value(u"blockDisabled"_s).toBool());
  // Compared with each other and not with fixed numbers, since the scene sizes this window by its
  // measured height.
  EXPECT_LT(one.picture.height(), two.picture.height()) << "one row is lower";
  EXPECT_LE(requestRectFrom(one.report, u"unblock"_s).bottom(), one.picture.height() - 1) << "the buttons are cut";
  const QRgb ground = one.picture.pixel(2, one.picture.height() - 2);
  EXPECT_GT(countPixels(one.picture, requestInkOn(ground), requestRectFrom(one.report, u"device"_s)), 150) << "no device row";
}

// Runs each test above once per theme; index 0 in the test name is light and 1 is dark.
INSTANTIATE_TEST_SUITE_P(Themes, RequestScreenTest, ::testing::Values("light", "dark"));

}  // namespace
