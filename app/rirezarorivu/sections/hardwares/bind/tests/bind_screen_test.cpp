// The binding pages photographed under a virtual display, light and dark: the bind page's skeleton
// and host list, the bound-host page and the power-on guide.

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "themed_scene_test.h"
#include "virtual_display.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

// Passes the kit's link blue: 0x3773F5 is (55, 115, 245), inside all four bounds. White fails on
// red and a neutral grey cannot pass at all, so text and background add nothing to the count.
bool isBindBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 110 && qGreen(p) > 90 && qGreen(p) < 150; }
bool isBindRed(QRgb p) { return qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 140; }

// Every test hands shoot() a state name and gets back a picture plus a report. The report holds
// named rectangles and values, so pixel checks look inside a reported rectangle instead of at
// fixed coordinates.
class BindScreenTest : public vn::test::ThemedSceneTest {
 protected:
  BindScreenTest()
      : ThemedSceneTest({QString::fromUtf8(VN_BIND_SCENE_PATH), "VN_BIND_STATE", u"vn-bind-scene"_s, u"BindScreenTest_"_s}) {}
};

TEST_P(BindScreenTest, TheSkeletonAndTheHostList) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto skeleton = shoot(u"skeleton"_s);
  ASSERT_FALSE(skeleton.picture.isNull());
  const QRect row = rectFromReport(skeleton.report.value(u"row0"_s).toObject());
  ASSERT_EQ(row.size(), QSize(296, 56));
  // The two greys of a scheme lie 15 levels apart (43 and 58 dark, 227 and 242 light), so the
  // tolerance of 3 below cannot take the base for the shimmer.
  const QRgb base = dark() ? qRgb(0x2B, 0x2B, 0x2B) : qRgb(0xE3, 0xE3, 0xE3);
  const QRgb light = dark() ? qRgb(0x3A, 0x3A, 0x3A) : qRgb(0xF2, 0xF2, 0xF2);
  const auto near = [](QRgb a, QRgb b) { return std::abs(qGray(a) - qGray(b)) <= 3; };
  EXPECT_TRUE(near(skeleton.picture.pixel(row.left() + 20, row.center().y()), base)) << "the base at the left";
  EXPECT_TRUE(near(skeleton.picture.pixel(row.center().x(), row.center().y()), light)) << "the shimmer mid-run";

  const auto list = shoot(u"list"_s);
  EXPECT_EQ(list.report.value(u"rows"_s).toInt(), 3) << "the Mac is not offered";
  const QRect first = rectFromReport(list.report.value(u"row0"_s).toObject());
  ASSERT_TRUE(first.isValid());
  EXPECT_GE(first.height(), 56);
  EXPECT_GT(ink(list, "row0"), 120) << "a name and its remark";
}

TEST_P(BindScreenTest, TheBoundHostPage) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"bound"_s);
  EXPECT_EQ(shot.report.value(u"timingOffText"_s).toString(), u"1h5min"_s);
  EXPECT_GT(ink(shot, "timingOff"), 100) << "the label, the delay and the chevron";
  const QRect host = rectFromReport(shot.report.value(u"hostLine"_s).toObject());
  ASSERT_TRUE(host.isValid());
  // The online colour 0x00B42A is (0, 180, 42) and passes; a neutral grey glyph, as an offline
  // host gets, cannot.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGreen(p) > 150 && qRed(p) < 80 && qBlue(p) < 90; }, host), 10)
      << "the online host's green glyph";
  const QRect button = rectFromReport(shot.report.value(u"unbind"_s).toObject());
  ASSERT_TRUE(button.isValid());
  // Half the area is enough because the white label and its smoothed edges do not count as red.
  EXPECT_GT(countPixels(shot.picture, isBindRed, button), button.width() * button.height() / 2);
  EXPECT_GT(countPixels(shot.picture, isBindBlue, rectFromReport(shot.report.value(u"guideRow"_s).toObject())), 20)
      << "View";
  const QRect picture = rectFromReport(shot.report.value(u"picture"_s).toObject());
  ASSERT_TRUE(picture.isValid());
  EXPECT_GT(countPixels(shot.picture, isBindRed, picture), 30) << "the power-off picture's red button";
}

TEST_P(BindScreenTest, TheGuide) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"guide"_s);
  EXPECT_EQ(shot.report.value(u"step0Title"_s).toString(),
            u"Connect the computer host power cable to the power strip S3 hole"_s);
  EXPECT_TRUE(shot.report.value(u"completeDisabled"_s).toBool());
  const QRect picture = rectFromReport(shot.report.value(u"picture0"_s).toObject());
  ASSERT_TRUE(picture.isValid());
  EXPECT_GT(countPixels(shot.picture, isBindBlue, picture), 100) << "the blue plug and cable";
  EXPECT_GT(ink(shot, "step0"), 200) << "the badge, the title and the picture";
  EXPECT_GT(ink(shot, "checkbox"), 30) << "Completed the above settings";
  // A disabled button may be drawn pale, so this asks only that blue exceed red by more than 40:
  // (175, 199, 251) counts here, while isBindBlue would reject its red. The two counts are added,
  // so either can carry the check.
  EXPECT_GT(ink(shot, "complete") + countPixels(shot.picture, [](QRgb p) { return qBlue(p) > qRed(p) + 40; },
                                                rectFromReport(shot.report.value(u"complete"_s).toObject())),
            50)
      << "the Complete button, disabled";
}

// The scheme string doubles as the test name's suffix, so it has to be unique and purely
// alphanumeric for gtest.
INSTANTIATE_TEST_SUITE_P(Schemes, BindScreenTest, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
