// The box's badge under a virtual display: round, 60 × 60, its normal picture, and the hot one
// under the pointer, on a light and a dark desktop.
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

class W8BadgeScreenTest : public ::testing::TestWithParam<QString> {
 protected:
  vn::test::SceneShot photograph(const QString& state) {
    const QString full = state + GetParam();
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_W8_BADGE_SCENE_PATH), "VN_W8_BADGE_STATE", full, u"vn-w8-badge-scene"_s,
        [](const QImage& picture) { return !picture.isNull(); }, u"W8BadgeScreenTest_"_s + full);
  }
  // The badge drawn round in its 60 × 60 frame: the corners show the desktop, the middle the
  // badge's white glyph on its disc.
  static void expectRoundBadge(const vn::test::SceneShot& shot) {
    ASSERT_EQ(shot.picture.size(), QSize(200, 200));
    const QRect badge = rectFromReport(shot.report.value(u"badge"_s).toObject());
    ASSERT_EQ(badge, QRect(70, 70, 60, 60));
    const QRgb desktop = shot.picture.pixel(5, 5);
    for (const QPoint corner : {badge.topLeft(), badge.topRight(), badge.bottomLeft(), badge.bottomRight()}) {
      EXPECT_EQ(shot.picture.pixel(corner), desktop) << "the badge is not round";
    }
    const int disc = countPixels(shot.picture, [desktop](QRgb p) { return p != desktop; }, badge);
    // A circle of radius 30 covers about 2827 of the 3600 pixels.
    EXPECT_GT(disc, 2600) << "the badge is blank or cut";
    EXPECT_LT(disc, 3050) << "the badge is square";
    const int glyph = countPixels(shot.picture, [](QRgb p) { return qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235; },
                                  badge.adjusted(15, 15, -15, -15));
    EXPECT_GT(glyph, 60) << "no glyph";
    EXPECT_EQ(shot.report.value(u"button"_s).toString(), u"W0.8"_s);
  }

  vn::test::VirtualDisplay display;
};

TEST_P(W8BadgeScreenTest, NormalBadgeIsADarkDisc) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = photograph(u"normal"_s);
  expectRoundBadge(shot);
  EXPECT_FALSE(shot.report.value(u"hovered"_s).toBool());
  const QRgb fill = shot.picture.pixel(80, 100);
  EXPECT_LT(qBlue(fill), 110) << "not the normal picture";
}

TEST_P(W8BadgeScreenTest, UnderThePointerTheBadgeTurnsHot) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = photograph(u"hot"_s);
  expectRoundBadge(shot);
  EXPECT_TRUE(shot.report.value(u"hovered"_s).toBool());
  const QRgb fill = shot.picture.pixel(80, 100);
  EXPECT_GT(qBlue(fill), 200) << "not the hot picture";
  EXPECT_GT(qBlue(fill), qRed(fill) + 100);
}

INSTANTIATE_TEST_SUITE_P(Themes, W8BadgeScreenTest, ::testing::Values(QString(), u"-dark"_s),
                         [](const auto& info) { return info.param.isEmpty() ? std::string("light") : std::string("dark"); });

}  // namespace
