// The notice window parts under a virtual display, light and dark.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;

namespace {

// A name the report lacks gives an empty object here, not an error, so a wrong name shows up later
// as failed geometry checks.
QRect rectFrom(const QJsonObject& report, const QString& name) {
  return vn::test::rectFromReport(report.value(name).toObject());
}

// Anything clearly off the ground colour.
std::function<bool(QRgb)> inkOn(QRgb ground) {
  // The ground is captured by value, since the returned function outlives this call. The tolerance
  // of 40 keeps slight shades of the ground from counting as ink.
  return [ground](QRgb pixel) { return !vn::test::nearColor(pixel, ground, 40); };
}
// The green band does the sorting: pure red (255, 0, 0) is too low in green, yellow (255, 255, 0)
// too high, and (255, 125, 0) passes.
bool isOrange(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) > 90 && qGreen(pixel) < 160 && qBlue(pixel) < 80; }
// Greys and white fail because their red is as high as their blue; the cap on green shuts out
// cyan.
bool isBlue(QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 120 && qGreen(pixel) < 170; }

// GoogleTest builds a new fixture for each parameter, so each theme gets a virtual display of its
// own.
class BadgeScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  vn::test::VirtualDisplay display;
};

TEST_P(BadgeScreenTest, NoticePartsShowTheirTextsIconsAndButtons) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString state = QString::fromLatin1(GetParam());
  // Must equal the window colour the scene paints for this state, or the whole ground would count
  // as ink.
  const QRgb ground = state == u"dark"_s ? 0xFF232324 : 0xFFFFFFFF;
  // Set before the scene is started, so that its process can inherit the place of the icons.
  qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  // The predicate asks for more than 800 pixels of ink, which a blank window cannot give. The
  // state is part of the shot's name, which keeps light and dark apart.
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_BADGE_SCENE_PATH), "VN_BADGE_SCENE_STATE", state, u"vn-badge-scene"_s,
      [ground](const QImage& picture) { return countPixels(picture, inkOn(ground)) > 800; },
      u"BadgeScreenTest_"_s + state);
  ASSERT_EQ(shot.picture.size(), QSize(400, 260));
  EXPECT_EQ(shot.report.value(u"title"_s).toString(), u"New device notification"_s);
  EXPECT_EQ(shot.report.value(u"risk"_s).toString(), u"Using long-term code, low security. Use daily code instead"_s);
  EXPECT_EQ(shot.report.value(u"right"_s).toString(), u"Reject(42s)"_s);

  const QRect bar = rectFrom(shot.report, u"titleBar"_s);
  const QRect risk = rectFrom(shot.report, u"riskLine"_s);
  const QRect boxes = rectFrom(shot.report, u"permissionLine"_s);
  const QRect buttons = rectFrom(shot.report, u"buttonRow"_s);
  EXPECT_GE(bar.height(), 48);
  EXPECT_GE(risk.height(), 32);
  EXPECT_GE(boxes.height(), 32);
  // QRect::bottom() is the last row inside the rectangle, so a strict "less than" lets two parts
  // touch but not overlap.
  EXPECT_LT(bar.bottom(), risk.top());
  EXPECT_LT(risk.bottom(), boxes.top());
  EXPECT_LT(boxes.bottom(), buttons.top());
  // The window is 260 high, so 259 is its last row.
  EXPECT_LE(buttons.bottom(), 259) << "the button row is cut";
  EXPECT_GT(countPixels(shot.picture, inkOn(ground), bar), 300) << "the title bar is not drawn";
  // The warning icon is orange; the line's text is drawn.
  EXPECT_GT(countPixels(shot.picture, isOrange, risk.adjusted(0, 0, -(risk.width() - 40), 0)), 20) << "no warning icon";
  // Starts 40 px in, to the right of the strip searched for the icon, so the icon cannot pass for
  // text.
  EXPECT_GT(countPixels(shot.picture, inkOn(ground), risk.adjusted(40, 0, 0, 0)), 200) << "no risk text";
  EXPECT_GT(countPixels(shot.picture, inkOn(ground), boxes), 200) << "the check boxes are not drawn";
  // The right button is the primary one.
  EXPECT_GT(countPixels(shot.picture, isBlue, buttons), 1000) << "the right button is not filled";
}

INSTANTIATE_TEST_SUITE_P(Themes, BadgeScreenTest, ::testing::Values("light", "dark"));

class NoticeScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  vn::test::VirtualDisplay display;
};

// Text and grounds in grey or white fail, as their three channels are about equal; green has to
// stand well above both others.
bool isGreen(QRgb pixel) { return qGreen(pixel) > 140 && qRed(pixel) < 90 && qBlue(pixel) < 110; }

