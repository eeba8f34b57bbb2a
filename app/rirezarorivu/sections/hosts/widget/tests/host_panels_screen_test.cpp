// The cable panels and the wake-up panels under a virtual display: each part is drawn where the
// panel says, inside the window, in order, with ink of its own and the colours the panel gives.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

bool ink(QRgb p) { return qGray(p) < 140; }
bool green(QRgb p) { return qGreen(p) > 140 && qRed(p) < 60 && qBlue(p) < 90; }

QStringList panelTexts(const QJsonArray& items) {
  QStringList list;
  for (const QJsonValue& item : items) list.append(item.toObject().value(u"text"_s).toString());
  return list;
}

class HostPanelsScreenTest : public ::testing::Test {
 protected:
  vn::test::SceneShot shoot(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_HOST_PANELS_SCENE_PATH), "VN_HOST_PANELS_STATE", state,
        u"vn-host-panels-scene"_s, [](const QImage& picture) { return countPixels(picture, ink) > 200; },
        u"HostPanelsScreenTest_"_s + QString(state).replace(u'-', u'_'));
  }
  // Every item of a row drawn, left to right without overlap, its dot green exactly when plugged.
  static void checkRow(const QImage& picture, const QJsonArray& items, int width, int pixelSize) {
    int previousRight = -1;
    for (const QJsonValue& value : items) {
      const QJsonObject item = value.toObject();
      const QRect area = rectFromReport(item);
      const std::string name = item.value(u"text"_s).toString().toStdString();
      EXPECT_TRUE(QRect(QPoint(0, 0), picture.size()).contains(area)) << name << " is cut";
      EXPECT_EQ(area.width(), width) << name;
      EXPECT_EQ(item.value(u"px"_s).toInt(), pixelSize) << name;
      EXPECT_GE(area.left(), previousRight) << name;
      previousRight = area.right();
      const QRect dot(area.left(), area.top(), 8, area.height());
      EXPECT_EQ(countPixels(picture, green, dot) > 4, item.value(u"connected"_s).toBool()) << name;
      EXPECT_GT(countPixels(picture, ink, area.adjusted(14, 0, 0, 0)), 10) << name << " has no text";
    }
  }

  vn::test::VirtualDisplay display;
};

TEST_F(HostPanelsScreenTest, TheWideW7PanelShowsOneOutputRow) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"cables-wide"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QJsonObject& report = shot.report;
  const QJsonObject heading = report.value(u"heading"_s).toObject();
  EXPECT_EQ(heading.value(u"text"_s).toString(), u"Connect to remote host and ensure correct connections"_s);
  EXPECT_EQ(heading.value(u"px"_s).toInt(), 14);
  EXPECT_EQ(panelTexts(report.value(u"hostSideRow"_s).toArray()), (QStringList{u"HDMI-IN"_s, u"USB-B"_s}));
  EXPECT_EQ(panelTexts(report.value(u"outputFirstRow"_s).toArray()),
            (QStringList{u"HDMI-OUT"_s, u"USB-A1"_s, u"USB-A2"_s, u"USB-C"_s}));
  EXPECT_TRUE(report.value(u"outputSecondRow"_s).toArray().isEmpty());
  checkRow(shot.picture, report.value(u"hostSideRow"_s).toArray(), 124, 14);
  checkRow(shot.picture, report.value(u"outputFirstRow"_s).toArray(), 124, 14);
  const QRect first = rectFromReport(report.value(u"cableSection"_s).toObject());
  const QRect output = rectFromReport(report.value(u"outputSection"_s).toObject());
  EXPECT_EQ(output.top() - first.bottom() - 1, 8) << "8 between the boxes";
  EXPECT_GT(countPixels(shot.picture, ink, rectFromReport(heading)), 30) << "the hint is drawn";
  // Below the panel the page is empty.
  const int below = output.bottom() + 13;
  EXPECT_EQ(countPixels(shot.picture, ink, QRect(0, below, shot.picture.width(), shot.picture.height() - below)), 0);
}

TEST_F(HostPanelsScreenTest, TheCompactW7PanelMovesTwoOutputsToASecondRow) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"cables-compact"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QJsonObject& report = shot.report;
  EXPECT_EQ(report.value(u"heading"_s).toObject().value(u"px"_s).toInt(), 12);
  EXPECT_EQ(panelTexts(report.value(u"outputFirstRow"_s).toArray()), (QStringList{u"HDMI-OUT"_s, u"USB-A1"_s}));
  EXPECT_EQ(panelTexts(report.value(u"outputSecondRow"_s).toArray()), (QStringList{u"USB-A2"_s, u"USB-C"_s}));
  checkRow(shot.picture, report.value(u"outputFirstRow"_s).toArray(), 110, 12);
  checkRow(shot.picture, report.value(u"outputSecondRow"_s).toArray(), 110, 12);
  const QRect firstRow = rectFromReport(report.value(u"outputFirstRow"_s).toArray().first().toObject());
  const QRect secondRow = rectFromReport(report.value(u"outputSecondRow"_s).toArray().first().toObject());
  EXPECT_GT(secondRow.top(), firstRow.bottom()) << "the second row lies below the first";
}

TEST_F(HostPanelsScreenTest, AW2OnTheOlderProtocolHasNoOutputBox) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"cables-w2"_s);
  ASSERT_FALSE(shot.picture.isNull());
  EXPECT_EQ(panelTexts(shot.report.value(u"hostSideRow"_s).toArray()), (QStringList{u"HDMI-IN"_s, u"USB-C"_s}));
  EXPECT_FALSE(shot.report.contains(u"outputSection"_s));
  checkRow(shot.picture, shot.report.value(u"hostSideRow"_s).toArray(), 124, 14);
}

