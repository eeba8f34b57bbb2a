// The cellular add's states and the Wi-Fi configuration page under a virtual display, light and
// dark: their texts, a page that fills the window, the look's background and the blue of the
// buttons.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtGui/QColor>

#include <gtest/gtest.h>

#include <algorithm>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

// Opaque ARGB with red 55, green 115 and blue 245. Pixels are matched with a tolerance of 40,
// which lets softened edges count too.
constexpr QRgb kBleBrand = 0xFF3773F5;

// The suffix is appended to the scene's name, so "sim-ready" becomes "sim-ready-dark", while
// `dark` selects the brightness limit for the background.
struct BleLook {
  const char* suffix;
  bool dark;
};
const BleLook kBleLooks[] = {{"", false}, {"-dark", true}};

// What one gallery state must show. The texts are matched as parts of the reported ones,
// `brandPixels` is a lower bound that has to be exceeded, with 0 skipping the check, and `dialog`
// is checked both ways.
struct BleScene {
  const char* state;
  QStringList texts;
  int brandPixels;  // the blue of a button or a link
  bool dialog;
};

class BleNetworkScreenTest : public ::testing::Test {
 protected:
  // The state name reaches the gallery program through the environment variable. Any picture that
  // is not null is accepted here; its content is judged by the test.
  vn::test::SceneShot shoot(const QString& state) {
    return vn::test::photographScene(display, QString::fromUtf8(VN_BLE_NETWORK_GALLERY_PATH), "VN_BLE_NETWORK_GALLERY_STATE",
                                     state, u"vn-ble-network-gallery"_s,
                                     [](const QImage& picture) { return !picture.isNull(); },
                                     u"BleNetworkScreenTest_"_s + state);
  }
  vn::test::VirtualDisplay display;
};

// Nine scenes in two looks make 18 pictures, and the trace names the state that failed.
TEST_F(BleNetworkScreenTest, EveryStateShowsItsTextsAndColoursInBothLooks) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const BleScene scenes[] = {
      {"sim-loading", {u"Connect Device"_s, u"Obtaining hardware information"_s}, 0, false},
      {"sim-activate", {u"Connect Device"_s, u"activate the built-in SIM card"_s, u"Activate SIM Card"_s}, 2000, false},
      {"sim-network-error",
       {u"4G network connection failed"_s, u"1.The SIM card in the device is not activated or has no data "_s,
        u"2.Signal is weak at the device location, please try again later"_s, u"Check Network"_s},
       2000, false},
      {"sim-ready", {u"Connect Device"_s}, 2000, false},
      {"sim-binding", {u"Connecting to hardware..."_s}, 0, false},
      {"sim-failure", {u"Learn more"_s, u"Cancel"_s, u"Back"_s}, 300, true},
      {"sim-failure-hint", {u"Reset the power strip and try again, or learn more"_s, u"Cancel"_s, u"Back"_s}, 300, true},
      {"wifi-form",
       {u"Configure network"_s, u"Hardware detected. Please complete network configuration"_s, u"Bind WiFi"_s,
        u"Please select WiFi"_s, u"WiFi password"_s, u"Attention"_s, u"OK"_s},
       300, false},
      {"wifi-error",
       {u"Failed to add hardware"_s, u"Network connection failed. Please reset the hardware and try again"_s,
        u"Press and hold the switch for 5s to restore factory settings"_s, u"Cancel"_s, u"Back"_s},
       300, true},
  };
  for (const BleLook& look : kBleLooks) {
    for (const BleScene& scene : scenes) {
      const QString state = QString::fromLatin1(scene.state) + QString::fromLatin1(look.suffix);
      SCOPED_TRACE(state.toStdString());
      const vn::test::SceneShot shot = shoot(state);
      // Without a report there is no page rectangle to measure, so the test stops here instead of
      // reading pixels at meaningless positions.
      ASSERT_TRUE(shot.report.contains(u"page"_s)) << "the scene did not report";
      QStringList texts;
      for (const QJsonValue& text : shot.report.value(u"texts"_s).toArray()) texts << text.toString();
      for (const QString& wanted : scene.texts) {
        const bool found =
            std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.contains(wanted); });
        EXPECT_TRUE(found) << wanted.toStdString() << " in " << texts.join(u" | "_s).toStdString();
      }
      const QRect page = rectFromReport(shot.report.value(u"page"_s).toObject());
      EXPECT_EQ(page.size(), QSize(480, 800)) << "the page fills the window";
      // A scene without a dialog yields an empty rectangle, so an unexpected dialog fails as
      // surely as a missing one.
      EXPECT_EQ(!rectFromReport(shot.report.value(u"dialog"_s).toObject()).isEmpty(), scene.dialog);
      // A point just inside the bottom left corner, where the background shows. QRect::bottom() is
      // the last row, so a page of 800 rows at the origin is sampled at x 4, y 795.
      const QRgb corner = shot.picture.pixel(page.left() + 4, page.bottom() - 4);
      // A dialog dims the light page, so there the limit is 140. The dark look must stay below 90
      // with or without a dialog, and a light page without one must be above 200.
      if (look.dark || scene.dialog) {
        EXPECT_LT(qGray(corner), look.dark ? 90 : 140);
      } else {
        EXPECT_GT(qGray(corner), 200);
      }
      if (scene.brandPixels > 0) {
        // Counted within the page rectangle only, so blue elsewhere in the picture does not help.
        EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kBleBrand, 40); }, page), scene.brandPixels);
      }
    }
  }
}

}  // namespace
