// The W7 host's detail panel under a virtual display: the heading, the two ports to connect and
// the two output rows are drawn where the panel says, in order, with the texts of each row.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "virtual_display.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;

namespace {

QRect rectOf(const QJsonObject& area) {
  return {area.value(u"x"_s).toInt(), area.value(u"y"_s).toInt(), area.value(u"w"_s).toInt(),
          area.value(u"h"_s).toInt()};
}

QStringList labelTexts(const QJsonObject& row) {
  QStringList texts;
  for (const QJsonValue& label : row.value(u"labels"_s).toArray()) {
    texts.append(label.toObject().value(u"text"_s).toString());
  }
  return texts;
}

TEST(HostPanelsScreenTest, TheW7DetailPanelShowsItsPortsInFourRows) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QProcess scene;
  const QJsonObject rows = display.startScene(scene, QStringLiteral(VN_HOST_PANELS_SCENE_PATH));
  ASSERT_TRUE(rows.contains(u"heading"_s)) << "the panel drew no heading";

  EXPECT_EQ(rows.value(u"heading"_s).toObject().value(u"texts"_s).toArray().first().toString(),
            u"Connect to remote host and ensure correct connections"_s);
  EXPECT_EQ(labelTexts(rows.value(u"connectRow"_s).toObject()),
            (QStringList{u"● HDMI-IN"_s, u"● USB-B"_s}));
  EXPECT_EQ(labelTexts(rows.value(u"outputRow"_s).toObject()),
            (QStringList{u"● HDMI-OUT"_s, u"● USB-A1"_s}));
  EXPECT_EQ(labelTexts(rows.value(u"extraOutputRow"_s).toObject()),
            (QStringList{u"○ USB-A2"_s, u"○ USB-C"_s}));

  QList<quint32> windows;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return !(windows = display.findWindows(u"vn-host-panels-scene"_s)).isEmpty(); }, 20000));
  const auto ink = [](QRgb p) { return qGray(p) < 110; };
  QImage picture;
  vn::test::waitUntil(
      [&] {
        picture = display.grabWindow(windows.first());
        return !picture.isNull() && countPixels(picture, ink) > 200;
      },
      20000);
  vn::test::saveScreen(picture, u"HostPanelsScreenTest_w7_detail"_s);
  ASSERT_EQ(picture.size(), QSize(560, 240));
  const QRect window(QPoint(0, 0), picture.size());

  // Top to bottom, each inside the window, each with ink of its own.
  int previousBottom = -1;
  for (const QString& name : {u"heading"_s, u"connectRow"_s, u"outputRow"_s, u"extraOutputRow"_s}) {
    const QRect area = rectOf(rows.value(name).toObject());
    EXPECT_TRUE(window.contains(area)) << name.toStdString() << " is cut";
    EXPECT_GE(area.top(), previousBottom) << name.toStdString() << " overlaps the row above";
    previousBottom = area.bottom();
    EXPECT_GT(countPixels(picture, ink, area), 20) << name.toStdString() << " is blank";
  }
  // Every port label is drawn, and the labels of a row do not overlap.
  for (const QString& name : {u"connectRow"_s, u"outputRow"_s, u"extraOutputRow"_s}) {
    int previousRight = -1;
    for (const QJsonValue& label : rows.value(name).toObject().value(u"labels"_s).toArray()) {
      const QRect area = rectOf(label.toObject());
      EXPECT_GE(area.left(), previousRight) << name.toStdString();
      previousRight = area.right();
      EXPECT_GT(countPixels(picture, ink, area), 10)
          << label.toObject().value(u"text"_s).toString().toStdString() << " is not drawn";
    }
  }
  // Below the panel the page is empty.
  EXPECT_EQ(countPixels(picture, ink, QRect(0, previousBottom + 8, 560, 240 - previousBottom - 8)), 0);
  scene.kill();
  scene.waitForFinished(5000);
}

}  // namespace
