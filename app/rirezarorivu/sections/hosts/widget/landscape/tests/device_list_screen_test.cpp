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

// Weighted grey, not only black: the blue below has a grey of 114 and the green 96, so both count
// as ink too. A test that cares about colour has to count with blue or green.
bool ink(QRgb p) { return qGray(p) < 140; }
// Each channel may differ by up to 39, which gives red 16 to 94, green 76 to 154 and blue 206 to
// 255. Edge pixels blended halfway into white have a red of about 155 and are not counted, so thin
// text scores far fewer pixels than its shape covers.
bool blue(QRgb p) { return qAbs(qRed(p) - 0x37) < 40 && qAbs(qGreen(p) - 0x73) < 40 && qAbs(qBlue(p) - 0xF5) < 40; }
// The same tolerance round another colour: red 0 to 39, green 141 to 219, blue 3 to 81.
bool green(QRgb p) { return qAbs(qRed(p) - 0x00) < 40 && qAbs(qGreen(p) - 0xB4) < 40 && qAbs(qBlue(p) - 0x2A) < 40; }

// An item without a text becomes an empty string and keeps its place, so a comparison with the
// expected list catches a missing, extra or moved item.
QStringList texts(const QJsonArray& items) {
  QStringList list;
  for (const QJsonValue& item : items) list.append(item.toObject().value(u"text"_s).toString());
  return list;
}

class DeviceListScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  // A fixture is built anew for each parameter, so each state gets a display of its own. The
  // constructor cannot stop a test, which is why the body first asserts on the display's name.
  vn::test::VirtualDisplay display;
};

