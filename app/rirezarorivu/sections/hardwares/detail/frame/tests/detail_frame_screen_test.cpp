// The detail page frame photographed under a virtual display, light and dark.

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "themed_scene_test.h"
#include "virtual_display.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

// Runs the scene program once per case and scheme, takes a picture of its window and counts pixels
// inside the areas that the program reports. shoot returns both the picture and the report, so
// most rectangles come from the scene and the rest rely on its fixed 296 x 900 window. The colour
// tests are wide bands, because smoothed text edges and the two schemes change the exact values.
// The counts are low bounds that tell painted from missing, not measures of how a widget looks.
bool isTipRed(QRgb p) { return qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 140; }
// A colour such as (55, 115, 245) passes. Greys cannot, since red would have to be under 120 while
// blue is over 200.
bool isBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) > 80 && qGreen(p) < 160; }

class DetailFrameScreenTest : public vn::test::ThemedSceneTest {
 protected:
  // The variable name and the window title must match those in the scene's main, or the state is
  // not picked up and the window is not found.
  DetailFrameScreenTest()
      : ThemedSceneTest({QString::fromUtf8(VN_DETAIL_FRAME_SCENE_PATH), "VN_DETAIL_FRAME_STATE", u"vn-detail-frame-scene"_s,
                         u"DetailFrameScreenTest_"_s}) {}
};

TEST_P(DetailFrameScreenTest, TheFrameWithItsBarsTipAndCards) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"frame"_s);
  ASSERT_FALSE(shot.picture.isNull());
  EXPECT_GT(ink(shot, "nav"), 80) << "title and subtitle";
  EXPECT_GT(ink(shot, "operations"), 60) << "the three cells";
  EXPECT_GT(ink(shot, "values"), 100) << "the value cells";
  const QRect tips = rectFromReport(shot.report.value(u"tips"_s).toObject());
  EXPECT_GT(countPixels(shot.picture, isTipRed, tips), 40) << "the tip in red";
  const QRect refresh = rectFromReport(shot.report.value(u"refresh"_s).toObject());
  EXPECT_GT(countPixels(shot.picture, isBlue, refresh), 30) << "the refresh pill's blue label";
  EXPECT_EQ(rectFromReport(shot.report.value(u"chartBox"_s).toObject()).height(), 240);
  const QRect notice = rectFromReport(shot.report.value(u"notice"_s).toObject());
  EXPECT_GT(notice.height(), 20);
  EXPECT_GT(countPixels(shot.picture, [this](QRgb p) { return isInk(p); }, notice), 40) << "the notice's text";
  const QRect operations = rectFromReport(shot.report.value(u"operations"_s).toObject());
  // QRect::bottom() is top + height - 1, so a list of 64 that starts at 836 ends at 899 in a
  // 900-high window.
  EXPECT_EQ(operations.bottom(), 899) << "the list sits at the bottom";
}

TEST_P(DetailFrameScreenTest, TheLoadingOverlayCoversThePage) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"loading"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QRect overlay = rectFromReport(shot.report.value(u"overlay"_s).toObject());
  EXPECT_EQ(overlay, QRect(0, 0, 296, 900));
  // This strip is centred on the page: 380 + 140 / 2 = 450, half of 900. The spinner and the
  // message are expected inside it.
  const QRect middle(0, 380, 296, 140);
  EXPECT_GT(countPixels(shot.picture, isBlue, middle), 20) << "the spinner";
  EXPECT_GT(countPixels(shot.picture, [this](QRgb p) { return isInk(p); }, middle), 40) << "the message";
}

TEST_P(DetailFrameScreenTest, AStackedSubPageCoversThePanel) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"stacked"_s);
  ASSERT_FALSE(shot.picture.isNull());
  // The scene writes this key only while a sub-page is on the stack; without it the next line
  // would compare an empty rectangle.
  ASSERT_TRUE(shot.report.contains(u"stacked"_s));
  EXPECT_EQ(rectFromReport(shot.report.value(u"stacked"_s).toObject()), QRect(0, 0, 296, 900));
  // These are the 64 pixels that the operation list takes in the main content. Hardly any ink may
  // remain there, as the sub-page is blank at its lower end.
  const QRect bottom(0, 836, 296, 64);
  EXPECT_LT(countPixels(shot.picture, [this](QRgb p) { return isInk(p); }, bottom), 5)
      << "the operation list is covered";
  EXPECT_GT(countPixels(shot.picture, [this](QRgb p) { return isInk(p); }, QRect(0, 0, 296, 200)), 60);
}

TEST_P(DetailFrameScreenTest, TheCountdownPickerOnNeverAndOnAnHourAndFiveMinutes) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"picker"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QJsonArray pickers = shot.report.value(u"pickers"_s).toArray();
  ASSERT_EQ(pickers.size(), 2);
  for (const QJsonValue& picker : pickers) {
    const QRect box = rectFromReport(picker.toObject());
    EXPECT_EQ(box.height(), 220);
    // The middle band holds the blue selected rows.
    const QRect band(box.left(), box.top() + 88, box.width(), 44);
    // The band starts 88 down and is 44 high, the middle fifth of the picker's 220.
    EXPECT_GT(countPixels(shot.picture, isBlue, band), 40) << "the selected rows";
    // The other rows are faded (0.6 and 0.2): any grey well off the background counts.
    const bool isDark = dark();
    const auto faded = [isDark](QRgb p) { return isDark ? qGray(p) > 90 && !isBlue(p) : qGray(p) < 190 && !isBlue(p); };
    // 132 is 88 + 44, so the area left is the 88 pixels under the band.
    EXPECT_GT(countPixels(shot.picture, faded, box.adjusted(0, 132, 0, 0)), 20) << "the rows below the band";
  }
}

// Each case runs once for light and once for dark, and the scheme ends the test's name, as in
// "/dark".
INSTANTIATE_TEST_SUITE_P(Schemes, DetailFrameScreenTest, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
