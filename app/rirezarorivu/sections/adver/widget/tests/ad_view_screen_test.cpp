// The engine's ad views photographed under a virtual display in the light and the dark look: the
// home picture ad at its 190 x 88 slot with the close button in its corner, the search text ad on
// two lines ending in an ellipsis, with its close mark always or only while hovered, a text ad led
// by the style's icon or by the ad's picture, and the pages of the pop-up ad window and of the
// window beside the home page.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "themed_scene_test.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

class AdViewScreenTest : public vn::test::ThemedSceneTest {
 protected:
  AdViewScreenTest()
      : ThemedSceneTest({QString::fromUtf8(VN_AD_VIEW_SCENE_PATH), "VN_AD_VIEW_STATE", u"vn-ad-view-scene"_s,
                         u"AdViewScreenTest_"_s}) {}
};

bool white(QRgb p) { return qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235; }

TEST_P(AdViewScreenTest, HomePictureAdFillsItsSlotWithTheCloseButtonInItsCorner) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"picture"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QRect view = rectFromReport(shot.report.value(u"view"_s).toObject());
  EXPECT_EQ(view.size(), QSize(190, 88));
  // The stand-in's picture: its own colour over the slot and the key written in white.
  const QRgb middle = shot.picture.pixel(view.left() + 20, view.center().y());
  const QRgb background = shot.picture.pixel(10, 10);
  EXPECT_NE(middle, background) << "the picture is drawn";
  EXPECT_GT(countPixels(shot.picture, white, view.adjusted(4, 4, -40, -4)), 200) << "the picture's letters";
  const QRect close = rectFromReport(shot.report.value(u"close"_s).toObject());
  ASSERT_FALSE(close.isEmpty()) << "no close button";
  EXPECT_EQ(close.top(), view.top() + 8);
  EXPECT_EQ(close.right(), view.right() - 8);
  EXPECT_TRUE(view.contains(close));
  // The box's shadow, drawn beside it on the page: darker just below the box (it falls 4 down)
  // than above it, fading out before 30 px; the page's own colour further away.
  const QRect shadow = rectFromReport(shot.report.value(u"shadow"_s).toObject());
  ASSERT_FALSE(shadow.isEmpty()) << "no shadow under the box";
  EXPECT_TRUE(shadow.contains(view));
  const auto shade = [&](int x, int y) { return qGray(background) - qGray(shot.picture.pixel(x, y)); };
  const int below = shade(view.center().x(), view.bottom() + 3);
  const int above = shade(view.center().x(), view.top() - 3);
  const int side = shade(view.right() + 3, view.center().y());
  EXPECT_GE(below, GetParam() == u"light"_s ? 12 : 1) << "the shadow below the box (above " << above << ", beside " << side << ")";
  EXPECT_GT(below, above) << "the shadow falls downwards";
  EXPECT_GE(side, 1) << "the shadow beside the box";
  EXPECT_LE(std::abs(shade(view.center().x(), view.bottom() + 40)), 1) << "the shadow fades out";
}

TEST_P(AdViewScreenTest, SearchTextAdShowsTwoLinesWithAnEllipsis) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"text"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QJsonObject title = shot.report.value(u"title"_s).toObject();
  const QStringList lines = title.value(u"text"_s).toString().split(u'\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines.last().endsWith(u"…"_s)) << lines.last().toStdString();
  EXPECT_GT(countPixels(shot.picture, white, rectFromReport(title)), 60) << "white text on the dark box";
  const QRect view = rectFromReport(shot.report.value(u"view"_s).toObject());
  const QRgb box = shot.picture.pixel(view.left() + 3, view.center().y());
  EXPECT_EQ(qRed(box), 0x2A);
  EXPECT_FALSE(rectFromReport(shot.report.value(u"close"_s).toObject()).isEmpty()) << "the close mark is always shown";
}

TEST_P(AdViewScreenTest, ATextAdClosedOnHoverShowsItsMarkOnlyWhileHovered) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"text-hover"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QRect close = rectFromReport(shot.report.value(u"close"_s).toObject());
  ASSERT_FALSE(close.isEmpty()) << "hovered: the close mark shows";
  EXPECT_EQ(close.size(), QSize(16, 16));
}

