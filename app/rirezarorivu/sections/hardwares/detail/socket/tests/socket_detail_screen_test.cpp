// The socket detail page photographed under a virtual display, light and dark: the side panel on
// each tab, the full page, both power-off dialogs, the ripple, the countdown ring, the offline
// socket, the light-off badge and the settings page it slides in.

#include <QtCore/QJsonArray>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "themed_scene_test.h"
#include "virtual_display.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

// The colour tests are ranges, so blended edge pixels may or may not count. For example (60, 120,
// 240) passes: blue above 200, red below 110, green between 90 and 150.
bool isSocketBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 110 && qGreen(p) > 90 && qGreen(p) < 150; }
bool isOrange(QRgb p) { return qRed(p) > 190 && qGreen(p) > 70 && qGreen(p) < 170 && qBlue(p) < 90; }
// This range overlaps the orange one: (200, 100, 50) satisfies both. The checks stay distinct
// because each counts inside its own widget's area.
bool isSocketTipRed(QRgb p) { return qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 140; }

// Each shot runs the scene program in one state and brings back its picture and its JSON report;
// the tests take areas from the report and count pixels there. The variable name and the window
// title must match those the scene uses.
class SocketDetailScreenTest : public vn::test::ThemedSceneTest {
 protected:
  SocketDetailScreenTest()
      : ThemedSceneTest({QString::fromUtf8(VN_SOCKET_DETAIL_SCENE_PATH), "VN_SOCKET_DETAIL_STATE",
                         u"vn-socket-detail-scene"_s, u"SocketDetailScreenTest_"_s}) {}
  // A missing or non-array value gives an empty list, so a later contains() fails and an isEmpty()
  // passes.
  static QStringList strings(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& entry : value.toArray()) list << entry.toString();
    return list;
  }
};

TEST_P(SocketDetailScreenTest, TheSidePanelOnEachTab) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (int tab = 0; tab < 4; ++tab) {
    // Adds the tab number to each failure message of this round.
    SCOPED_TRACE(tab);
    const auto shot = shoot(u"tab"_s + QString::number(tab));
    ASSERT_FALSE(shot.picture.isNull());
    EXPECT_EQ(shot.report.value(u"tabIndex"_s).toInt(), tab);
    EXPECT_GT(ink(shot, "tabBar"), 60) << "the four labels";
    EXPECT_GT(ink(shot, "subtitle"), 40) << "Bound：Study PC and Edit";
    const QStringList shown = strings(shot.report.value(u"placeholders"_s));
    if (tab == 0) {
      const QRect button = rectFromReport(shot.report.value(u"button"_s).toObject());
      // More than half of the button's area must be blue, which leaves room for its symbol and
      // rounded corners.
      EXPECT_GT(countPixels(shot.picture, isSocketBlue, button), button.width() * button.height() / 2)
          << "the switch is on, in blue";
      EXPECT_GT(ink(shot, "picture"), 30) << "the model picture";
    } else if (tab == 1) {
      // The countdown panel: the picker and the blue start button.
      const QRect start = rectFromReport(shot.report.value(u"countdownButton"_s).toObject());
      ASSERT_TRUE(start.isValid());
      EXPECT_EQ(start.width(), 150);
      EXPECT_EQ(start.height(), 44);
      // At 150 by 44 the button has 6600 pixels, so more than 3300 must be blue.
      EXPECT_GT(countPixels(shot.picture, isSocketBlue, start), start.width() * start.height() / 2);
      EXPECT_GT(countPixels(shot.picture, isSocketBlue, rectFromReport(shot.report.value(u"countdownPicker"_s).toObject())), 30)
          << "the selected 00 h and 00 min";
      EXPECT_TRUE(shown.isEmpty()) << shown.join(u',').toStdString();
    } else if (tab == 2) {
      // The timer list: the device has no serial number here, so its empty view under "Add Timer".
      const QRect add = rectFromReport(shot.report.value(u"timingAdd"_s).toObject());
      ASSERT_TRUE(add.isValid());
      // The side panel is 296 wide, so more than 250 leaves only side margins.
      EXPECT_GT(add.width(), 250) << "full width";
      EXPECT_EQ(add.height(), 38);
      EXPECT_GT(ink(shot, "timingAdd"), 20) << "the add glyph and Add Timer";
      EXPECT_GT(ink(shot, "timingEmpty"), 40) << "Timer function not enabled";
      EXPECT_TRUE(shown.isEmpty()) << shown.join(u',').toStdString();
    } else {
      // The H3Pro socket's switch log: without a serial number it is empty, the picture and "No Data".
      EXPECT_TRUE(shown.isEmpty()) << shown.join(u',').toStdString();
      EXPECT_GT(ink(shot, "tabView"), 40) << "the empty log's picture and text";
    }
  }
}

TEST_P(SocketDetailScreenTest, TheFullPageWithItsOperationList) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"portrait"_s);
  const QRect list = rectFromReport(shot.report.value(u"operateList"_s).toObject());
  ASSERT_TRUE(list.isValid());
  // The window is 900 high, so the list has to begin in its lowest 200 rows.
  EXPECT_GT(list.top(), 700) << "at the bottom";
  EXPECT_GT(ink(shot, "operateList"), 120) << "four cells with labels";
  EXPECT_FALSE(rectFromReport(shot.report.value(u"tabBar"_s).toObject()).isValid()) << "no tabs";
}

