// The screens a user opens around a host in the dark look the demo starts in: the power menu of
// the host's panel, the name and remark editors of its details, the search panel with a row
// chosen by the keyboard and the host filter's date picker. Each is drawn in the look's colours
// and passes the readability check.

#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "demo_app_fixture.h"
#include "text_contrast.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoDarkScreensE2eTest : public vn::test::DemoAppTest {
 protected:
  static std::optional<ShownText> either(const QList<ShownText>& texts, const QString& zh, const QString& en) {
    std::optional<ShownText> found = find(texts, zh);
    return found ? found : find(texts, en);
  }
  // Exactly this text where it shows, leftmost first when several show it.
  static std::optional<ShownText> exactly(const QList<ShownText>& texts, const QString& wanted) {
    std::optional<ShownText> found;
    for (const ShownText& shown : texts) {
      if (!shown.covered && shown.text == wanted &&
          (!found || shown.area.left() < found->area.left())) {
        found = shown;
      }
    }
    return found;
  }
  void press(QPoint point, const char* button) const {
    const QString id = QString::number(mainWindowId());
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             QString::fromLatin1(button)});
  }
  // Waits for a text and presses it.
  std::optional<ShownText> pressText(const QString& wanted, int timeoutMs = 20000) {
    std::optional<ShownText> found;
    vn::test::waitUntil([&] { return (found = exactly(shownTexts(), wanted)).has_value(); }, timeoutMs);
    if (found) press(found->area.center(), "1");
    return found;
  }
  // The share of the area's pixels that are dark: a panel of the dark look is mostly dark.
  static double darkShare(const QImage& picture, QRect area) {
    area &= picture.rect();
    if (area.isEmpty()) return 0;
    const qsizetype dark = vn::test::countPixels(picture, [](QRgb p) { return qGray(p) < 80; }, area);
    return double(dark) / (qsizetype(area.width()) * area.height());
  }
  void closeAll() {
    xdotool({u"key"_s, u"Escape"_s});
    QThread::msleep(600);
  }
};

