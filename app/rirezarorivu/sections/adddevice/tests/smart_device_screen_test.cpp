// The smart-hardware screens under a virtual display, light and dark: the list while scanning,
// with results, empty, the reminder, the permission and adapter cards with the bar, the
// connecting overlay, the catalogue's error, the bind-method and manual-add pages and the
// single-model scan.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtGui/QColor>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace smart_screen {

constexpr QRgb kAccent = 0xFF3773F5;

struct Look {
  const char* suffix;
  bool dark;
};
const Look kLooks[] = {{"", false}, {"-dark", true}};

bool isAccent(QRgb pixel) { return nearColor(pixel, kAccent, 45); }

vn::test::SceneShot photograph(vn::test::VirtualDisplay& display, const QString& state) {
  return vn::test::photographScene(
      display, QString::fromUtf8(VN_ADD_DEVICE_GALLERY_PATH), "VN_ADD_DEVICE_GALLERY_STATE", state,
      u"vn-add-device-gallery"_s,
      [](const QImage& picture) {
        // Something beyond the page's ground: text, a card or a picture.
        const QRgb ground = picture.pixel(picture.width() - 3, picture.height() - 3);
        return countPixels(picture, [ground](QRgb p) { return !nearColor(p, ground, 40); }) > 400;
      },
      u"SmartDeviceScreenTest_"_s + state);
}

QStringList texts(const QJsonObject& report) {
  QStringList list;
  for (const QJsonValue& item : report.value(u"texts"_s).toArray()) list << item.toString();
  return list;
}

struct Scene {
  const char* state;
  QStringList shown;  // texts the scene must show
  const char* part;   // a part that must be in view, or ""
};

class SmartDeviceScreenTest : public ::testing::Test {
 protected:
  vn::test::VirtualDisplay display;
};

}  // namespace smart_screen

using smart_screen::kLooks;
using smart_screen::Look;
using smart_screen::Scene;
using smart_screen::SmartDeviceScreenTest;

