// The device page's group column and the host menus on the demo account, in the dark look the
// demo starts in: every group row stands apart and is readable, a chosen group stays marked while
// the search panel is open, and "Move to group" offers the account's groups. Each screen passes
// the readability check.

#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <algorithm>

#include "demo_app_fixture.h"
#include "text_contrast.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The demo seed's top-level groups.
const QStringList kGroups{u"Office 办公室"_s, u"研发中心 R&D"_s, u"上海分部"_s,
                          u"Home"_s,          u"门店 Stores"_s, u"Data center 机房"_s};

class DemoGroupColumnE2eTest : public vn::test::DemoAppTest {
 protected:
  static std::optional<ShownText> either(const QList<ShownText>& texts, const QString& zh, const QString& en) {
    std::optional<ShownText> found = find(texts, zh);
    return found ? found : find(texts, en);
  }
  // Exactly this text outside pop-ups, leftmost first when several show it.
  static std::optional<ShownText> exactly(const QList<ShownText>& texts, const QString& wanted) {
    std::optional<ShownText> found;
    for (const ShownText& shown : texts) {
      if (!shown.popup && shown.text == wanted && (!found || shown.area.left() < found->area.left())) found = shown;
    }
    return found;
  }
  void press(QPoint point, const char* button) const {
    const QString id = QString::number(mainWindowId());
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             QString::fromLatin1(button)});
  }
  // The group rows' names in the column, top first.
  QList<ShownText> groupRows() const {
    QList<ShownText> rows;
    for (const QString& name : kGroups) {
      if (const auto row = exactly(shownTexts(), name)) rows << *row;
    }
    std::sort(rows.begin(), rows.end(), [](const ShownText& a, const ShownText& b) { return a.area.top() < b.area.top(); });
    return rows;
  }
  // The row's menu, and its "Move to group" pop-up with the account's six groups, readable.
  void moveToGroupOffersTheGroups(const ShownText& hostRow) {
    std::optional<ShownText> move;
    const bool menuOpened = vn::test::waitUntil(
        [&] {
          press(hostRow.area.center(), "3");
          return vn::test::waitUntil(
              [&] { return (move = either(shownTexts(), u"移动到分组"_s, u"Move to Group"_s)).has_value(); }, 3000);
        },
        20000);
    vn::test::saveScreen(mainWindow().second, u"DemoGroupColumnE2eTest_hostMenu"_s);
    ASSERT_TRUE(menuOpened) << "the host's menu did not open: " << joined(shownTexts()).toStdString();
    expectReadable(u"DemoGroupColumnE2eTest_hostMenu_dark"_s);
    press(move->area.center(), "1");
    QStringList offered;
    vn::test::waitUntil(
        [&] {
          offered.clear();
          for (const ShownText& shown : shownTexts()) {
            // A button's text doubles a "&" that it shows as itself.
          const QString name = QString(shown.text).replace(u"&&"_s, u"&"_s);
          if (shown.popup && kGroups.contains(name)) offered << name;
          }
          return offered.size() == kGroups.size();
        },
        10000);
    const QList<ShownText> texts = shownTexts();
    EXPECT_EQ(offered.size(), kGroups.size()) << "offered: " << offered.join(u", "_s).toStdString() << "; shown "
                                              << joined(texts).toStdString();
    EXPECT_FALSE(either(texts, u"暂无分组"_s, u"No Group"_s)) << "the move offers no group";
    expectReadable(u"DemoGroupColumnE2eTest_moveMenu_dark"_s);
    xdotool({u"key"_s, u"Escape"_s});
    QThread::msleep(500);
  }
  // The colour behind a group's name: its row's, right of the name's text.
  QRgb rowBackground(const ShownText& name) const {
    return vn::test::dominantColor(mainWindow().second,
                                   QRect(name.area.right() - 24, name.area.top() + 2, 20, name.area.height() - 4));
  }
};