TEST_F(DemoDarkScreensE2eTest, HostMenusEditorsSearchAndDatePickerAreDarkAndReadable) {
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
  const QString hostName = QString::fromUtf16(vn::test::kLiveHostName);
  std::optional<ShownText> hostRow;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (hostRow = exactly(shownTexts(), hostName)).has_value(); }, 60000))
      << "the device page did not show: " << joined(shownTexts()).toStdString();

  // The panel of a host that can be shut down, from a tap on its row, and the power menu from the
  // panel's power button.
  std::optional<ShownText> power;
  QString powerHost;
  for (const QString& name : {u"Demo-PC"_s, u"10086"_s, u"12306"_s, u"3306"_s, u"400800"_s, u"2024001-4"_s,
                              u"2024001-99"_s, u"10086-82"_s, u"12306-82"_s, u"3306-66"_s}) {
    const std::optional<ShownText> row = exactly(shownTexts(), name);
    if (!row) continue;
    press(row->area.center(), "1");
    if (vn::test::waitUntil([&] { return (power = exactly(shownTexts(), u"关机/重启"_s)).has_value(); }, 4000)) {
      powerHost = name;
      break;
    }
  }
  ASSERT_TRUE(power.has_value()) << "no host's panel shows a power button: " << joined(shownTexts()).toStdString();
  std::cerr << "power host " << powerHost.toStdString() << "\n";
  press(power->area.center(), "1");
  // The menu's entries are a pop-up's texts.
  const auto menuShows = [&] {
    for (const ShownText& shown : shownTexts()) {
      if (shown.popup && (shown.text.contains(u"关机"_s) || shown.text.contains(u"重启"_s))) return true;
    }
    return false;
  };
  ASSERT_TRUE(vn::test::waitUntil(menuShows, 10000)) << "no power menu: " << joined(shownTexts()).toStdString();
  // The menu is a window of its own, read from the screen's picture: dark like the app.
  const vn::test::WindowPlace place = vn::test::windowPlace(display.display(), mainWindowId());
  const QImage screen = display.grabWindow(place.root);
  for (const ShownText& shown : shownTexts()) {
    if (!shown.popup) continue;
    EXPECT_GT(darkShare(screen, shown.area.translated(place.origin)), 0.6)
        << "the power menu's entry " << shown.text.toStdString() << " is drawn light";
  }
  vn::test::saveScreen(mainWindow().second, u"DemoDarkScreensE2eTest_powerMenu"_s);
  std::cerr << "texts: " << joined(shownTexts()).toStdString() << "\n";
  expectReadable(u"DemoDarkScreensE2eTest_powerMenu_dark"_s);
  closeAll();

  // The editors of the host's name and remark, from the row's menu.
  for (const QString& entry : {u"修改设备名称"_s, u"修改备注"_s}) {
    SCOPED_TRACE(entry.toStdString());
    ASSERT_TRUE(vn::test::waitUntil([&] { return (hostRow = exactly(shownTexts(), hostName)).has_value(); }, 20000));
    press(hostRow->area.center(), "3");
    ASSERT_TRUE(pressText(entry).has_value()) << "the host's menu has no " << entry.toStdString() << ": "
                                               << joined(shownTexts()).toStdString();
    QThread::msleep(1500);
    const QString name = entry == u"修改备注"_s ? u"remarkEditor"_s : u"nameEditor"_s;
    // The field under the editor's title is the look's dark field, not a white box.
    std::optional<ShownText> title;
    ASSERT_TRUE(vn::test::waitUntil([&] { return (title = find(shownTexts(), u"编辑"_s)).has_value(); }, 10000))
        << joined(shownTexts()).toStdString();
    const QImage editor = mainWindow().second;
    const QRect field(title->area.left() - 20, title->area.bottom() + 16, 240, 40);
    const qsizetype light = vn::test::countPixels(editor, [](QRgb p) { return qGray(p) > 200; }, field);
    EXPECT_LT(double(light) / (field.width() * field.height()), 0.2) << "the editor's field is drawn light";
    std::cerr << name.toStdString() << ": " << joined(shownTexts()).toStdString() << "\n";
    expectReadable(u"DemoDarkScreensE2eTest_"_s + name + u"_dark"_s);
    closeAll();
  }

  // The filter's date picker: a calendar in the app's language and the look's colours.
  ASSERT_TRUE(pressText(u"筛选"_s).has_value()) << joined(shownTexts()).toStdString();
  std::optional<ShownText> start;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (start = exactly(shownTexts(), u"选择开始时间"_s)).has_value(); }, 10000))
      << "the filter shows no start time: " << joined(shownTexts()).toStdString();
  press(start->area.center(), "1");
  std::optional<ShownText> month;
  const bool calendarShown = vn::test::waitUntil(
      [&] { return (month = find(shownTexts(), u"十二月"_s)).has_value() || (month = find(shownTexts(), u"一月"_s)).has_value(); },
      10000);
  const auto [window, picture] = mainWindow();
  vn::test::saveScreen(picture, u"DemoDarkScreensE2eTest_datePicker"_s);
  ASSERT_TRUE(calendarShown) << "the calendar shows no month in the app's language: " << joined(shownTexts()).toStdString();
  // The calendar lies above the field; its days are drawn on the look's dark page.
  const QRect calendar(start->area.left(), start->area.top() - 325, 320, 320);
  EXPECT_GT(darkShare(picture, calendar), 0.6) << "the calendar is drawn light in the dark look";
  expectReadable(u"DemoDarkScreensE2eTest_datePicker_dark"_s);
  // A press beside the calendar and the filter closes them, as it does for a user.
  press(QPoint(215, 86), "1");
  QThread::msleep(600);
  press(QPoint(215, 86), "1");
  QThread::msleep(600);

  // The search panel with a row chosen by the keyboard: the chosen row shows its connect button
  // and stays dark under its light texts.
  std::optional<ShownText> box;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return (box = either(shownTexts(), u"搜索/连接设备"_s, u"Search/Connect Device"_s)).has_value(); }, 20000));
  press(box->area.center(), "1");
  QThread::msleep(800);
  xdotool({u"type"_s, u"--delay"_s, u"60"_s, u"400"_s});
  std::optional<ShownText> connect;
  const bool chosen = vn::test::waitUntil(
      [&] {
        xdotool({u"key"_s, u"Down"_s});
        return vn::test::waitUntil([&] { return (connect = exactly(shownTexts(), u"远程桌面"_s)).has_value(); }, 2000);
      },
      15000);
  const QImage searched = mainWindow().second;
  vn::test::saveScreen(searched, u"DemoDarkScreensE2eTest_searchRow"_s);
  ASSERT_TRUE(chosen) << "no search row was chosen: " << joined(shownTexts()).toStdString();
  const QRect row(box->area.left(), connect->area.top() - 4, connect->area.left() - box->area.left(),
                  connect->area.height() + 8);
  const qsizetype light = vn::test::countPixels(searched, [](QRgb p) { return qGray(p) > 200; }, row);
  EXPECT_LT(double(light) / (qsizetype(row.width()) * row.height()), 0.2) << "the chosen row is drawn light";
  expectReadable(u"DemoDarkScreensE2eTest_searchRow_dark"_s);
}

}  // namespace