TEST_F(SmartDeviceScreenTest, EveryScreenShowsItsTextsAndPartsInBothLooks) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Scene scenes[] = {
      {"smart-scanning",
       {u"Add hardware via Bluetooth scan"_s, u"Please make sure the hardware is powered on,"_s,
        u"Can't find any devices?"_s, u"Scanning..."_s, u"Add hardware by model"_s, u"Power strips"_s, u"Sockets"_s},
       "scanning"},
      {"smart-results", {u"J7-V2-J7AB00007201"_s, u"J9Pro-J9PR00007203"_s, u"J7 power strip"_s}, ""},
      {"smart-empty", {u"No nearby devices found,"_s, u"Rescan"_s}, "empty"},
      {"smart-notfound",
       {u"What if no hardware is found?"_s, u"Cancel"_s, u"OK"_s,
        u"1. Make sure the hardware is powered on and connected to the device\n2. Check whether the hardware model "
        u"supports Bluetooth connection\n3. If you still can’t find the desired device, select and add it from the "
        u"model list below"_s},
       "empty"},
      {"smart-permission",
       {u"\"Tarvel\" would like to access Bluetooth"_s, u"To discover and connect to nearby Tarvel Bluetooth hardware"_s,
        u"Bluetooth scan permission, Bluetooth connection permission"_s},
       "permissionCard"},
      {"smart-forever", {u"\"Tarvel\" would like to access Bluetooth"_s, u"Cancel"_s, u"OK"_s}, "permissionCard"},
      {"smart-adapter",
       {u"Please turn on Bluetooth"_s, u"Move your phone close to the device you want to add"_s}, "adapterCard"},
      {"smart-overlay", {u"Connecting to device, please wait..."_s}, ""},
      {"smart-error", {u"Network or connection error"_s}, ""},
      {"smart-bind",
       {u"Add J7 power strip"_s, u"Method 1: Bluetooth binding"_s, u"Supported models: J7、J7-v2"_s,
        u"Bluetooth binding"_s, u"Method 2: Scan code binding"_s, u"Supported models: J7-v2"_s, u"Scan code binding"_s},
       ""},
      {"smart-manual-h6",
       {u"Add power-on hardware"_s, u"Scan the outlet QR code\nH6 can be bound and activated quickly without powering on"_s,
        u"Scan QR Code"_s},
       ""},
      {"smart-manual-ble", {u"Indicator light is flashing blue"_s, u"OK"_s}, ""},
      {"smart-manual-light",
       {u"Please select the indicator light status"_s, u"Slow flash"_s, u"Fast flash"_s,
        u"Note: Please select the same blinking frequency as the outlet indicator light"_s},
       ""},
      {"smart-scan", {u"Add power-on hardware"_s, u"J7-V2"_s, u"SN: J7AB00007201"_s}, ""},
  };
  for (const Scene& scene : scenes) {
    for (const Look& look : kLooks) {
      const QString state = QString::fromLatin1(scene.state) + QString::fromLatin1(look.suffix);
      SCOPED_TRACE(state.toStdString());
      const vn::test::SceneShot shot = smart_screen::photograph(display, state);
      ASSERT_TRUE(shot.report.contains(u"texts"_s)) << "the scene did not report";
      const QStringList shown = smart_screen::texts(shot.report);
      for (const QString& text : scene.shown) EXPECT_TRUE(shown.contains(text)) << text.toStdString();
      if (*scene.part != 0) {
        const QRect part = rectFromReport(shot.report.value(QString::fromLatin1(scene.part)).toObject());
        EXPECT_FALSE(part.isEmpty()) << scene.part;
      }
      // Light ground in the light look, dark in the dark one (the overlay's barrier darkens both).
      const QRgb corner = shot.picture.pixel(shot.picture.width() - 3, shot.picture.height() - 3);
      const bool veiled = state.contains(u"overlay"_s);
      if (look.dark || veiled) {
        EXPECT_LT(qGray(corner), look.dark ? 90 : 160);
      } else {
        EXPECT_GT(qGray(corner), 200);
      }
    }
  }
  // A device without the provisioning service: the toasts, and the overlay gone.
  for (const Look& look : kLooks) {
    const QString state = u"smart-connect-error"_s + QString::fromLatin1(look.suffix);
    SCOPED_TRACE(state.toStdString());
    const vn::test::SceneShot shot = smart_screen::photograph(display, state);
    const QJsonArray toasts = shot.report.value(u"toasts"_s).toArray();
    // The session first says the link is not ready, then the connect fails: the last word is
    // the failure's.
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts.at(0).toString(), u"Failed to connect to device (unknow)"_s);
    EXPECT_EQ(toasts.at(1).toString(), u"Connection failed. Please try again"_s);
    EXPECT_FALSE(shot.report.value(u"overlay"_s).toBool());
  }
  // The row of found devices: 108 wide, 8 apart, in the scan band.
  const vn::test::SceneShot results = smart_screen::photograph(display, u"smart-results"_s);
  const QJsonArray found = results.report.value(u"found"_s).toArray();
  ASSERT_EQ(found.size(), 2);
  const QRect first = rectFromReport(found.at(0).toObject());
  const QRect second = rectFromReport(found.at(1).toObject());
  EXPECT_EQ(first.width(), 108);
  EXPECT_EQ(second.left() - first.right() - 1, 8);
  const QRect band = rectFromReport(results.report.value(u"scanArea"_s).toObject());
  EXPECT_EQ(band.height(), 88);
  EXPECT_TRUE(band.contains(first));
  // The model cards are 88 high, three columns at this width, and show their pictures.
  const QJsonArray cards = results.report.value(u"cards"_s).toArray();
  ASSERT_GE(cards.size(), 3);
  EXPECT_EQ(rectFromReport(cards.at(0).toObject()).height(), 88);
  EXPECT_EQ(rectFromReport(cards.at(0).toObject()).top(), rectFromReport(cards.at(2).toObject()).top());
  EXPECT_GT(countPixels(results.picture, smart_screen::isAccent), 50);
}
