#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "hardware_icons.h"
#include "icon/pexa_icon_fonts.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

WakeupDeviceItem deviceOf(const char* json) {
  return WakeupDeviceItem::fromJson(QCborValue::fromJsonValue(QJsonDocument::fromJson(json).object()));
}

PlugStatus statusOf(const char* json) {
  return PlugStatus::fromJson(QCborValue::fromJsonValue(QJsonDocument::fromJson(json).object()));
}

TEST(HardwareIconsTest, GlyphsByModelFamilyAndState) {
  struct Case {
    const char* device;
    const char* status;  // none: never read
    int glyph;
  };
  const char* on0 = R"({"response":[{"index":0,"status":1}]})";
  const char* onOther = R"({"response":[{"index":1,"status":1}]})";
  const Case cases[] = {
      {R"({"type":5,"model":"","hardware_type":"j5pro"})", nullptr, 59071},
      {R"({"type":5,"model":"X1","ispowerboard":true})", nullptr, 59076},
      {R"({"type":5,"model":"J7"})", on0, 59076},
      {R"({"type":5,"model":"J9Pro"})", nullptr, 59084},
      {R"({"type":5,"model":"J5"})", nullptr, 59083},
      {R"({"type":5,"model":"H4"})", nullptr, 59075},
      {R"({"type":5,"model":"H4"})", on0, 59075},
      {R"x({"type":5,"model":"H4-JP(BT)"})x", on0, 59075},
      {R"({"type":5,"model":"H3-2"})", on0, 59087},
      {R"({"type":5,"model":"H3-2"})", nullptr, 59088},
      {R"({"type":5,"model":"h6"})", on0, 59085},
      {R"({"type":5,"model":"H6"})", onOther, 59078},  // no outlet 0: off
      {R"({"type":5,"model":"H3Pro-BLE"})", on0, 59086},
      {R"({"type":5,"model":"Z9"})", nullptr, 59082},
      {R"({"type":8,"model":"W2"})", nullptr, 59081},
      {R"({"type":9,"model":"V4Uzi"})", nullptr, 59072},
      {R"({"type":6,"model":"W2-X"})", nullptr, 59074},
      {R"({"type":9,"model":"W7Pro"})", nullptr, 59077},
      {R"({"type":6,"model":"V5"})", nullptr, 59080},
  };
  for (const Case& c : cases) {
    WakeupDeviceItem item = deviceOf(c.device);
    if (c.status) item.plugStatus = statusOf(c.status);
    const PexaIconData glyph = hardware_icons::hardwareIData(item);
    EXPECT_EQ(glyph.codePoint(), c.glyph) << c.device << " " << (c.status ? c.status : "");
    EXPECT_EQ(glyph.fontFamily(), u"PexaColorWakeupIcons"_s);
    EXPECT_TRUE(hardware_icons::hardwareSvgAsset(glyph)) << c.glyph;
  }
}

TEST(HardwareIconsTest, TheThirdPartyPlatformGetsTheRemoteControlGlyph) {
  const PexaIconData glyph = hardware_icons::hardwareIData(deviceOf(R"({"type":5,"model":"H4","device_type":"TuYa_plug"})"));
  EXPECT_EQ(glyph, PexaIconData(59167));
  EXPECT_EQ(hardware_icons::hardwareSvgAsset(glyph), u"remoteControl.svg"_s);
  EXPECT_FALSE(hardware_icons::hardwareSvgAsset(PexaIconData(59075)));
  EXPECT_FALSE(hardware_icons::hardwareSvgAsset(PexaIconData(1, hardware_icons::pexaColorWakeupIconsFamily())));
  EXPECT_EQ(hardware_icons::hardwareSvgAsset(PexaIconData(59075, hardware_icons::pexaColorWakeupIconsFamily())),
            u"hardware/h4.svg"_s);
}

// The lists paint a device's glyph from the picture family and the settings pages load its SVG
// asset: both must be the same drawing, for every glyph of the table.
TEST(HardwareIconsTest, EveryGlyphPaintsTheSameDrawingAsItsAsset) {
  const QList<PexaIconData> glyphs = hardware_icons::hardwareGlyphs();
  ASSERT_EQ(glyphs.size(), 18);
  for (const PexaIconData& glyph : glyphs) {
    const QString asset = hardware_icons::hardwareSvgAsset(glyph).value_or(QString());
    QFile file(QString::fromUtf8(VN_APP_SOURCE_DIR) + u"/assets/images/"_s + asset);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << asset.toStdString();
    const QByteArray drawing = file.readAll();
    EXPECT_TRUE(drawing.contains("<svg")) << asset.toStdString();
    if (glyph.fontFamily() != PexaIconData::pexaColorWakeupIconsFamily()) continue;
    EXPECT_TRUE(PexaIconFonts::hasGlyph(glyph)) << glyph.codePoint();
    QFile picture(u":/vn/iconfonts/PexaColorWakeupIcons/"_s + QString::number(glyph.codePoint(), 16) + u".svg"_s);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << glyph.codePoint();
    EXPECT_EQ(picture.readAll(), drawing) << glyph.codePoint() << " is not " << asset.toStdString();
  }
  EXPECT_FALSE(PexaIconFonts::hasGlyph(PexaIconData(59073, PexaIconData::pexaColorWakeupIconsFamily())));
}

}  // namespace
