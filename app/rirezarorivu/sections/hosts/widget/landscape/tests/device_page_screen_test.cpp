// The device page photographed under a virtual display in the light look: the group column with
// its entries, groups and counts beside the host table, for All Devices and for a picked group.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace device_page_screen_test {
namespace {

using vn::test::countPixels;
using vn::test::rectFromReport;

// Dark pixels stand for text here: black has gray 0 and counts, white has 255 and does not. This
// works because the scene is drawn in the light look.
bool ink(QRgb p) { return qGray(p) < 140; }

class DevicePageScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  // A new fixture is made for each parameter, so the "all" and "group" runs each get their own
  // display.
  vn::test::VirtualDisplay display;
};

TEST_P(DevicePageScreenTest, TheColumnListsEntriesAndGroupsBesideTheHostTable) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString state = QString::fromLatin1(GetParam());
  // The predicate is handed a picture and accepts it once more than 2000 dark pixels are on it,
  // which a blank or barely painted page does not reach.
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_DEVICE_PAGE_SCENE_PATH), "VN_DEVICE_PAGE_STATE", state, u"vn-device-page-scene"_s,
      [](const QImage& picture) { return countPixels(picture, ink) > 2000; }, u"DevicePageScreenTest_"_s + state);
  // The checks below read pixels from the picture, so a missing one ends the test here.
  ASSERT_FALSE(shot.picture.isNull());
  const QRect window(QPoint(0, 0), shot.picture.size());
  EXPECT_EQ(window.size(), QSize(1280, 800));
  const QJsonObject& report = shot.report;

  QStringList headers;
  QStringList counts;
  for (const QJsonValue& value : report.value(u"headers"_s).toArray()) {
    const QJsonObject header = value.toObject();
    headers << header.value(u"text"_s).toString();
    counts << header.value(u"count"_s).toString();
    const QRect box = rectFromReport(header);
    EXPECT_TRUE(window.contains(box)) << header.value(u"text"_s).toString().toStdString();
    // The report alone would only prove that the header exists; counting dark pixels inside its
    // box proves that its text reached the picture.
    EXPECT_GT(countPixels(shot.picture, ink, box), 20) << "header text drawn";
  }
  EXPECT_EQ(headers, (QStringList{u"Recent"_s, u"All Devices"_s, u"ID Device"_s}));
  // Index 1 is All Devices in the list above. value() yields an empty string when the report is
  // too short, so the check fails instead of reading out of range.
  EXPECT_EQ(counts.value(1), u"300"_s);

  QStringList groups;
  for (const QJsonValue& value : report.value(u"groups"_s).toArray()) {
    const QJsonObject row = value.toObject();
    groups << row.value(u"text"_s).toString();
    if (row.value(u"text"_s).toString() == u"Operations"_s) {
      EXPECT_EQ(row.value(u"count"_s).toString(), u"50"_s);
    }
    EXPECT_GT(countPixels(shot.picture, ink, rectFromReport(row)), 10);
  }
  for (const QString& name : {u"Operations"_s, u"Sales"_s, u"Design"_s, u"Support"_s, u"Finance"_s, u"Lab"_s}) {
    EXPECT_TRUE(groups.contains(name)) << name.toStdString();
  }

  const QRect column = rectFromReport(report.value(u"column"_s).toObject());
  const QRect list = rectFromReport(report.value(u"list"_s).toObject());
  EXPECT_EQ(column.left(), 0);
  EXPECT_GE(column.width(), 152);
  EXPECT_LE(column.width(), 400);
  // QRect::right() is left plus width minus 1: a column of width 200 at 0 ends at 199, so a table
  // starting at 200 passes and one at 199 overlaps and fails.
  EXPECT_GT(list.left(), column.right()) << "the table sits right of the column and its divider";
  EXPECT_TRUE(window.contains(list));

  const QJsonArray names = report.value(u"names"_s).toArray();
  // The name loop below would pass on an empty array, so a minimum number of rows is required
  // first.
  ASSERT_GE(names.size(), 10) << "rows in view";
  if (state == u"group"_s) {
    EXPECT_EQ(report.value(u"title"_s).toObject().value(u"text"_s).toString(), u"Operations"_s);
    EXPECT_EQ(report.value(u"rows"_s).toInt(), 20) << "page 1 of the group's 55 hosts";
    for (const QJsonValue& value : names) {
      EXPECT_TRUE(value.toObject().value(u"text"_s).toString().startsWith(u"Operations PC"_s));
    }
    EXPECT_TRUE(groups.contains(u"Night shift"_s)) << "the open group shows its sub-group";
  } else {
    EXPECT_EQ(report.value(u"title"_s).toObject().value(u"text"_s).toString(), u"All Devices"_s);
    EXPECT_EQ(report.value(u"rows"_s).toInt(), 20);
  }
}

// Each value is the state handed to the scene, part of the shot's name, and the key for the branch
// on the title and host names.
INSTANTIATE_TEST_SUITE_P(States, DevicePageScreenTest, ::testing::Values("all", "group"));

}  // namespace
}  // namespace device_page_screen_test
