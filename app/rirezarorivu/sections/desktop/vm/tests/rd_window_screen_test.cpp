// A session window placed and fitted by the view model under a virtual display, through the
// window host's real operations: from a host's saved geometry, fitted to a 1920 x 1080 picture at
// ratios 1 and 1.5, and a phone host in portrait and turned to landscape. Each picture must show
// the remote picture filling the window's body, with no empty band beside it.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

using Shot = vn::test::SceneShot;

bool isWindowPicture(QRgb p) {
  return (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) || (qBlue(p) > 200 && qGreen(p) < 60 && qRed(p) < 60);
}

class RdWindowScreenTest : public ::testing::Test {
 protected:
  Shot photograph(const QString& state, const QString& name) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_RD_WINDOW_SCENE_PATH), "VN_RD_WINDOW_SCENE_STATE", state, u"vn-rd-window-scene"_s,
        [](const QImage& picture) { return countPixels(picture, isWindowPicture) > 50000; }, u"RdWindowScreenTest_"_s + name);
  }
  // The picture covers `body` (logical pixels, scaled by `ratio` into the photograph) edge to edge.
  static void expectBodyFilled(const Shot& shot, const QRect& body, double ratio) {
    const QRect physical(int(body.x() * ratio), int(body.y() * ratio), int(body.width() * ratio),
                         int(body.height() * ratio));
    ASSERT_TRUE(shot.picture.rect().contains(physical.adjusted(1, 1, -1, -1))) << "the window is cut";
    const QRect inner = physical.adjusted(3, 3, -3, -3);
    EXPECT_GT(countPixels(shot.picture, isWindowPicture, inner), qsizetype(inner.width()) * inner.height() * 95 / 100);
    // No band: the rows and columns at the body's edges are picture too.
    for (const QRect& edge : {QRect(inner.left(), inner.top(), inner.width(), 2),
                              QRect(inner.left(), inner.bottom() - 1, inner.width(), 2),
                              QRect(inner.left(), inner.top(), 2, inner.height()),
                              QRect(inner.right() - 1, inner.top(), 2, inner.height())}) {
      EXPECT_GT(countPixels(shot.picture, isWindowPicture, edge), qsizetype(edge.width()) * edge.height() * 9 / 10);
    }
  }

  vn::test::VirtualDisplay display;
};

TEST_F(RdWindowScreenTest, TheWindowOpensWhereTheHostsLastSessionLeftIt) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"saved"_s, u"saved"_s);
  ASSERT_TRUE(shot.report.value(u"connected"_s).toBool());
  // 1200 x 800 before, shrunk to the picture's aspect and kept centred where it stood.
  EXPECT_EQ(rectFromReport(shot.report.value(u"window"_s).toObject()), QRect(200, 146, 1200, 707));
  EXPECT_EQ(rectFromReport(shot.report.value(u"surface"_s).toObject()), QRect(0, 32, 1200, 675));
  expectBodyFilled(shot, QRect(0, 32, 1200, 675), 1.0);
}

TEST_F(RdWindowScreenTest, AWindowIsFittedToThePictureAtRatiosOneAndOnePointFive) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  struct Row {
    double ratio;
    const char* start;
    QRect window;
    const char* name;
  };
  // 1000 x 800 fitted to 1920 x 1080: 594.5 high, moved down by 102.75. At 1.5 the display is
  // 1066 x 666 logical pixels: 900 x 600 becomes 538.25 high, 30.875 lower. Logical pixels.
  const Row rows[] = {{1.0, "50,50,1000,800", QRect(50, 152, 1000, 594), "fitted"},
                      {1.5, "10,10,900,600", QRect(10, 40, 900, 538), "fitted_ratio_1_5"}};
  for (const Row& row : rows) {
    qputenv("QT_SCALE_FACTOR", QByteArray::number(row.ratio));
    qputenv("VN_RD_WINDOW_SCENE_START", row.start);
    const Shot shot = photograph(u"fitted"_s, QString::fromUtf8(row.name));
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("VN_RD_WINDOW_SCENE_START");
    EXPECT_DOUBLE_EQ(shot.report.value(u"ratio"_s).toDouble(), row.ratio);
    EXPECT_TRUE(shot.report.value(u"fitted"_s).toBool());
    EXPECT_EQ(rectFromReport(shot.report.value(u"window"_s).toObject()), row.window) << row.ratio;
    const QRect surface = rectFromReport(shot.report.value(u"surface"_s).toObject());
    EXPECT_NEAR(surface.height(), row.window.height() - 32, 1) << row.ratio;
    // The window's minimum keeps the picture's aspect with a short side of 300 over the title bar,
    // in logical pixels whatever the ratio.
    EXPECT_EQ(rectFromReport(shot.report.value(u"minimum"_s).toObject()).size(), QSize(533, 332)) << row.ratio;
    expectBodyFilled(shot, surface, row.ratio);
  }
}

TEST_F(RdWindowScreenTest, APhoneWindowFollowsThePhoneFromPortraitToLandscape) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // Low enough that the turned window, which keeps its vertical centre, stays on the display.
  qputenv("VN_RD_WINDOW_SCENE_START", "50,150,1000,800");
  const Shot portrait = photograph(u"phone"_s, u"phone_portrait"_s);
  // The body takes the picture's width, the side panel its 280 pixels beside it.
  EXPECT_EQ(rectFromReport(portrait.report.value(u"window"_s).toObject()).size(), QSize(712, 800));
  const QRect tall = rectFromReport(portrait.report.value(u"surface"_s).toObject());
  EXPECT_EQ(tall.size(), QSize(432, 768));
  expectBodyFilled(portrait, tall, 1.0);

  // Turned: the body's sides trade places (1048 x 464), then the phone's minimum height of
  // 562 + 32 holds the window at 594.
  const Shot landscape = photograph(u"turned"_s, u"phone_landscape"_s);
  qunsetenv("VN_RD_WINDOW_SCENE_START");
  EXPECT_EQ(rectFromReport(landscape.report.value(u"window"_s).toObject()).size(), QSize(1048, 594));
  const QRect wide = rectFromReport(landscape.report.value(u"surface"_s).toObject());
  EXPECT_EQ(wide.size(), QSize(768, 432));
  expectBodyFilled(landscape, wide, 1.0);
}

}  // namespace
