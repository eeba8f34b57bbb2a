// The settings page photographed under a virtual display, light and dark: the page of a socket, a
// power strip, a PDU and an offline socket, both editors, both network states, the about page
// with its upgrade dot, the delete question and the removing overlay.

#include <QtCore/QJsonArray>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "themed_scene_test.h"
#include "virtual_display.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

// Accepts strong red only. A pixel of (240, 60, 70) counts; white fails on green, the dark ground
// (23, 23, 26) fails on red, and an edge pixel half blended with white, about (247, 157, 162),
// fails on green. Counts therefore come from the solid part of a shape.
bool isDotRed(QRgb p) { return qRed(p) > 190 && qGreen(p) < 100 && qBlue(p) < 130; }

// Ties the shared scene test to one program. The variable name and the window title must stay
// equal to those the scene reads and sets.
class HardwareSettingScreenTest : public vn::test::ThemedSceneTest {
 protected:
  HardwareSettingScreenTest()
      : ThemedSceneTest({QString::fromUtf8(VN_HARDWARE_SETTING_SCENE_PATH), "VN_HARDWARE_SETTING_STATE",
                         u"vn-hardware-setting-scene"_s, u"HardwareSettingScreenTest_"_s}) {}
  // A missing key becomes an empty list, so a check for a wanted text fails cleanly, while a check
  // for emptiness passes.
  static QStringList strings(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& entry : value.toArray()) list << entry.toString();
    return list;
  }
};

// Each row runs the scene afresh. The flags are compared with EXPECT_EQ, so a row that should be
// absent fails the test when it appears. The PDU has neither light nor network check; the offline
// socket loses both switches but keeps the network check.
TEST_P(HardwareSettingScreenTest, ThePageOfEachKindOfDevice) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const struct {
    const char* state;
    const char* kind;
    bool powerMemory, led, network;
    const char* deleteText;
  } rows[] = {{"socket", "Smart socketH4-BLE-V2", true, true, true, "Delete Socket"},
              {"strip", "Smart power stripJ5Pro", true, true, true, "Delete Power Strip"},
              {"pdu", "Smart power stripJ9Pro", true, false, false, "Delete Power Strip"},
              {"offline", "Smart socketH3Pro", false, false, true, "Delete Socket"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.state);
    const auto shot = shoot(QString::fromLatin1(row.state));
    ASSERT_FALSE(shot.picture.isNull());
    const QStringList texts = strings(shot.report.value(u"texts"_s));
    EXPECT_TRUE(texts.contains(u"Settings"_s));
    EXPECT_TRUE(texts.contains(QString::fromLatin1(row.kind))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u"Hardware Name"_s));
    EXPECT_EQ(texts.contains(u"Power Memory"_s), row.powerMemory);
    EXPECT_EQ(texts.contains(u"Indicator Light"_s), row.led);
    EXPECT_EQ(texts.contains(u"Check network"_s), row.network);
    EXPECT_TRUE(texts.contains(QString::fromLatin1(row.deleteText)));
    // The report tells only what the widgets hold; counting in the picture tells that something
    // was painted there.
    EXPECT_GT(ink(shot, "page"), 1500) << "the texts of the page";
    const QRect remove = rectFromReport(shot.report.value(u"delete"_s).toObject());
    EXPECT_GT(countPixels(shot.picture, isDotRed, remove), 40) << "the delete row in red";
  }
}

// Titles and limits are again single texts, such as "EditNote". Only the name carries a star: an
// empty name is refused, while an empty note can be saved.
TEST_P(HardwareSettingScreenTest, TheEditorsAndTheNetworkCheck) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const struct {
    const char* state;
    QStringList wanted;
  } rows[] = {{"editName", {u"EditHardware Name"_s, u"* Hardware NameLimit 30 chars"_s}},
              {"editNote", {u"EditNote"_s, u"NoteLimit 20 chars"_s}},
              {"networkGood", {u"Check network"_s, u"Network is good"_s, u"Connected Office-WiFi"_s}},
              {"networkNone",
               {u"No network connection"_s,
                u"Please confirm the device is connected to the network.\nIf necessary, reset the network and try again."_s}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.state);
    const auto shot = shoot(QString::fromLatin1(row.state));
    ASSERT_FALSE(shot.picture.isNull());
    const QStringList texts = strings(shot.report.value(u"texts"_s));
    for (const QString& wanted : row.wanted) EXPECT_TRUE(texts.contains(wanted)) << wanted.toStdString();
    const QRect stacked = rectFromReport(shot.report.value(u"stacked"_s).toObject());
    // The page sits at the window's left edge, so a sub-page caught in the middle of its slide
    // would report another x.
    EXPECT_EQ(stacked.left(), 0) << "slid all the way in";
    EXPECT_GT(ink(shot, "stacked"), 300);
  }
}

// The values are those deviceFor() gives a state without a branch of its own, so changing that
// socket means changing this list.
TEST_P(HardwareSettingScreenTest, TheAboutPageWithItsUpgradeDot) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"about"_s);
  const QStringList texts = strings(shot.report.value(u"texts"_s));
  for (const QString& wanted : {u"About Smart socket"_s, u"MAC Address"_s, u"68:b9:d3:10:70:01"_s, u"SN"_s,
                                u"H4B2A0007001"_s, u"Model"_s, u"H4-BLE-V2"_s, u"Firmware"_s, u"2.1.8"_s}) {
    EXPECT_TRUE(texts.contains(wanted)) << wanted.toStdString();
  }
  // Counted inside the sub-page's area only, with a lower limit than the delete row because the
  // dot is small.
  EXPECT_GT(countPixels(shot.picture, isDotRed, rectFromReport(shot.report.value(u"stacked"_s).toObject())), 20)
      << "the firmware row's dot";
}

// Two separate runs: "delete" stops at the open question, "deleting" also confirms it and is
// caught while the scripted delete is still waiting.
TEST_P(HardwareSettingScreenTest, TheDeleteQuestionAndTheRemovingOverlay) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto asking = shoot(u"delete"_s);
  const QStringList dialog = strings(asking.report.value(u"dialogTexts"_s));
  EXPECT_TRUE(dialog.contains(u"Tips"_s)) << dialog.join(u'|').toStdString();
  EXPECT_TRUE(dialog.contains(u"Are you sure you want to delete Power Strip?"_s));
  EXPECT_TRUE(dialog.contains(u"OK"_s));
  EXPECT_TRUE(dialog.contains(u"Cancel"_s));
  EXPECT_GT(ink(asking, "dialog"), 200);

  const auto deleting = shoot(u"deleting"_s);
  EXPECT_TRUE(strings(deleting.report.value(u"texts"_s)).contains(u"Removing..."_s));
  EXPECT_TRUE(rectFromReport(deleting.report.value(u"overlay"_s).toObject()).isValid()) << "the overlay covers the page";
  // The scene collects texts from visible dialogs only, so an empty list means that none is left
  // open.
  EXPECT_TRUE(strings(deleting.report.value(u"dialogTexts"_s)).isEmpty()) << "the question closed";
}

// Runs each test once per scheme. The scheme is also the test's name suffix, which has to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Schemes, HardwareSettingScreenTest, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