TEST_F(DemoGroupColumnE2eTest, GroupRowsStandApartReadableAndTheChosenOneStaysMarked) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;

  std::optional<ShownText> entry;
  for (const ShownText& shown : shownTexts()) {
    if (shown.text == u"Device"_s || shown.text == u"设备"_s) entry = shown;
  }
  press(entry ? entry->area.center() : QPoint(62, 136), "1");
  std::optional<ShownText> hostRow;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return (hostRow = exactly(shownTexts(), QString::fromUtf16(vn::test::kLiveHostName))).has_value(); }, 60000))
      << "the device page did not show: " << joined(shownTexts()).toStdString();
  // With the column's entries closed, the live host's move offers the groups all the same.
  ASSERT_NO_FATAL_FAILURE(moveToGroupOffersTheGroups(*hostRow));

  // The all-devices entry of the column (left of the list's own title) opens its groups.
  std::optional<ShownText> all = exactly(shownTexts(), u"全部设备"_s);
  if (!all) all = exactly(shownTexts(), u"All Devices"_s);
  ASSERT_TRUE(all.has_value()) << joined(shownTexts()).toStdString();
  // A loaded machine can lose the click to the account card that a pass of the pointer opened on
  // its way: the card goes with Escape and the entry is pressed again until its groups show.
  const bool opened = vn::test::waitUntil(
      [&] {
        if (groupRows().size() == kGroups.size()) return true;
        xdotool({u"key"_s, u"Escape"_s});
        press(all->area.center(), "1");
        return vn::test::waitUntil([&] { return groupRows().size() == kGroups.size(); }, 5000);
      },
      30000);
  ASSERT_TRUE(opened) << "the column shows not the six groups: " << joined(shownTexts()).toStdString();
  QThread::msleep(500);

  // Each row is 36 high: the names of neighbouring rows lie at least that far apart.
  const QList<ShownText> rows = groupRows();
  for (qsizetype i = 1; i < rows.size(); ++i) {
    EXPECT_GE(rows.at(i).area.top() - rows.at(i - 1).area.top(), 36)
        << rows.at(i - 1).text.toStdString() << " and " << rows.at(i).text.toStdString() << " overlap";
  }
  expectReadable(u"DemoGroupColumnE2eTest_devicePage_dark"_s);

  // A chosen group is marked: its row's background differs from the others'.
  const QRgb plain = rowBackground(rows.first());
  ShownText home = *exactly(shownTexts(), u"Home"_s);
  press(home.area.center(), "1");
  // The pointer leaves the row: its hover colour is not the mark.
  xdotool({u"mousemove"_s, u"--window"_s, QString::number(mainWindowId()), u"700"_s, u"76"_s});
  bool marked = vn::test::waitUntil(
      [&] {
        const auto now = exactly(shownTexts(), u"Home"_s);
        if (now) home = *now;
        return now && !vn::test::nearColor(rowBackground(home), plain, 6);
      },
      10000);
  vn::test::saveScreen(mainWindow().second, u"DemoGroupColumnE2eTest_homeChosen"_s);
  EXPECT_TRUE(marked) << "the chosen group's row looks like the others";
  const QRgb chosen = rowBackground(home);

  // The search panel over the page keeps the choice.
  std::optional<ShownText> box;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return (box = either(shownTexts(), u"搜索/连接设备"_s, u"Search/Connect Device"_s)).has_value(); }, 20000));
  press(box->area.center(), "1");
  QThread::msleep(1500);
  const auto homeNow = exactly(shownTexts(), u"Home"_s);
  vn::test::saveScreen(mainWindow().second, u"DemoGroupColumnE2eTest_searchOpen"_s);
  ASSERT_TRUE(homeNow.has_value()) << joined(shownTexts()).toStdString();
  EXPECT_TRUE(vn::test::nearColor(rowBackground(*homeNow), chosen, 6)) << "opening the search dropped the chosen group";
  expectReadable(u"DemoGroupColumnE2eTest_search_dark"_s);
  xdotool({u"key"_s, u"Escape"_s});
  QThread::msleep(800);
  // A click on the list's title takes the focus from the search box.
  press(QPoint(700, 76), "1");
  QThread::msleep(800);

  // A host's menu, and "Move to group" with the account's groups.
  const QString hostName = u"HTPC"_s;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (hostRow = exactly(shownTexts(), hostName)).has_value(); }, 20000))
      << "no HTPC under Home: " << joined(shownTexts()).toStdString();
  ASSERT_NO_FATAL_FAILURE(moveToGroupOffersTheGroups(*hostRow));
  xdotool({u"key"_s, u"Escape"_s});
  QThread::msleep(500);

  // The host's details beside the list, in the dark look.
  ASSERT_TRUE(vn::test::waitUntil([&] { return (hostRow = exactly(shownTexts(), hostName)).has_value(); }, 20000));
  press(hostRow->area.center(), "3");
  std::optional<ShownText> details;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return (details = either(shownTexts(), u"设备详情"_s, u"Device details"_s)).has_value(); }, 20000))
      << joined(shownTexts()).toStdString();
  press(details->area.center(), "1");
  QThread::msleep(1500);
  expectReadable(u"DemoGroupColumnE2eTest_hostDetail_dark"_s);
}

}  // namespace
