// The device list photographed under a virtual display in the light look: the header and its
// buttons, the column titles, the rows with their names, the paging bar, and each pop-up open.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace device_list_screen_test {
namespace {

using vn::test::countPixels;
using vn::test::rectFromReport;

bool ink(QRgb p) { return qGray(p) < 140; }
bool blue(QRgb p) { return qAbs(qRed(p) - 0x37) < 40 && qAbs(qGreen(p) - 0x73) < 40 && qAbs(qBlue(p) - 0xF5) < 40; }
bool green(QRgb p) { return qAbs(qRed(p) - 0x00) < 40 && qAbs(qGreen(p) - 0xB4) < 40 && qAbs(qBlue(p) - 0x2A) < 40; }

QStringList texts(const QJsonArray& items) {
  QStringList list;
  for (const QJsonValue& item : items) list.append(item.toObject().value(u"text"_s).toString());
  return list;
}

class DeviceListScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  vn::test::VirtualDisplay display;
};

TEST_P(DeviceListScreenTest, TheTableShowsItsHeaderRowsAndPagerAndThePopUpItsContent) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString state = QString::fromLatin1(GetParam());
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QStringLiteral(VN_DEVICE_LIST_SCENE_PATH), "VN_DEVICE_LIST_STATE", state, u"vn-device-list-scene"_s,
      [](const QImage& picture) { return countPixels(picture, ink) > 2000; }, u"DeviceListScreenTest_"_s + state);
  ASSERT_FALSE(shot.picture.isNull());
  const QRect window(QPoint(0, 0), shot.picture.size());
  EXPECT_EQ(window.size(), QSize(1280, 800));
  const QJsonObject& report = shot.report;

  const QJsonObject header = report.value(u"header"_s).toObject();
  EXPECT_EQ(header.value(u"title"_s).toObject().value(u"text"_s).toString(), u"All Devices"_s);
  for (const char* button : {"refresh", "filter", "columns", "showType"}) {
    const QJsonObject area = header.value(QString::fromLatin1(button)).toObject();
    EXPECT_TRUE(area.value(u"visible"_s).toBool()) << button;
    const QRect box = rectFromReport(area);
    EXPECT_EQ(box.size(), QSize(32, 32)) << button;
    EXPECT_TRUE(window.contains(box)) << button << " is cut";
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 200; }, box), 4) << button << " has no glyph";
  }

  EXPECT_EQ(texts(report.value(u"titles"_s).toArray()),
            (QStringList{u"Device Name"_s, u"Note"_s, u"Group"_s, u"Version"_s, u"Login Time"_s, u"Action"_s}));
  const QJsonArray names = report.value(u"names"_s).toArray();
  ASSERT_GE(names.size(), 10) << "rows in view";
  int previousTop = -1;
  for (const QJsonValue& value : names) {
    const QRect row = rectFromReport(value.toObject());
    EXPECT_EQ(row.height(), 36);
    EXPECT_GT(row.top(), previousTop);
    previousTop = row.top();
    if (!window.contains(row)) continue;
    EXPECT_GT(countPixels(shot.picture, ink, row), 10) << value.toObject().value(u"text"_s).toString().toStdString();
  }
  const QRect firstRow = rectFromReport(names.first().toObject());
  EXPECT_GT(countPixels(shot.picture, green, QRect(firstRow.left(), firstRow.top(), 32, 36)), 6)
      << "this PC's glyph is green";

  const QJsonObject count = report.value(u"pageCount"_s).toObject();
  if (state == u"filter"_s) {
    EXPECT_EQ(report.value(u"rows"_s).toInt(), 20);
    EXPECT_EQ(count.value(u"text"_s).toString(), u"/  2"_s) << "the online hosts only";
  } else {
    EXPECT_EQ(report.value(u"rows"_s).toInt(), 20);
    EXPECT_EQ(count.value(u"text"_s).toString(), u"/  3"_s);
  }
  EXPECT_EQ(report.value(u"pageSize"_s).toObject().value(u"text"_s).toString(), u"20 /page"_s);
  EXPECT_GT(countPixels(shot.picture, ink, rectFromReport(count)), 5);

  if (state == u"filter"_s || state == u"columns"_s) {
    const QRect popup = rectFromReport(report.value(u"popup"_s).toObject());
    EXPECT_EQ(popup.size(), state == u"filter"_s ? QSize(302, 386) : QSize(160, 262));
    EXPECT_TRUE(window.contains(popup));
    EXPECT_GT(countPixels(shot.picture, ink, popup), 50) << "the pop-up has content";
  }
  if (state == u"filter"_s) {
    const QJsonArray options = report.value(u"stateOptions"_s).toArray();
    ASSERT_EQ(options.size(), 2);
    EXPECT_TRUE(options.at(0).toObject().value(u"selected"_s).toBool());
    EXPECT_GT(countPixels(shot.picture, blue, rectFromReport(options.at(0).toObject())), 200)
        << "the chosen option is blue";
  }
  if (state == u"pagesize"_s) {
    const QRect menu = rectFromReport(report.value(u"sizeMenu"_s).toObject());
    EXPECT_EQ(menu.width(), 95);
    EXPECT_TRUE(window.contains(menu));
    EXPECT_GT(countPixels(shot.picture, ink, menu), 50);
  }
  if (state == u"compact"_s) {
    const QJsonArray rows = report.value(u"compactRows"_s).toArray();
    ASSERT_GE(rows.size(), 8);
    for (const QJsonValue& value : rows) {
      const QRect row = rectFromReport(value.toObject());
      EXPECT_GE(row.height(), 56);
      if (window.contains(row)) {
        EXPECT_GT(countPixels(shot.picture, ink, row), 10);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(States, DeviceListScreenTest,
                         ::testing::Values("table", "filter", "columns", "pagesize", "compact"));

}  // namespace
}  // namespace device_list_screen_test
