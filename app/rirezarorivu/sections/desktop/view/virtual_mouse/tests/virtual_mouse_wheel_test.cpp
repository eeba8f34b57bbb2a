// The scroll wheel's turn detection: angles from straight up, the half-turn folding, the 20
// degree steps and the owner's update order.
#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "virtual_mouse_cursor_wheel_view.h"

namespace vn::test {
namespace {

QPointF at(double degrees, double radius = 100) {
  const double r = degrees * std::numbers::pi / 180;
  return {radius * std::sin(r), -radius * std::cos(r)};
}

struct WheelFixture {
  VirtualMouseCursorWheelView wheel;
  QList<int> rolls;
  WheelFixture() {
    wheel.resize(160, 160);
    wheel.setOnRoll([this](int steps) { rolls << steps; });
  }
  // A gesture that begins at `from` (start and touch together report nothing).
  void begin(QPointF from) { wheel.setOffsets(from, from); }
  void turnTo(QPointF to) { wheel.setOffsets(wheel.startOffset(), to); }
};

TEST(VirtualMouseWheelTest, AnglesRunClockwiseFromStraightUp) {
  using W = VirtualMouseCursorWheelView;
  const struct {
    QPointF offset;
    double degrees;
  } cases[] = {{{0, -10}, 0}, {{10, -10}, 45}, {{10, 0}, 90}, {{10, 10}, 135}, {{0, 10}, 180},
               {{-10, 10}, 225}, {{-10, 0}, 270}, {{-10, -10}, 315}, {{0, 0}, 0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(W::radiansToDegrees(W::offsetToRadian(c.offset)), c.degrees, 1e-9) << c.offset.x() << "," << c.offset.y();
  }
}

TEST(VirtualMouseWheelTest, TurnsReportTwoStepsPerDegreeOnceTwentyDegreesAddUp) {
  {
    WheelFixture f;
    // A start at the centre counts as straight up.
    f.wheel.setOffsets({0, 0}, {0, 0});
    EXPECT_DOUBLE_EQ(f.wheel.lastAngle(), 0);
    f.turnTo(at(19));
    EXPECT_TRUE(f.rolls.isEmpty());
    f.turnTo(at(20));
    EXPECT_EQ(f.rolls, QList<int>({-40}));
    f.turnTo(at(55));  // a jump reports the whole turn at once
    EXPECT_EQ(f.rolls, QList<int>({-40, -70}));
    f.turnTo(at(30));  // back counter-clockwise
    EXPECT_EQ(f.rolls, QList<int>({-40, -70, 50}));
  }
  {
    WheelFixture f;
    f.begin(at(350));
    f.turnTo(at(10));  // over twelve o'clock: 20 clockwise, not 340 back
    EXPECT_EQ(f.rolls, QList<int>({-40}));
  }
  {
    WheelFixture f;
    f.begin(at(0));
    f.turnTo(at(180));
    EXPECT_EQ(f.rolls, QList<int>({-360}));
  }
  {
    WheelFixture f;
    f.begin(at(0));
    f.turnTo(at(181));  // past the half turn it is 179 the other way
    EXPECT_EQ(f.rolls, QList<int>({358}));
  }
}

TEST(VirtualMouseWheelTest, WithoutACallbackTheLastAngleStillMovesAndTheStartResetsIt) {
  VirtualMouseCursorWheelView wheel;
  wheel.setOffsets(at(0), at(0));
  wheel.setOffsets(at(0), at(30));
  EXPECT_NEAR(wheel.lastAngle(), 30, 1e-9);
  wheel.setOffsets(at(0), at(40));  // 10 more: below the step, stays
  EXPECT_NEAR(wheel.lastAngle(), 30, 1e-9);
  // A new start on the horizontal axis reads as just above the centre.
  wheel.setOffsets({50, 0}, at(40));
  EXPECT_NEAR(wheel.lastAngle(), VirtualMouseCursorWheelView::radiansToDegrees(std::atan(5.0)), 1e-9);
  // A new start begins a new gesture from there.
  wheel.setOffsets(at(90), at(40));
  wheel.setOffsets(at(90), at(100));
  EXPECT_NEAR(wheel.lastAngle(), 90, 1e-9);
}

TEST(VirtualMouseWheelTest, TheRingAndTheKnobAreDrawnWhereTheTouchIs) {
  EXPECT_DOUBLE_EQ(VirtualMouseCursorWheelView::ringRadiusForSide(160), 61);
  _CursorWheelPainter a;
  a.radius = 61;
  _CursorWheelPainter b = a;
  EXPECT_FALSE(b.shouldRepaint(a));
  b.angle = 1;
  EXPECT_TRUE(b.shouldRepaint(a));

  VirtualMouseCursorWheelView wheel;
  wheel.resize(200, 160);  // the largest square, centred
  wheel.setOffsets(at(0), at(90));
  QImage image(wheel.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  wheel.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // The knob at three o'clock is white; the ring's inside at twelve is grey; the centre clear.
  const QColor knob = image.pixelColor(100 + 61, 80);
  EXPECT_GT(knob.lightness(), 200);
  const QColor ring = image.pixelColor(100, 80 - 61);
  EXPECT_GT(ring.lightness(), 60);
  EXPECT_LT(ring.lightness(), 200);
  EXPECT_EQ(image.pixelColor(100, 80), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(5, 80), QColor(Qt::black));
}

}  // namespace
}  // namespace vn::test
