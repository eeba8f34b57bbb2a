// The USB-over-IP helper's window under a virtual display: its title bar with the logo, the tip
// and the columns, and a device row in each of the states a user meets.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::dominantColor;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

// qGray weighs red, green and blue 11 : 16 : 5 out of 32, so strong colours count as ink as well
// as dark text: pure red gives 255 * 11 / 32 = 87, below 140.
bool isUsbInk(QRgb p) { return qGray(p) < 140; }
// The upper limits on the other channels keep white and light greys out, since their channels are
// all high; isUsbBlue does the same through red.
bool isUsbRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 120 && qBlue(p) < 120; }
bool isUsbBlue(QRgb p) { return qBlue(p) > 180 && qRed(p) < 120; }

class UsbipScreenTest : public ::testing::Test {
 protected:
  // Starts the scene in one state and pairs its picture with its JSON report. The title has to
  // match the one the scene gives its window, and the predicate asks for more than 300 ink pixels,
  // which a blank window does not have. The last argument carries the state, so each state has its
  // own name.
  vn::test::SceneShot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_USBIP_SCENE_PATH), "VN_USBIP_SCENE_STATE", state, u"USBMapping PC-1"_s,
        [](const QImage& picture) { return countPixels(picture, isUsbInk) > 300; }, u"UsbipScreenTest_"_s + state);
  }
  // The title bar with its logo and title, the tip and the header, whatever the rows.
  void expectFrame(const vn::test::SceneShot& shot) {
    // A failed ASSERT returns from this helper only; the test that called it carries on with its
    // own checks.
    ASSERT_EQ(shot.picture.size(), QSize(800, 480));
    EXPECT_EQ(shot.report.value(u"titleText"_s).toString(), u"USBMapping PC-1"_s);
    const QRect bar = rectFromReport(shot.report.value(u"titleBar"_s).toObject());
    EXPECT_EQ(bar.height(), 32);
    EXPECT_EQ(bar.width(), 800);
    const QRect logo = rectFromReport(shot.report.value(u"logo"_s).toObject());
    EXPECT_EQ(logo.size(), QSize(32, 32));
    // The bar's most frequent colour serves as its background, so the logo is found by its
    // contrast and no theme colour has to be written here.
    const QRgb background = dominantColor(shot.picture, bar);
    EXPECT_GT(countPixels(shot.picture, [background](QRgb p) { return !nearColor(p, background, 30); }, logo), 100)
        << "no logo";
    EXPECT_GT(countPixels(shot.picture, isUsbInk, rectFromReport(shot.report.value(u"title"_s).toObject())), 40)
        << "the title is not shown";
    const QRect tip = rectFromReport(shot.report.value(u"tip"_s).toObject());
    EXPECT_GT(countPixels(shot.picture, isUsbInk, tip), 80) << "the tip is not shown";
    const QRect header = rectFromReport(shot.report.value(u"header"_s).toObject());
    EXPECT_GT(countPixels(shot.picture, isUsbInk, header), 120) << "the column headers are not shown";
    // The column widths add up to 713, which fits in the window's 800.
    EXPECT_GE(header.width(), 411 + 96 + 96 + 20 + 90);
  }
  QRect row(const vn::test::SceneShot& shot) { return rectFromReport(shot.report.value(u"row"_s).toObject()); }
  // The scene reports an absent widget as an empty object, which reads here as an empty rectangle.
  // The tests use isEmpty() on it to tell whether a part is shown.
  QRect part(const vn::test::SceneShot& shot, const char* name) {
    return rectFromReport(shot.report.value(QString::fromLatin1(name)).toObject());
  }

  vn::test::VirtualDisplay display;
};

}  // namespace

TEST_F(UsbipScreenTest, NoDeviceListsNoRow) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(u"empty"_s);
  expectFrame(shot);
  // The scene's table still holds the Bluetooth adapter in this state, so zero rows shows that it
  // is filtered out.
  EXPECT_EQ(shot.report.value(u"rows"_s).toInt(), 0) << "the Bluetooth adapter is listed";
  EXPECT_TRUE(row(shot).isEmpty());
}

TEST_F(UsbipScreenTest, IdleDevicesShowTheirNameAndASwitchOff) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(u"idle"_s);
  expectFrame(shot);
  // The stick and the key; the third device in the table is the Bluetooth adapter.
  EXPECT_EQ(shot.report.value(u"rows"_s).toInt(), 2);
  const QRect first = row(shot);
  EXPECT_EQ(first.height(), 60);
  EXPECT_GT(countPixels(shot.picture, isUsbInk, QRect(first.x(), first.y(), 411, 60)), 60) << "no device name";
  const QRect toggle = part(shot, "switch");
  // Must come before the colour count: an empty rectangle would leave no switch to judge, and the
  // check for zero blue pixels would say nothing.
  ASSERT_FALSE(toggle.isEmpty());
  EXPECT_EQ(countPixels(shot.picture, isUsbBlue, toggle), 0) << "the switch is on";
}

TEST_F(UsbipScreenTest, AMappingShowsTheSpinner) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(u"mapping"_s);
  expectFrame(shot);
  const QRect spinner = part(shot, "spinner");
  ASSERT_FALSE(spinner.isEmpty()) << "no spinner";
  // While a request is under way the spinner stands in place of the switch, so the two are not
  // shown together.
  EXPECT_TRUE(part(shot, "switch").isEmpty());
  EXPECT_GT(countPixels(shot.picture, isUsbBlue, spinner), 5) << "the spinner is not drawn";
}

TEST_F(UsbipScreenTest, AMappedDeviceShowsItsSpeedsAndTheSwitchOn) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(u"mapped"_s);
  expectFrame(shot);
  // 1536 bytes per second divided by 1024; the leading space is part of the label's text.
  EXPECT_EQ(shot.report.value(u"upText"_s).toString(), u" 1.50 KB/s"_s);
  EXPECT_EQ(shot.report.value(u"downText"_s).toString(), u" 3072.00 KB/s"_s);
  EXPECT_GT(countPixels(shot.picture, isUsbInk, part(shot, "up")), 30) << "the upload speed is not shown";
  EXPECT_GT(countPixels(shot.picture, isUsbBlue, part(shot, "switch")), 40) << "the switch is not on";
}

TEST_F(UsbipScreenTest, AFailedRequestShowsTheRedRing) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(u"error"_s);
  expectFrame(shot);
  const QRect ring = part(shot, "ring");
  ASSERT_FALSE(ring.isEmpty()) << "no error ring";
  EXPECT_GT(countPixels(shot.picture, isUsbRed, ring), 20) << "the ring is not red";
  // Unlike the mapping and elsewhere states, a failed request leaves the switch in the row beside
  // the ring.
  EXPECT_FALSE(part(shot, "switch").isEmpty());
}

TEST_F(UsbipScreenTest, ADeviceMappedElsewhereSaysSo) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(u"elsewhere"_s);
  expectFrame(shot);
  const QRect text = part(shot, "elsewhere");
  ASSERT_FALSE(text.isEmpty()) << "no text for a device mapped elsewhere";
  EXPECT_TRUE(part(shot, "switch").isEmpty());
  EXPECT_GT(countPixels(shot.picture, isUsbInk, text), 40) << "the text is not shown";
}
