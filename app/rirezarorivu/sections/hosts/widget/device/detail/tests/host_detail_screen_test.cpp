// Host 77's quick-app strip and detail panel, this PC's bound panel, an older host's dimmed
// placeholder strip and the full app list under a virtual display, light and dark: the rows and
// buttons drawn inside the window with ink of their own, a computer's eleven information rows
// (the list scrolls), the switch on in blue, seven icons and "more" in the strip, three
// placeholders at 0.4.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

// Accepts a pixel when each channel is less than 40 away from 0x3773F5, which leaves room for
// blended edges. Red 0x37 is 55, so 16 to 94 pass.
bool blue(QRgb p) { return qAbs(qRed(p) - 0x37) < 40 && qAbs(qGreen(p) - 0x73) < 40 && qAbs(qBlue(p) - 0xF5) < 40; }

// An item without a "text" key gives an empty string instead of being skipped, so list positions
// still match the report.
QStringList texts(const QJsonArray& items) {
  QStringList list;
  for (const QJsonValue& item : items) list.append(item.toObject().value(u"text"_s).toString());
  return list;
}

// GoogleTest builds a new fixture for each parameter, so the light and the dark run each get their
// own display.
class HostDetailScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  vn::test::VirtualDisplay display;
};

TEST_P(HostDetailScreenTest, BothPanelsShowTheirRowsButtonsAndTheSwitchOn) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString state = QString::fromLatin1(GetParam());
  const bool dark = state == u"dark"_s;
  // Ink is whatever stands out from the background: bright pixels in the dark look, dark ones in
  // the light look.
  const auto ink = [dark](QRgb p) { return dark ? qGray(p) > 150 : qGray(p) < 140; };
  // The condition asks for more than 200 ink pixels, which a window showing just its background
  // cannot reach. The state in the last argument keeps the names of the two looks apart.
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_HOST_DETAIL_SCENE_PATH), "VN_HOST_DETAIL_STATE", state, u"vn-host-detail-scene"_s,
      [ink](const QImage& picture) { return countPixels(picture, ink) > 200; }, u"HostDetailScreenTest_"_s + state);
  ASSERT_FALSE(shot.picture.isNull());
  const QRect window(QPoint(0, 0), shot.picture.size());
  // Report areas are used as picture coordinates below, which holds as long as the picture is
  // exactly the scene's window size.
  EXPECT_EQ(window.size(), QSize(1280, 800));

  const QJsonObject detail = shot.report.value(u"detail"_s).toObject();
  EXPECT_EQ(texts(detail.value(u"cards"_s).toArray()),
            (QStringList{u"Device Name=studio"_s, u"Note=front desk"_s, u"Device ID=-"_s}));
  EXPECT_EQ(texts(detail.value(u"buttons"_s).toArray()), QStringList{u"Delete device"_s});
  // A computer's eleven information rows in their order, "-" where it reported nothing.
  const QJsonArray info = detail.value(u"info"_s).toArray();
  EXPECT_EQ(texts(info), (QStringList{u"Login IP=10.0.0.77"_s, u"Login Time=-"_s, u"Device Name=studio"_s,
                                      u"System Version=Windows 11 Pro"_s, u"MAC Address=A4:BB:6D:01:02:0F"_s,
                                      u"Processor=Core i7-12700"_s, u"Mainboard=B660M"_s, u"Memory=32 GB"_s,
                                      u"Main Disk=NVMe 1 TB"_s, u"Graphics=UHD 770"_s, u"Network Card=-"_s}));
  int shownRows = 0;
  for (const QJsonValue& value : info) {
    const QJsonObject visible = value.toObject().value(u"visible"_s).toObject();
    // A row without the "visible" key yields an empty object here and is passed over, so a hidden
    // row is not searched for ink.
    if (visible.isEmpty()) continue;
    const QRect area = rectFromReport(visible);
    EXPECT_TRUE(window.contains(area));
    if (area.height() < 40) continue;  // the row the list cuts at its bottom edge
    ++shownRows;
    EXPECT_GT(countPixels(shot.picture, ink, area), 10)
        << value.toObject().value(u"text"_s).toString().toStdString() << " has no text";
  }
  EXPECT_GE(shownRows, 6) << "the list shows its first rows and scrolls to the rest";
  EXPECT_FALSE(info.last().toObject().contains(u"visible"_s)) << "the last row waits below, scrolled out";

  const QJsonObject self = shot.report.value(u"self"_s).toObject();
  // value(0) returns an empty string when there are no buttons, so a missing button fails the
  // comparison instead of reading past the list.
  EXPECT_EQ(texts(self.value(u"buttons"_s).toArray()).value(0), u"Local Settings"_s);
  EXPECT_EQ(self.value(u"unattendedTitle"_s).toObject().value(u"text"_s).toString(), u"Unattended Mode"_s);
  const QJsonObject toggle = self.value(u"switch"_s).toObject();
  EXPECT_TRUE(toggle.value(u"on"_s).toBool());
  const QRect switchArea = rectFromReport(toggle);
  EXPECT_TRUE(window.contains(switchArea));
  EXPECT_GT(countPixels(shot.picture, blue, switchArea), 20) << "the switch is on in blue";

  const QJsonObject strip = shot.report.value(u"strip"_s).toObject();
  EXPECT_EQ(strip.value(u"cells"_s).toInt(), 7) << "seven of twelve apps";
  EXPECT_TRUE(strip.value(u"more"_s).toBool());
  EXPECT_DOUBLE_EQ(strip.value(u"opacity"_s).toDouble(), 1.0);
  const QRect stripArea = rectFromReport(strip);
  EXPECT_TRUE(window.contains(stripArea));
  // Grey has equal channels, so a pixel counts as coloured when red or green is more than 60 away
  // from blue. The light background 0xF2F3F5 differs by 3 at most and is not counted, while an
  // orange of 255, 128, 0 differs by 255.
  const auto colourful = [](QRgb p) { return qAbs(qRed(p) - qBlue(p)) > 60 || qAbs(qGreen(p) - qBlue(p)) > 60; };
  EXPECT_GT(countPixels(shot.picture, colourful, stripArea), 300) << "the app icons are drawn";
  const QJsonObject placeholders = shot.report.value(u"placeholders"_s).toObject();
  EXPECT_EQ(placeholders.value(u"cells"_s).toInt(), 3) << "three placeholders in the feature panel's strip";
  EXPECT_DOUBLE_EQ(placeholders.value(u"opacity"_s).toDouble(), 0.4);
  EXPECT_EQ(shot.report.value(u"allApps"_s).toObject().value(u"rows"_s).toInt(), 12);

  // Each card and button must lie wholly inside the window and hold more than 10 ink pixels. An
  // empty list adds no checks here; the text comparisons above are what require the detail panel's
  // entries to exist.
  for (const QJsonObject& panel : {detail, self}) {
    for (const char* list : {"cards", "buttons"}) {
      for (const QJsonValue& value : panel.value(QString::fromLatin1(list)).toArray()) {
        const QRect area = rectFromReport(value.toObject());
        const std::string name = value.toObject().value(u"text"_s).toString().toStdString();
        EXPECT_TRUE(window.contains(area)) << name << " is cut";
        EXPECT_GT(countPixels(shot.picture, ink, area), 10) << name << " has no text";
      }
    }
  }
}

// Each value is handed to the scene as VN_HOST_DETAIL_STATE, so the whole test runs once per look.
INSTANTIATE_TEST_SUITE_P(Looks, HostDetailScreenTest, ::testing::Values("light", "dark"));

}  // namespace