TEST_P(DeviceListScreenTest, TheTableShowsItsHeaderRowsAndPagerAndThePopUpItsContent) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString state = QString::fromLatin1(GetParam());
  // The state reaches the scene through the environment variable, and it also ends the picture's
  // name so that the states do not overwrite each other. The predicate holds only above 2000 ink
  // pixels, which a blank window or a bare header does not reach.
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_DEVICE_LIST_SCENE_PATH), "VN_DEVICE_LIST_STATE", state, u"vn-device-list-scene"_s,
      [](const QImage& picture) { return countPixels(picture, ink) > 2000; }, u"DeviceListScreenTest_"_s + state);
  ASSERT_FALSE(shot.picture.isNull());
  // The reported boxes are compared with a rectangle at 0,0, so they must be in window
  // coordinates. A box that this rectangle does not contain is cut by the window's edge.
  const QRect window(QPoint(0, 0), shot.picture.size());
  EXPECT_EQ(window.size(), QSize(1280, 800));
  const QJsonObject& report = shot.report;

  const QJsonObject header = report.value(u"header"_s).toObject();
  EXPECT_EQ(header.value(u"title"_s).toObject().value(u"text"_s).toString(), u"All Devices"_s);
  for (const char* button : {"refresh", "filter", "columns", "showType"}) {
    // A button missing from the report reads as an empty object, and so fails as not visible.
    const QJsonObject area = header.value(QString::fromLatin1(button)).toObject();
    EXPECT_TRUE(area.value(u"visible"_s).toBool()) << button;
    const QRect box = rectFromReport(area);
    EXPECT_EQ(box.size(), QSize(32, 32)) << button;
    EXPECT_TRUE(window.contains(box)) << button << " is cut";
    // The limit is 200 and not ink's 140, so that a glyph drawn in mid grey still counts.
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 200; }, box), 4) << button << " has no glyph";
  }

  // Both the wording and the order of the columns are fixed here.
  EXPECT_EQ(texts(report.value(u"titles"_s).toArray()),
            (QStringList{u"Device Name"_s, u"Note"_s, u"Group"_s, u"Version"_s, u"Login Time"_s, u"Action"_s}));
  const QJsonArray names = report.value(u"names"_s).toArray();
  ASSERT_GE(names.size(), 10) << "rows in view";
  // Starts below zero so that a first row at the very top would pass; after that each row must
  // begin strictly lower than the one before, which also catches two rows drawn on one spot.
  int previousTop = -1;
  for (const QJsonValue& value : names) {
    const QRect row = rectFromReport(value.toObject());
    EXPECT_EQ(row.height(), 36);
    EXPECT_GT(row.top(), previousTop);
    previousTop = row.top();
    // A row that is partly outside the window keeps its height and order checks but skips the ink
    // count: with 36 pixels of height, one starting at 780 would end past the 800 of the window.
    if (!window.contains(row)) continue;
    EXPECT_GT(countPixels(shot.picture, ink, row), 10) << value.toObject().value(u"text"_s).toString().toStdString();
  }
  const QRect firstRow = rectFromReport(names.first().toObject());
  // Only the leftmost 32 pixels of the row are searched, so green elsewhere in the row cannot
  // satisfy the check.
  EXPECT_GT(countPixels(shot.picture, green, QRect(firstRow.left(), firstRow.top(), 32, 36)), 6)
      << "this PC's glyph is green";

  const QJsonObject count = report.value(u"pageCount"_s).toObject();
  // With 20 to a page, two pages mean 21 to 40 hosts and three mean 41 to 60. The row count is 20
  // either way, so only the page count shows that the filter took effect.
  if (state == u"filter"_s) {
    EXPECT_EQ(report.value(u"rows"_s).toInt(), 20);
    EXPECT_EQ(count.value(u"text"_s).toString(), u"/  2"_s) << "the online hosts only";
  } else {
    EXPECT_EQ(report.value(u"rows"_s).toInt(), 20);
    EXPECT_EQ(count.value(u"text"_s).toString(), u"/  3"_s);
  }
  EXPECT_EQ(report.value(u"pageSize"_s).toObject().value(u"text"_s).toString(), u"20 /page"_s);
  EXPECT_GT(countPixels(shot.picture, ink, rectFromReport(count)), 5);

  // The sizes are exact, so a change to the content or the padding of either pop-up has to be
  // matched here.
  if (state == u"filter"_s || state == u"columns"_s) {
    const QRect popup = rectFromReport(report.value(u"popup"_s).toObject());
    EXPECT_EQ(popup.size(), state == u"filter"_s ? QSize(302, 386) : QSize(160, 262));
    EXPECT_TRUE(window.contains(popup));
    EXPECT_GT(countPixels(shot.picture, ink, popup), 50) << "the pop-up has content";
  }
  if (state == u"filter"_s) {
    const QJsonArray options = report.value(u"stateOptions"_s).toArray();
    // Asserted and not just expected, because the lines below read the first option by index.
    ASSERT_EQ(options.size(), 2);
    EXPECT_TRUE(options.at(0).toObject().value(u"selected"_s).toBool());
    // The high count asks for a larger blue area than the few pixels of a thin outline.
    EXPECT_GT(countPixels(shot.picture, blue, rectFromReport(options.at(0).toObject())), 200)
        << "the chosen option is blue";
  }
  if (state == u"pagesize"_s) {
    const QRect menu = rectFromReport(report.value(u"sizeMenu"_s).toObject());
    EXPECT_EQ(menu.width(), 95);
    EXPECT_TRUE(window.contains(menu));
    EXPECT_GT(countPixels(shot.picture, ink, menu), 50);
  }
  // The common checks above, 36-pixel names included, run in this state too; the taller compact
  // rows are therefore reported in a list of their own.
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

// A failed load photographed: over a kept list, the list under the failure line with its blue
// retry; with nothing kept, the failure and its retry in the list's place, never a blank frame.
class DeviceListFailureScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  vn::test::VirtualDisplay display;
};