TEST_F(HostPanelsScreenTest, TheWakeupPanelsOfEachKindOfHost) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"wakeup"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QJsonArray panels = shot.report.value(u"panels"_s).toArray();
  ASSERT_EQ(panels.size(), 4);
  const auto labels = [&](int index) {
    QHash<QString, QJsonObject> byText;
    for (const QJsonValue& value : panels.at(index).toObject().value(u"labels"_s).toArray()) {
      byText.insert(value.toObject().value(u"text"_s).toString(), value.toObject());
    }
    return byText;
  };
  const QRect window(QPoint(0, 0), shot.picture.size());
  int previousBottom = -1;
  const QList<QStringList> expected{
      {u"With Startup Hardware"_s, u"Hardware"_s},
      {u"With Startup Hardware"_s, u"With Devi Vev"_s, u"Detect"_s},
      {u"With Startup Hardware"_s, u"Plug-1"_s, u"Powers the desk computer"_s, u"New Firmware Detected2.0.1"_s,
       u"Update Now"_s},
      {}};
  for (int i = 0; i < 4; ++i) {
    const auto found = labels(i);
    QStringList shown = found.keys();
    shown.sort();
    QStringList wanted = expected.at(i);
    wanted.sort();
    EXPECT_EQ(shown, wanted) << "panel " << i;
    const QRect panel = rectFromReport(panels.at(i).toObject());
    if (i == 3) {
      EXPECT_EQ(panel.height(), 0) << "a partner-ID host shows nothing";
      continue;
    }
    EXPECT_TRUE(window.contains(panel)) << "panel " << i << " is cut";
    EXPECT_GT(panel.top(), previousBottom) << "panel " << i << " overlaps the one above";
    previousBottom = panel.bottom();
    EXPECT_EQ(found.value(u"With Startup Hardware"_s).value(u"px"_s).toInt(), 12);
    const QRect box = rectFromReport(panels.at(i).toObject().value(u"box"_s).toObject());
    EXPECT_GT(box.top(), rectFromReport(found.value(u"With Startup Hardware"_s)).bottom()) << "box under caption";
    for (const QJsonObject& label : found) {
      const QRect area = rectFromReport(label);
      EXPECT_TRUE(box.contains(area) || label.value(u"text"_s).toString() == u"With Startup Hardware"_s)
          << label.value(u"text"_s).toString().toStdString() << " outside its box";
      EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 200; }, area), 5)
          << label.value(u"text"_s).toString().toStdString() << " is not drawn";
    }
  }
  const auto bound = labels(2);
  EXPECT_EQ(bound.value(u"Powers the desk computer"_s).value(u"px"_s).toInt(), 12);
  EXPECT_EQ(bound.value(u"Update Now"_s).value(u"color"_s).toString(), u"#ffdd6c00"_s);
  const QRect link = rectFromReport(bound.value(u"Update Now"_s));
  const auto orange = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 80 && qGreen(p) < 180 && qBlue(p) < 80; };
  EXPECT_GT(countPixels(shot.picture, orange, link), 10) << "the update link is orange";
  const QRect notice = rectFromReport(bound.value(u"New Firmware Detected2.0.1"_s));
  EXPECT_GE(notice.top() - rectFromReport(bound.value(u"Powers the desk computer"_s)).bottom(), 16);
}

}  // namespace

namespace {

TEST_F(HostPanelsScreenTest, ThePowerOnControlsAndTheirPasswordDialog) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"poweron"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QJsonArray controls = shot.report.value(u"controls"_s).toArray();
  ASSERT_EQ(controls.size(), 3);
  const auto white = [](QRgb p) { return qGray(p) > 200; };
  const QList<QStringList> tips{{u"Remote Power On"_s}, {u"Sending power on command,"_s, u"Device online in ~2 min..."_s}};
  for (int i = 0; i < 2; ++i) {
    const QJsonArray labels = controls.at(i).toObject().value(u"labels"_s).toArray();
    EXPECT_EQ(panelTexts(labels), tips.at(i)) << "preview " << i;
    for (const QJsonValue& label : labels) {
      EXPECT_EQ(label.toObject().value(u"px"_s).toInt(), 12);
      EXPECT_EQ(label.toObject().value(u"color"_s).toString(), u"#ffffffff"_s);
    }
  }
  // The dialog the row icon's click opened covers the previews, so their ink is read from the
  // report only; the dialog itself is drawn.
  const QJsonObject dialog = shot.report.value(u"dialog"_s).toObject();
  EXPECT_EQ(dialog.value(u"title"_s).toString(), u"Boot Password"_s);
  EXPECT_EQ(dialog.value(u"placeholder"_s).toString(), u"Enter boot password"_s);
  EXPECT_TRUE(dialog.value(u"password"_s).toBool());
  const QRect card = rectFromReport(dialog);
  EXPECT_TRUE(QRect(QPoint(0, 0), shot.picture.size()).contains(card)) << "the dialog is cut";
  EXPECT_TRUE(card.contains(rectFromReport(dialog.value(u"field"_s).toObject())));
  const QJsonArray buttons = dialog.value(u"buttons"_s).toArray();
  EXPECT_EQ(panelTexts(buttons), (QStringList{u"Cancel"_s, u"Remote Power On"_s}));
  for (const QJsonValue& button : buttons) {
    const QRect area = rectFromReport(button.toObject());
    EXPECT_TRUE(card.contains(area));
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 200; }, area) +
                  countPixels(shot.picture, white, area),
              20);
  }
  EXPECT_GT(countPixels(shot.picture, ink, card), 100) << "the dialog has text";
}

}  // namespace
