// The session harness's bound remote picture under a virtual display: fitted, in original size
// with overflow, at a device pixel ratio of 1.5, and after the surface was released.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

using Shot = vn::test::SceneShot;

bool isSurfaceRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool isSurfaceBlue(QRgb p) { return qBlue(p) > 200 && qGreen(p) < 60 && qRed(p) < 60; }
bool isSurfacePicture(QRgb p) { return isSurfaceRed(p) || isSurfaceBlue(p); }

class RdSurfaceScreenTest : public ::testing::Test {
 protected:
  Shot photograph(const QString& state, bool expectPicture) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_RD_SURFACE_SCENE_PATH), "VN_RD_SURFACE_SCENE_STATE", state, u"vn-rd-surface-scene"_s,
        [expectPicture](const QImage& picture) {
          return !expectPicture || countPixels(picture, isSurfacePicture) > 10000;
        },
        u"RdSurfaceScreenTest_"_s + state);
  }
  // The stand-in's picture fills the visible part of the surface: red on its left, blue on its right.
  static void expectPictureIn(const Shot& shot, const QRect& visible, bool wholeWidth) {
    ASSERT_FALSE(visible.isEmpty());
    const QRect left(visible.left() + 4, visible.top() + 4, visible.width() / 2 - 8, visible.height() - 8);
    EXPECT_GT(countPixels(shot.picture, isSurfaceRed, left), left.width() * left.height() * 9 / 10) << "the red half";
    if (wholeWidth) {
      const QRect right(visible.center().x() + 4, visible.top() + 4, visible.width() / 2 - 8, visible.height() - 8);
      EXPECT_GT(countPixels(shot.picture, isSurfaceBlue, right), right.width() * right.height() * 9 / 10) << "the blue half";
    }
  }

  vn::test::VirtualDisplay display;
};

TEST_F(RdSurfaceScreenTest, FitModeShowsTheWholePictureInTheWindow) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"fit"_s, true);
  ASSERT_TRUE(shot.report.value(u"connected"_s).toBool());
  const QRect surface = rectFromReport(shot.report.value(u"surface"_s).toObject());
  EXPECT_EQ(surface.width(), 1000);
  EXPECT_EQ(surface.height(), 563);  // 1080 x 1000 / 1920, rounded
  EXPECT_FALSE(shot.report.value(u"overflow"_s).toBool());
  ASSERT_TRUE(QRect(0, 32, 1000, 608).contains(surface)) << "the picture is cut";
  expectPictureIn(shot, surface, true);
  // Nothing of the picture outside the surface.
  EXPECT_EQ(countPixels(shot.picture, isSurfacePicture, QRect(0, 0, 1000, 32)), 0);
}

TEST_F(RdSurfaceScreenTest, OriginalSizeOverflowsIntoTheScrollArea) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"origin"_s, true);
  EXPECT_TRUE(shot.report.value(u"overflow"_s).toBool());
  EXPECT_DOUBLE_EQ(shot.report.value(u"scale"_s).toDouble(), 1.0);
  const QRect surface = rectFromReport(shot.report.value(u"surface"_s).toObject());
  EXPECT_EQ(surface.size(), QSize(1920, 1080));
  const QRect viewport = rectFromReport(shot.report.value(u"viewport"_s).toObject());
  // Only the red half is in view, from the picture's left edge.
  expectPictureIn(shot, viewport.intersected(QRect(0, 0, 1000, 640)), false);
}

TEST_F(RdSurfaceScreenTest, OriginalSizeAtRatioOnePointFiveDrawsInLogicalPixels) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"ratio"_s, true);
  EXPECT_DOUBLE_EQ(shot.report.value(u"ratio"_s).toDouble(), 1.5);
  EXPECT_NEAR(shot.report.value(u"scale"_s).toDouble(), 1 / 1.5, 1e-9);
  EXPECT_TRUE(shot.report.value(u"overflow"_s).toBool());
  const QRect surface = rectFromReport(shot.report.value(u"surface"_s).toObject());
  EXPECT_EQ(surface.size(), QSize(1280, 720));
  // The window is 1500 x 960 physical pixels; the picture's red half fills its left part.
  ASSERT_EQ(shot.picture.size(), QSize(1500, 960));
  expectPictureIn(shot, QRect(0, 48, 1500, 912), false);
}

TEST_F(RdSurfaceScreenTest, AfterReleaseTheSurfaceShowsNoPicture) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"released"_s, false);
  EXPECT_EQ(shot.report.value(u"textureId"_s).toInteger(), -1);
  EXPECT_EQ(shot.report.value(u"viewId"_s).toInteger(), -1);
  ASSERT_FALSE(shot.picture.isNull());
  EXPECT_EQ(countPixels(shot.picture, isSurfacePicture), 0);
  // The released surface is painted black, the title bar stays.
  const QRect surface = rectFromReport(shot.report.value(u"surface"_s).toObject());
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 10; }, surface.intersected(QRect(0, 32, 1000, 608))),
            100000);
}

}  // namespace