// A text ad led by the style's icon (a white glyph, 16 square) or by the ad's own picture (the
// style's 32 x 32, round-cornered): 8 from the box's left, its padding of 16 before the title.
TEST_P(AdViewScreenTest, ATextAdIsLedByTheStylesIconOrTheAdsPicture) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const auto& [kind, size] : {std::pair{u"text-icon"_s, QSize(16, 16)}, std::pair{u"text-picture"_s, QSize(32, 32)}}) {
    SCOPED_TRACE(kind.toStdString());
    const auto shot = shoot(kind);
    ASSERT_FALSE(shot.picture.isNull());
    const QRect view = rectFromReport(shot.report.value(u"view"_s).toObject());
    EXPECT_EQ(view.size(), QSize(320, 48));
    const QRect leading = rectFromReport(shot.report.value(u"leading"_s).toObject());
    ASSERT_FALSE(leading.isEmpty()) << "nothing leads the title";
    EXPECT_EQ(leading.size(), size);
    EXPECT_EQ(leading.left(), view.left() + 8);
    EXPECT_EQ(leading.center().y(), view.center().y());
    const QRect title = rectFromReport(shot.report.value(u"title"_s).toObject());
    EXPECT_EQ(title.left(), leading.right() + 1 + 16);
    EXPECT_GT(countPixels(shot.picture, white, title), 60) << "the title is drawn";
    const auto boxGrey = [](QRgb p) { return qRed(p) == 0x2A && qGreen(p) == 0x2A && qBlue(p) == 0x2B; };
    const int covered = leading.width() * leading.height() - countPixels(shot.picture, boxGrey, leading);
    if (kind == u"text-icon"_s) {
      // A thin glyph, smoothed: light strokes on the dark box.
      const auto light = [](QRgb p) { return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150; };
      EXPECT_GT(countPixels(shot.picture, light, leading), 10) << "the icon's glyph in white";
    } else {
      EXPECT_GT(covered, leading.width() * leading.height() * 3 / 4) << "the picture fills its box";
    }
  }
}

// The start-up pop-up window's page: the picture over the whole 440 x 240 window and, 8 from its
// top and right, the dark bar with the box "7天不再提醒" and the underlined "关闭广告".
TEST_P(AdViewScreenTest, PopUpWindowPageShowsTheNoRemindBarInItsCorner) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"popup"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QRect view = rectFromReport(shot.report.value(u"view"_s).toObject());
  EXPECT_EQ(view.size(), QSize(440, 240));
  const QRect bar = rectFromReport(shot.report.value(u"bar"_s).toObject());
  ASSERT_FALSE(bar.isEmpty()) << "no close bar";
  EXPECT_EQ(bar.top(), view.top() + 8);
  EXPECT_EQ(bar.right(), view.right() - 8);
  EXPECT_EQ(bar.height(), 30);
  EXPECT_TRUE(rectFromReport(shot.report.value(u"close"_s).toObject()).isEmpty()) << "the bar is the close";
  EXPECT_EQ(shot.report.value(u"remind"_s).toObject().value(u"text"_s).toString(), u"7天不再提醒"_s);
  EXPECT_EQ(shot.report.value(u"link"_s).toObject().value(u"text"_s).toString(), u"关闭广告"_s);
  const QRect link = rectFromReport(shot.report.value(u"link"_s).toObject());
  EXPECT_TRUE(bar.contains(link));
  EXPECT_GT(countPixels(shot.picture, white, link), 20) << "white letters on the bar";
  EXPECT_GT(countPixels(shot.picture, white, rectFromReport(shot.report.value(u"remind"_s).toObject())), 20);
  // The picture is drawn under the bar: the stand-in's letters below it.
  EXPECT_GT(countPixels(shot.picture, white, view.adjusted(4, 44, -4, -4)), 200) << "the picture's letters";
}

// The page of the window beside the home page: 220 x 640 with its close button 14 from the top
// and 8 from the right.
TEST_P(AdViewScreenTest, RightAdWindowPageHasItsCloseButton14FromTheTop) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"right"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QRect view = rectFromReport(shot.report.value(u"view"_s).toObject());
  EXPECT_EQ(view.size(), QSize(220, 640));
  const QRect close = rectFromReport(shot.report.value(u"close"_s).toObject());
  ASSERT_FALSE(close.isEmpty()) << "no close button";
  EXPECT_EQ(close.top(), view.top() + 14);
  EXPECT_EQ(close.right(), view.right() - 8);
  EXPECT_TRUE(rectFromReport(shot.report.value(u"bar"_s).toObject()).isEmpty());
  EXPECT_GT(countPixels(shot.picture, white, view.adjusted(4, 40, -4, -4)), 200) << "the picture's letters";
}

INSTANTIATE_TEST_SUITE_P(Looks, AdViewScreenTest, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