TEST_P(DeviceListFailureScreenTest, AFailedLoadShowsTheFailureWithItsRetry) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString state = QString::fromLatin1(GetParam());
  // The bar is 300 ink pixels here against 2000 for the full table, because with nothing kept
  // there are no rows to add ink.
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_DEVICE_LIST_SCENE_PATH), "VN_DEVICE_LIST_STATE", state, u"vn-device-list-scene"_s,
      [](const QImage& picture) { return countPixels(picture, ink) > 300; }, u"DeviceListScreenTest_"_s + state);
  ASSERT_FALSE(shot.picture.isNull());
  const QRect window(QPoint(0, 0), shot.picture.size());
  const QJsonObject& report = shot.report;
  const QJsonObject title = report.value(u"header"_s).toObject().value(u"title"_s).toObject();
  EXPECT_EQ(title.value(u"text"_s).toString(), u"All Devices"_s);
  EXPECT_GT(countPixels(shot.picture, ink, rectFromReport(title)), 20) << "the header is drawn";
  const QJsonObject refresh = report.value(u"header"_s).toObject().value(u"refresh"_s).toObject();
  EXPECT_TRUE(refresh.value(u"visible"_s).toBool());

  // The values of the suite below must match this string exactly: any other state falls into the
  // branch for an empty list.
  if (state == u"failedKept"_s) {
    const QJsonObject text = report.value(u"failureText"_s).toObject();
    const QJsonObject retry = report.value(u"failureRetry"_s).toObject();
    // Asserted first, since the box of a hidden widget says nothing about what was drawn.
    ASSERT_TRUE(text.value(u"visible"_s).toBool());
    ASSERT_TRUE(retry.value(u"visible"_s).toBool());
    EXPECT_EQ(text.value(u"text"_s).toString(), u"Load failed, retry later"_s);
    EXPECT_EQ(retry.value(u"text"_s).toString(), u"Retry"_s);
    const QRect textBox = rectFromReport(text);
    const QRect retryBox = rectFromReport(retry);
    EXPECT_TRUE(window.contains(textBox) && window.contains(retryBox)) << "the line is cut";
    EXPECT_GT(countPixels(shot.picture, ink, textBox), 30) << "the failure text is drawn";
    EXPECT_GT(countPixels(shot.picture, blue, retryBox), 15) << "the retry is a blue link";
    // QRect's bottom is the last row inside the box, so the one added to the top allows an overlap
    // of a single pixel: text ending at 119 passes with a table starting at 119 and fails with one
    // at 118.
    EXPECT_LT(textBox.bottom(), rectFromReport(report.value(u"table"_s).toObject()).top() + 1)
        << "the line stands above the kept rows";
    const QJsonArray names = report.value(u"names"_s).toArray();
    ASSERT_GE(names.size(), 10) << "the kept list is still shown";
    EXPECT_GT(countPixels(shot.picture, ink, rectFromReport(names.first().toObject())), 10);
  } else {
    // A bar that is absent from the report passes as well as a hidden one, since a missing value
    // reads as false.
    EXPECT_FALSE(report.value(u"failureBar"_s).toObject().value(u"visible"_s).toBool());
    const QJsonObject message = report.value(u"emptyMessage"_s).toObject();
    ASSERT_TRUE(message.value(u"visible"_s).toBool());
    EXPECT_EQ(message.value(u"text"_s).toString(), u"Load failed, retry later"_s);
    const QRect messageBox = rectFromReport(message);
    EXPECT_TRUE(window.contains(messageBox));
    // The message is counted with the lighter limit of 200, so grey text passes where ink might
    // miss it.
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 200; }, messageBox), 30);
    const QRect button = rectFromReport(report.value(u"emptyButton"_s).toObject());
    EXPECT_TRUE(window.contains(button));
    EXPECT_GT(countPixels(shot.picture, blue, button), 15) << "the retry is drawn";
  }
}

INSTANTIATE_TEST_SUITE_P(States, DeviceListFailureScreenTest, ::testing::Values("failedKept", "failedEmpty"));

// The table state has no branch in the test and runs the common checks alone; the other four add
// their own checks to the same ones.
INSTANTIATE_TEST_SUITE_P(States, DeviceListScreenTest,
                         ::testing::Values("table", "filter", "columns", "pagesize", "compact"));

}  // namespace
}  // namespace device_list_screen_test
