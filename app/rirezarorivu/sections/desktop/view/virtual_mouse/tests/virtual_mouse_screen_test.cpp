// The pointer-mode wheel under a virtual display, photographed on a large session and on a
// phone-sized one: in its corner, whole, the ring grey over the picture and the knob at the top.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

using Shot = vn::test::SceneShot;

bool isPicture(QRgb p) { return nearColor(p, 0xFF306030, 6) || nearColor(p, 0xFF603030, 6); }
bool isWhite(QRgb p) { return qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235; }
// The translucent light ring over the picture: much lighter than the picture, not white.
bool isRing(QRgb p) { return qGreen(p) > 120 && qGreen(p) < 220 && std::abs(qRed(p) - qBlue(p)) < 40; }

class VirtualMouseScreenTest : public ::testing::Test {
 protected:
  Shot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QStringLiteral(VN_VIRTUAL_MOUSE_SCENE_PATH), "VN_VIRTUAL_MOUSE_SCENE_STATE", state,
        u"vn-virtual-mouse-scene"_s, [](const QImage& picture) { return countPixels(picture, isWhite) > 100; },
        u"VirtualMouseScreenTest_"_s + state);
  }
  // The wheel in its square: ring all round, the knob at twelve o'clock, the picture outside.
  static void expectWheel(const Shot& shot, const QRect& wheel) {
    const QPoint c = wheel.center();
    const int r = wheel.width() / 2 - 19;
    for (const QPoint& onRing : {QPoint(c.x() + r, c.y()), QPoint(c.x(), c.y() + r), QPoint(c.x() - r, c.y())}) {
      const QRect spot(onRing - QPoint(3, 3), QSize(7, 7));
      EXPECT_GT(countPixels(shot.picture, isRing, spot), 30) << onRing.x() << "," << onRing.y();
    }
    const QRect knob(c.x() - 6, c.y() - r - 6, 13, 13);
    EXPECT_GT(countPixels(shot.picture, isWhite, knob), 100) << "the knob at the top";
    // The wheel's centre and the rest of the session show the picture through the layer.
    EXPECT_GT(countPixels(shot.picture, isPicture, QRect(c - QPoint(5, 5), QSize(11, 11))), 100);
    EXPECT_GT(countPixels(shot.picture, isPicture, QRect(0, 0, 200, 200)), 39000);
    EXPECT_EQ(countPixels(shot.picture, isWhite, QRect(0, 0, wheel.left() - 1, shot.picture.height())), 0);
  }

  vn::test::VirtualDisplay display;
};

TEST_F(VirtualMouseScreenTest, TheRegularWheelSitsEightyFromTheRightAndBottom) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"wheelRegular"_s);
  EXPECT_FALSE(shot.report.value(u"compact"_s).toBool());
  const QRect wheel = rectFromReport(shot.report.value(u"wheel"_s).toObject());
  ASSERT_EQ(wheel, QRect(1280 - 80 - 160, 800 - 80 - 160, 160, 160));
  expectWheel(shot, wheel);
}

TEST_F(VirtualMouseScreenTest, APhoneSizedSessionGetsTheSmallerCompactWheel) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"wheelCompact"_s);
  EXPECT_TRUE(shot.report.value(u"compact"_s).toBool());
  const QRect wheel = rectFromReport(shot.report.value(u"wheel"_s).toObject());
  // 124.8 wide, 80 from the right and 12 from the bottom.
  ASSERT_EQ(wheel.width(), 125);
  EXPECT_NEAR(800 - 80 - wheel.right() - 1, 0, 1);
  EXPECT_NEAR(360 - 12 - wheel.bottom() - 1, 0, 1);
  expectWheel(shot, wheel);
}

}  // namespace