TEST_P(NoticeScreenTest, DeviceListNoticeShowsWhoWhatAndWhen) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString theme = QString::fromLatin1(GetParam());
  qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  // Waits for green rather than for any ink, so the picture is not accepted before the platform
  // glyph is drawn.
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_BADGE_SCENE_PATH), "VN_BADGE_SCENE_STATE", u"notice-"_s + theme, u"vn-badge-scene"_s,
      [](const QImage& picture) { return countPixels(picture, isGreen) > 20; }, u"NoticeScreenTest_deviceList_"_s + theme);
  ASSERT_EQ(shot.picture.size(), QSize(400, 174));
  // Put together from the scene's peername "Ann" and its plugin "desktop".
  EXPECT_EQ(shot.report.value(u"message"_s).toString(), u"Ann Remote Desktop"_s);
  EXPECT_EQ(shot.report.value(u"time"_s).toString(), u"2026/03/05 14:07:09"_s);
  // Sampled at the left edge below the title bar, so the ink checks follow whatever ground the
  // notice paints in either theme.
  const QRgb ground = shot.picture.pixel(3, 100);
  // The title bar at the top, the green platform glyph and the message in the middle, "OK" filled
  // at the bottom right.
  EXPECT_GT(countPixels(shot.picture, inkOn(ground), QRect(0, 0, 400, 48)), 300) << "no title bar";
  EXPECT_GT(countPixels(shot.picture, isGreen, QRect(0, 48, 80, 70)), 20) << "no platform glyph";
  EXPECT_GT(countPixels(shot.picture, inkOn(ground), QRect(40, 48, 360, 62)), 400) << "no message";
  // The bottom right part of the 400 x 174 window: x from 200 to 399, y from 110 to 173.
  EXPECT_GT(countPixels(shot.picture, isBlue, QRect(200, 110, 200, 64)), 600) << "no OK button";
}

TEST_P(NoticeScreenTest, AttentionNoticeShowsItsBanner) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString theme = QString::fromLatin1(GetParam());
  qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_BADGE_SCENE_PATH), "VN_BADGE_SCENE_STATE", u"attention-"_s + theme, u"vn-badge-scene"_s,
      [](const QImage& picture) { return countPixels(picture, isBlue) > 100; }, u"NoticeScreenTest_attention_"_s + theme);
  ASSERT_EQ(shot.picture.size(), QSize(400, 80));
  EXPECT_EQ(shot.report.value(u"title"_s).toString(), u"New device notification"_s);
  // The last pixel of the 400 x 80 picture, a corner taken as bare ground.
  const QRgb ground = shot.picture.pixel(399, 79);
  // A 32 px square, 12 px from the left and centred in the height: (80 - 32) / 2 = 24. The text
  // area then begins at 12 + 32 + 8 = 52.
  EXPECT_GT(countPixels(shot.picture, isBlue, QRect(12, 24, 32, 32)), 100) << "no logo";
  EXPECT_GT(countPixels(shot.picture, inkOn(ground), QRect(52, 0, 348, 80)), 400) << "no title and tips";
}

INSTANTIATE_TEST_SUITE_P(Themes, NoticeScreenTest, ::testing::Values("light", "dark"));

using AdScreenTest = NoticeScreenTest;

// The least ad root: its picture fills the pop-up and the close mark sits over its top right.
TEST_P(AdScreenTest, AdPopUpShowsItsPictureAndCloseMark) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString theme = QString::fromLatin1(GetParam());
  qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  // Asking for 8000 blue pixels holds the shot back until the ad picture itself is painted, not
  // just its frame.
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_BADGE_SCENE_PATH), "VN_BADGE_SCENE_STATE", u"ad-"_s + theme, u"vn-badge-scene"_s,
      [](const QImage& picture) { return countPixels(picture, isBlue) > 8000; },
      u"AdScreenTest_"_s + theme);
  ASSERT_EQ(shot.picture.size(), QSize(440, 240));
  EXPECT_TRUE(shot.report.value(u"shown"_s).toBool()) << "the picture did not load";
  EXPECT_EQ(rectFrom(shot.report, u"picture"_s), QRect(0, 0, 440, 240));
  const QRect close = rectFrom(shot.report, u"close"_s);
  // 440 - 24 - 8 = 408, which leaves 8 px free at the right and at the top.
  EXPECT_EQ(close, QRect(440 - 24 - 8, 8, 24, 24));
  // The picture (the app's monitor drawing, cut to cover the pop-up) shows its blue screen across
  // the middle; the close mark's white cross on its veil sits at the top right.
  EXPECT_GT(countPixels(shot.picture, isBlue, QRect(60, 40, 320, 160)), 8000) << "the picture does not fill the pop-up";
  // Lighter than the veil over either ground: the thin cross is smoothed, never pure white.
  const auto isWhite = [](QRgb pixel) { return qRed(pixel) > 170 && qGreen(pixel) > 170 && qBlue(pixel) > 170; };
  const auto isVeiled = [](QRgb pixel) { return qRed(pixel) < 180 && qGreen(pixel) < 180 && qBlue(pixel) < 180; };
  // The mark covers 24 x 24 = 576 pixels, of which more than 200 must be dark. The glyph is then
  // sought in the inner 12 x 12, away from the veil's edges.
  EXPECT_GT(countPixels(shot.picture, isVeiled, close), 200) << "no veil under the close mark";
  EXPECT_GT(countPixels(shot.picture, isWhite, close.adjusted(6, 6, -6, -6)), 8) << "no close glyph";
}

// The alias shares the fixture class, but TEST_P registers under the name written there, so this
// suite needs its own themes.
INSTANTIATE_TEST_SUITE_P(Themes, AdScreenTest, ::testing::Values("light", "dark"));

}  // namespace
