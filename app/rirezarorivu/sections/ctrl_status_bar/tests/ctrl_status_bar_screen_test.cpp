// The status bar of connected controllers under a virtual display: one hovered row with its
// buttons, two rows folded over two card edges, four rows expanded with the list scrolling.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;

namespace {

constexpr QRgb kGround = 0xFFF2F3F5;

bool isStatusBarInk(QRgb pixel) { return !vn::test::nearColor(pixel, kGround, 24); }
bool isGreen(QRgb pixel) { return qGreen(pixel) > 140 && qRed(pixel) < 120 && qBlue(pixel) < 140; }
bool isStatusBarDark(QRgb pixel) { return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110; }

class CtrlStatusBarScreenTest : public ::testing::Test {
 protected:
  // `ready` on top of the icons and the text the scene always shows.
  vn::test::SceneShot shoot(const QString& state, std::function<bool(const QImage&)> ready = {}) {
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_CTRL_BAR_SCENE_PATH), "VN_CTRL_BAR_SCENE_STATE", state, u"vn-ctrl-bar-scene"_s,
        [ready](const QImage& picture) {
          return countPixels(picture, isGreen) > 20 && countPixels(picture, isStatusBarDark) > 100 && (!ready || ready(picture));
        },
        u"CtrlStatusBarScreenTest_"_s + state);
  }
  vn::test::VirtualDisplay display;
};

TEST_F(CtrlStatusBarScreenTest, AHoveredRowShowsItsTextIconAndButtons) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // Hovered: the row takes the highlight colour (blueish, not white).
  const auto highlighted = [](const QImage& picture) {
    return countPixels(picture, [](QRgb p) { return qBlue(p) > qRed(p) + 12 && qBlue(p) > 200; }) > 5000;
  };
  const vn::test::SceneShot shot = shoot(u"hovered"_s, highlighted);
  ASSERT_EQ(shot.picture.size(), QSize(680, 240));
  EXPECT_EQ(shot.report.value(u"texts"_s).toArray(), QJsonArray{u"Ann Remote Desktop(1h 5min)"_s});
  const QJsonObject row = shot.report.value(u"rows"_s).toArray().first().toObject();
  EXPECT_TRUE(row.value(u"voice"_s).toBool());
  EXPECT_TRUE(row.value(u"chat"_s).toBool());
  EXPECT_TRUE(row.value(u"close"_s).toBool());
  const QRect area = vn::test::rectFromReport(row);
  EXPECT_EQ(area.size(), QSize(640, 46));
  EXPECT_LE(area.bottom(), 239) << "the row is cut";
  // The green platform icon at the left, the text, the three buttons at the right.
  EXPECT_GT(countPixels(shot.picture, isGreen, QRect(area.left(), area.top(), 48, area.height())), 20);
  EXPECT_GT(countPixels(shot.picture, isStatusBarDark, QRect(area.left() + 40, area.top(), 200, area.height())), 100)
      << "no row text";
  EXPECT_GT(countPixels(shot.picture, isStatusBarInk, QRect(area.right() - 110, area.top() + 8, 110, 30)), 150)
      << "no buttons";
  const QRect close = vn::test::rectFromReport(row.value(u"closeRect"_s).toObject());
  EXPECT_GT(countPixels(shot.picture, isStatusBarInk, close), 20) << "the close button is not drawn";
}

TEST_F(CtrlStatusBarScreenTest, TwoRowsFoldOverTwoCardEdges) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"folded"_s);
  EXPECT_TRUE(shot.report.value(u"folded"_s).toBool());
  EXPECT_EQ(shot.report.value(u"barHeight"_s).toInt(), 66);
  EXPECT_EQ(shot.report.value(u"texts"_s).toArray(), QJsonArray{u"Bob Remote File(3min)"_s});
  const QRect bar = vn::test::rectFromReport(shot.report.value(u"bar"_s).toObject());
  EXPECT_EQ(bar.height(), 66);
  // The two card edges under the row: light cards with outlines below the row's 46 pixels, as
  // two bands, the farther one narrower.
  const auto card = [](QRgb pixel) { return !vn::test::nearColor(pixel, kGround, 6); };
  const QRect nearer(bar.left() + 40, bar.top() + 48, bar.width() - 80, 6);
  const QRect farther(bar.left() + 40, bar.top() + 56, bar.width() - 80, 6);
  EXPECT_GT(countPixels(shot.picture, card, nearer), 1000) << "no nearer card edge under the folded row";
  EXPECT_GT(countPixels(shot.picture, card, farther), 1000) << "no farther card edge under the folded row";
  EXPECT_EQ(countPixels(shot.picture, card, QRect(bar.left() + 2, bar.top() + 56, 10, 6)), 0)
      << "the farther card is as wide as the row";
}

TEST_F(CtrlStatusBarScreenTest, FourRowsExpandTo208AndScroll) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"four"_s);
  EXPECT_EQ(shot.report.value(u"barHeight"_s).toInt(), 208);
  const QRect bar = vn::test::rectFromReport(shot.report.value(u"bar"_s).toObject());
  EXPECT_EQ(bar.height(), 208);
  EXPECT_EQ(shot.report.value(u"foldButton"_s).toString(), u"Collapse"_s);
  const QJsonArray texts = shot.report.value(u"texts"_s).toArray();
  ASSERT_EQ(texts.size(), 4);
  EXPECT_EQ(texts.at(0).toString(), u"Dee Remote Desktop(3h)"_s) << "newest first";
  EXPECT_EQ(texts.at(3).toString(), u"Ann Remote Desktop(1h 5min)"_s);
  // The last row lies below the list's visible part: the list scrolls.
  const QRect last = vn::test::rectFromReport(shot.report.value(u"rows"_s).toArray().at(3).toObject());
  EXPECT_GT(last.bottom(), bar.top() + 208 - 32);
  EXPECT_GT(countPixels(shot.picture, isGreen, bar), 60) << "the platform icons are not drawn";
}

}  // namespace
