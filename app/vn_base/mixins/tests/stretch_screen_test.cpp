// The side panel at its reset width of 240 under a virtual display: the divider right of it shows
// the theme's divider colour, and turns #3773F5 when the real pointer rests on it.

#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "virtual_display.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;

namespace {

constexpr QRgb kActive = 0xFF3773F5;
constexpr QRgb kIdle = 0xFFE5E6EB;  // the light theme's border2

TEST(StretchScreenTest, TheDividerAt240TurnsBlueUnderThePointer) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QProcess scene;
  const QJsonObject divider = display.startScene(scene, QString::fromUtf8(VN_STRETCH_SCENE_PATH));
  ASSERT_TRUE(divider.contains(u"x"_s)) << "the scene reported no divider";
  const int x = divider.value(u"x"_s).toInt();
  EXPECT_EQ(x, 240) << "the panel takes the reset width";
  EXPECT_EQ(divider.value(u"w"_s).toInt(), 5);

  QList<quint32> windows;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return !(windows = display.findWindows(u"vn-stretch-scene"_s)).isEmpty(); }, 20000));
  const auto line = [x](const QImage& picture, QRgb colour) {
    return countPixels(
        picture, [colour](QRgb p) { return nearColor(p, colour, 6); }, QRect(x + 2, 0, 1, picture.height()));
  };
  QImage idle;
  vn::test::waitUntil(
      [&] {
        idle = display.grabWindow(windows.first());
        return !idle.isNull() && line(idle, kIdle) > 400;
      },
      20000);
  vn::test::saveScreen(idle, u"StretchScreenTest_idle"_s);
  ASSERT_EQ(idle.size(), QSize(900, 500));
  EXPECT_GT(line(idle, kIdle), 480) << "the idle line runs the whole height";
  // Only the middle pixel column of the strip is line; the padding shows the page.
  EXPECT_EQ(countPixels(
                idle, [](QRgb p) { return nearColor(p, kIdle, 6); }, QRect(x, 0, 2, 500)),
            0);
  EXPECT_EQ(countPixels(
                idle, [](QRgb p) { return nearColor(p, kIdle, 6); }, QRect(x + 3, 0, 2, 500)),
            0);
  // Panel and content texts are painted either side.
  const auto ink = [](QRgb p) { return qGray(p) < 120; };
  EXPECT_GT(countPixels(idle, ink, QRect(0, 0, 240, 60)), 20) << "no panel text";
  EXPECT_GT(countPixels(idle, ink, QRect(245, 200, 655, 100)), 20) << "no content text";

  QProcess pointer;
  pointer.setProcessEnvironment(display.environmentFor());
  pointer.start(u"xdotool"_s, {u"mousemove"_s, u"--window"_s, QString::number(windows.first()),
                               QString::number(x + 2), u"250"_s});
  ASSERT_TRUE(pointer.waitForFinished(10000));
  QImage hovered;
  vn::test::waitUntil(
      [&] {
        hovered = display.grabWindow(windows.first());
        return !hovered.isNull() && line(hovered, kActive) > 400;
      },
      20000);
  vn::test::saveScreen(hovered, u"StretchScreenTest_hovered"_s);
  EXPECT_GT(line(hovered, kActive), 480) << "the hovered line is #3773F5";
  EXPECT_EQ(countPixels(
                hovered, [](QRgb p) { return nearColor(p, kActive, 6); }, QRect(0, 0, x + 2, 500)),
            0);
  scene.kill();
  scene.waitForFinished(5000);
}

}  // namespace
