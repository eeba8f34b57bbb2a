// The tab strip of a session window under a virtual display: only the selected tab shows the
// grey close glyph and the performance label in its colour; every tab shows its title.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "tab_screen_test_helpers.h"
#include "virtual_display.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;

namespace {

constexpr QRgb kCloseGrey = 0xFF7C7D80;
constexpr QRgb kHigh = 0xFFFF9A2E;
constexpr QRgb kStandard = 0xFF3773F5;
constexpr QRgb kStrip = 0xFFE9EBEF;

QRect rectOf(const QJsonObject& object) {
  return QRect(object.value(u"x"_s).toInt(), object.value(u"y"_s).toInt(), object.value(u"w"_s).toInt(),
               object.value(u"h"_s).toInt());
}

using tab_screen::closeAreaOf;
using tab_screen::isGlyphGrey;

// One strip of the picture: tabs as the scene reported them, the label in `labelColour`.
void checkStrip(const QImage& picture, const QJsonArray& tabs, QRgb labelColour, QRgb otherColour) {
  ASSERT_EQ(tabs.size(), 3);
  const auto isGrey = isGlyphGrey;
  const QRect first = rectOf(tabs.at(0).toObject().value(u"tab"_s).toObject());
  EXPECT_TRUE(nearColor(vn::test::dominantColor(picture, QRect(600, first.top(), 200, 32)), kStrip, 4))
      << "the strip is not painted";
  const auto ink = [](QRgb p) { return qGray(p) < 140 && !nearColor(p, kCloseGrey, 30); };
  for (int i = 0; i < 3; ++i) {
    const QJsonObject tab = tabs.at(i).toObject();
    const QRect box = rectOf(tab.value(u"tab"_s).toObject());
    EXPECT_GE(box.width(), 50);
    EXPECT_LE(box.width(), 240);
    EXPECT_EQ(box.height(), 32);
    EXPECT_GT(countPixels(picture, ink, rectOf(tab.value(u"title"_s).toObject())), 15)
        << "tab " << i << " shows no title";
    if (i == 1) continue;
    EXPECT_EQ(countPixels(picture, isGrey, closeAreaOf(box)), 0) << "tab " << i << " shows a close glyph";
    EXPECT_EQ(countPixels(picture, [&](QRgb p) { return nearColor(p, labelColour, 30); }, box), 0)
        << "tab " << i << " shows the label";
  }
  const QRect closeOfSelected = rectOf(tabs.at(1).toObject().value(u"close"_s).toObject());
  EXPECT_EQ(closeOfSelected.size(), QSize(14, 14));
  EXPECT_GT(countPixels(picture, isGrey, closeOfSelected), 3) << "no close glyph on the selected tab";
  EXPECT_GT(countPixels(picture, [](QRgb p) { return nearColor(p, kCloseGrey, 24); }, closeOfSelected), 0)
      << "the glyph is not #7C7D80";
  const QRect label = rectOf(tabs.at(1).toObject().value(u"label"_s).toObject());
  EXPECT_GT(countPixels(picture, [&](QRgb p) { return nearColor(p, labelColour, 30); }, label), 8)
      << "the performance label is not in its colour";
  EXPECT_EQ(countPixels(picture, [&](QRgb p) { return nearColor(p, otherColour, 20); }, label), 0);
}

TEST(TabStripScreenTest, OnlyTheSelectedTabShowsCloseGlyphAndPerformanceLabel) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QProcess scene;
  const QJsonObject report = display.startScene(scene, QString::fromUtf8(VN_TAB_STRIP_SCENE_PATH));
  ASSERT_TRUE(report.contains(u"high"_s)) << "the scene reported no tabs";
  QList<quint32> windows;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return !(windows = display.findWindows(u"vn-tab-strip-scene"_s)).isEmpty(); }, 20000));
  const QRect close = rectOf(report.value(u"high"_s).toArray().at(1).toObject().value(u"close"_s).toObject());
  QImage picture;
  vn::test::waitUntil(
      [&] {
        picture = display.grabWindow(windows.first());
        return !picture.isNull() &&
               countPixels(picture, isGlyphGrey, close) > 3;
      },
      20000);
  vn::test::saveScreen(picture, u"TabStripScreenTest_strips"_s);
  ASSERT_EQ(picture.size(), QSize(900, 120));
  checkStrip(picture, report.value(u"high"_s).toArray(), kHigh, kStandard);
  checkStrip(picture, report.value(u"standard"_s).toArray(), kStandard, kHigh);
  scene.kill();
  scene.waitForFinished(5000);
}

}  // namespace
