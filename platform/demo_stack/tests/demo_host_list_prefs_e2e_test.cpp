// The device page's own choices as a user makes them on the demo account: a column ticked in the
// column menu shows at once and is there again after the app was closed and opened (signed in
// by itself).

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "demo_app_fixture.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The live host's MAC address, as its row shows it in the MAC column (in capitals).
constexpr auto kLiveHostMac = u"02:5A:00:11:8C:B6";

class DemoHostListPrefsE2eTest : public vn::test::DemoAppTest {
 protected:
  static std::optional<ShownText> findEither(const QList<ShownText>& texts, const QString& zh, const QString& en) {
    std::optional<ShownText> found = find(texts, zh);
    return found ? found : find(texts, en);
  }
  // Exactly this text, leftmost first when several show it.
  static std::optional<ShownText> exactly(const QList<ShownText>& texts, const QString& wanted) {
    std::optional<ShownText> found;
    for (const ShownText& shown : texts) {
      if (shown.text == wanted && (!found || shown.area.left() < found->area.left())) found = shown;
    }
    return found;
  }
  // The device page from the rail, done once the live host's row is in the host table.
  void openDevicePage(std::optional<ShownText>& row) {
    std::optional<ShownText> entry;
    for (const ShownText& shown : shownTexts()) {
      if (shown.text == u"Device"_s || shown.text == u"设备"_s) entry = shown;
    }
    click(entry ? entry->area.center() : QPoint(62, 136));
    ASSERT_TRUE(vn::test::waitUntil(
        [&] { return (row = exactly(shownTexts(), QString::fromUtf16(vn::test::kLiveHostName))).has_value(); },
        60000))
        << "no row of the live host: " << joined(shownTexts()).toStdString();
  }
  void rightClick(QPoint point) const {
    const QString id = QString::number(mainWindowId());
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             u"3"_s});
  }
  // The back end's call-log entries of `route` (a path starting so).
  QList<QJsonObject> backendCalls(const QString& route) const {
    QList<QJsonObject> calls;
    for (const QJsonObject& entry : vn::test::jsonLines(runtimeDir() + u"/backend/calls.jsonl"_s)) {
      if (entry.value(u"path"_s).toString().startsWith(route)) calls << entry;
    }
    return calls;
  }
  // The notes the app sent for a host, in their order.
  QStringList notesSent() const {
    QStringList notes;
    for (const QJsonObject& entry : backendCalls(u"/remotes/"_s)) {
      if (!entry.value(u"path"_s).toString().endsWith(u"/info"_s)) continue;
      const QJsonObject body = QJsonDocument::fromJson(entry.value(u"body"_s).toString().toUtf8()).object();
      if (body.contains(u"description"_s)) notes << body.value(u"description"_s).toString();
    }
    return notes;
  }
  QString calls(const QString& route) const {
    QStringList lines;
    for (const QJsonObject& entry : backendCalls(route)) {
      lines << QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact));
    }
    return lines.join(u'\n');
  }
};

TEST_F(DemoHostListPrefsE2eTest, AColumnTickedInTheColumnMenuShowsAndIsThereAfterARestart) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  std::optional<ShownText> row;
  ASSERT_NO_FATAL_FAILURE(openDevicePage(row));
  EXPECT_FALSE(find(shownTexts(), QString::fromUtf16(kLiveHostMac))) << "the MAC column shows before it was ticked";

  // The column menu: its MAC entry ticked, the table grows the column with the host's address.
  std::optional<ShownText> columns;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return (columns = findEither(shownTexts(), u"列设置"_s, u"Columns"_s)).has_value(); }, 20000))
      << joined(shownTexts()).toStdString();
  click(columns->area.center());
  std::optional<ShownText> macEntry;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return (macEntry = findEither(shownTexts(), u"Mac 地址"_s, u"MAC Address"_s)).has_value(); }, 20000))
      << "the column menu did not open: " << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoHostListPrefsE2eTest_columnMenu"_s);
  click(macEntry->area.center());
  const bool shown =
      vn::test::waitUntil([&] { return find(shownTexts(), QString::fromUtf16(kLiveHostMac)).has_value(); }, 20000);
  vn::test::saveScreen(mainWindow().second, u"DemoHostListPrefsE2eTest_macTicked"_s);
  ASSERT_TRUE(shown) << "ticking the MAC column added no column: " << joined(shownTexts()).toStdString();

  // Closed and opened again, signed in by itself: the page still has the column.
  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  openApp();
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("[client_bind] [clientBind] bound"); }, 90000))
      << "the app did not sign in by itself; " << consoleTail().toStdString();
  ASSERT_NO_FATAL_FAILURE(openDevicePage(row));
  const bool kept =
      vn::test::waitUntil([&] { return find(shownTexts(), QString::fromUtf16(kLiveHostMac)).has_value(); }, 20000);
  vn::test::saveScreen(mainWindow().second, u"DemoHostListPrefsE2eTest_afterRestart"_s);
  EXPECT_TRUE(kept) << "the ticked column is gone after the restart: " << joined(shownTexts()).toStdString();
}

}  // namespace