TEST_P(SocketDetailScreenTest, BothPowerOffDialogs) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto plain = shoot(u"dialogoff"_s);
  const QStringList plainTexts = strings(plain.report.value(u"dialogTexts"_s));
  // contains() compares whole entries, so the title has to match exactly, device name included.
  EXPECT_TRUE(plainTexts.contains(u"Off 书房插座 Study socket"_s)) << plainTexts.join(u'|').toStdString();
  EXPECT_GT(ink(plain, "dialog"), 300) << "title, body and buttons drawn";
  const auto host = shoot(u"dialoghost"_s);
  const QStringList hostTexts = strings(host.report.value(u"dialogTexts"_s));
  EXPECT_TRUE(hostTexts.contains(u"Forced Power-off"_s)) << hostTexts.join(u'|').toStdString();
  EXPECT_TRUE(hostTexts.contains(u"Shut Down and Cut Power"_s));
  EXPECT_GT(ink(host, "dialog"), 300);
}

TEST_P(SocketDetailScreenTest, TheRippleMidSweepAndTheCountdownRing) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto ripple = shoot(u"ripple"_s);
  EXPECT_TRUE(ripple.report.value(u"rippling"_s).toBool());
  const QRect box = rectFromReport(ripple.report.value(u"switch"_s).toObject());
  const QRect button = rectFromReport(ripple.report.value(u"button"_s).toObject());
  // Blue outside the button: the rings.
  const int all = countPixels(ripple.picture, [](QRgb p) { return qBlue(p) > qRed(p) + 15; }, box);
  // This looser test takes pixels whose blue exceeds red by more than 15, to catch faint rings.
  // The window background does not count in either scheme: white differs by 0, and the dark 0x17,
  // 0x17, 0x1A by 3. Subtracting the button's own pixels leaves the rings around it.
  const int inButton = countPixels(ripple.picture, [](QRgb p) { return qBlue(p) > qRed(p) + 15; }, button);
  EXPECT_GT(all - inButton, 30) << "rings around the button";

  const auto ring = shoot(u"ring"_s);
  const QRect around = rectFromReport(ring.report.value(u"switch"_s).toObject());
  // The quadrants start 2 pixels off the centre lines, so the ends of the arc on those lines do
  // not count. For a box of 100 at 0 the centre is 49, and the right part covers 51 to 98.
  const QRect topRight(around.center().x() + 2, around.top(), around.width() / 2 - 2, around.height() / 2 - 2);
  const QRect bottomLeft(around.left(), around.center().y() + 2, around.width() / 2 - 2, around.height() / 2 - 2);
  EXPECT_GT(countPixels(ring.picture, isOrange, topRight), 10) << "a quarter from the top, clockwise";
  // The orange part is the quarter that has passed. Were the remaining three quarters drawn
  // instead, they would reach into this quadrant.
  EXPECT_EQ(countPixels(ring.picture, isOrange, bottomLeft), 0);
  EXPECT_GT(countPixels(ring.picture, isSocketTipRed, rectFromReport(ring.report.value(u"countdownTip"_s).toObject())), 20)
      << "Turn on in 45min";
}

TEST_P(SocketDetailScreenTest, OfflineLightOffAndTheSettingsPage) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto offline = shoot(u"offline"_s);
  // The scene reports an empty object for a widget that does not exist, and that reads as an
  // invalid rectangle.
  EXPECT_FALSE(rectFromReport(offline.report.value(u"switch"_s).toObject()).isValid()) << "no switch";
  EXPECT_FALSE(rectFromReport(offline.report.value(u"tabBar"_s).toObject()).isValid()) << "no tabs";
  EXPECT_GT(countPixels(offline.picture, isSocketTipRed, rectFromReport(offline.report.value(u"offlineTip"_s).toObject())), 40)
      << "Device Offline";

  const auto led = shoot(u"led"_s);
  const QRect badge = rectFromReport(led.report.value(u"ledNotice"_s).toObject());
  ASSERT_TRUE(badge.isValid());
  // QRect::right() is left + width - 1, so the edge of a panel 296 wide is 295.
  EXPECT_EQ(badge.right(), 295) << "against the right edge";
  EXPECT_GT(countPixels(led.picture, isOrange, badge), 10) << "the warning glyph";

  const auto settings = shoot(u"settings"_s);
  EXPECT_TRUE(strings(settings.report.value(u"settingPages"_s)).contains(u"HardwareSettingWidget"_s));
  const QRect stacked = rectFromReport(settings.report.value(u"stacked"_s).toObject());
  // A page still sliding would be off to the side; the report comes 1100 ms after the badge was
  // clicked.
  EXPECT_EQ(stacked.left(), 0) << "slid all the way in";
  EXPECT_GT(ink(settings, "stacked"), 60);
}

// Runs each test once per scheme. The returned text becomes part of the test's name, where
// GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Schemes, SocketDetailScreenTest, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
