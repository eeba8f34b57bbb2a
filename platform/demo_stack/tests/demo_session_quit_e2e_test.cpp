// Leaving a live session as a user does: the app on the demo stack under a virtual display, signed
// in, the live host "400800-18" opened from its host table; the session's quit entry (the message
// its tap sends to the window) asks the quit question in the session window, whose Confirm ends
// the session: the window leaves the main window's registry and the screen. A session whose
// engine is killed ends as well: the user is told, and its host and another open again at once.

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>

#include <signal.h>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;
using vn::test::kLiveHostName;

namespace {

class DemoSessionQuitE2eTest : public vn::test::DemoAppTest {
 protected:
  std::optional<ShownText> shownEither(qint64 window, const QString& english, const QString& chinese) const {
    const QList<ShownText> texts = shownTexts(window);
    std::optional<ShownText> found = find(texts, english);
    return found ? found : find(texts, chinese);
  }
  // The pid of the engine of window `window` of this test's app: the process started as
  // "app multi_window <window> -" with this test's runtime folder.
  qint64 enginePid(qint64 window) const {
    const QByteArray runtime = "VN_RUNTIME_DIR=" + runtimeDir().toUtf8();
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool numeric = false;
      const qint64 pid = entry.toLongLong(&numeric);
      if (!numeric) continue;
      QFile cmdline(u"/proc/"_s + entry + u"/cmdline"_s);
      if (!cmdline.open(QIODevice::ReadOnly)) continue;
      const QList<QByteArray> arguments = cmdline.readAll().split('\0');
      if (arguments.size() < 3 || arguments[1] != "multi_window" || arguments[2] != QByteArray::number(window)) continue;
      QFile environ(u"/proc/"_s + entry + u"/environ"_s);
      if (!environ.open(QIODevice::ReadOnly)) continue;
      if (environ.readAll().split('\0').contains(runtime)) return pid;
    }
    return 0;
  }
  QList<qint64> openWindows() const {
    QList<qint64> ids;
    for (const QJsonValue& id : QJsonDocument::fromJson(ctl({u"list"_s}).out.toUtf8()).array()) {
      ids << id.toVariant().toLongLong();
    }
    return ids;
  }
  // The window ids the main window's registry holds, by key code.
  QHash<QString, qint64> registered() const {
    QHash<QString, qint64> windows;
    const QJsonObject map =
        QJsonDocument::fromJson(ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out.toUtf8()).object();
    for (auto it = map.begin(); it != map.end(); ++it) {
      windows.insert(it.key(), it.value().toObject().value(u"windowId"_s).toVariant().toLongLong());
    }
    return windows;
  }
  // The row of host `name` in the main window's host table: the leftmost text of that name.
  std::optional<ShownText> hostRow(const QString& name) const {
    std::optional<ShownText> row;
    for (const ShownText& shown : shownTexts()) {
      if (shown.text == name && (!row || shown.area.left() < row->area.left())) row = shown;
    }
    return row;
  }
  void doubleClick(QPoint point) const {
    const QString mainId = QString::number(mainWindowId());
    // New session windows open over the main window; the user brings it forward first.
    xdotool({u"windowraise"_s, mainId});
    xdotool({u"mousemove"_s, u"--window"_s, mainId, QString::number(point.x()), QString::number(point.y())});
    xdotool({u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"120"_s, u"1"_s});
  }
};

TEST_F(DemoSessionQuitE2eTest, TheQuitEntryAsksAndConfirmEndsTheSession) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  LiveHost live;
  openLiveHost(QString::fromUtf16(kLiveHostName), QString::fromUtf16(kLiveHostId), live);
  if (HasFatalFailure()) return;
  const QString keyCode = u"remoteScreen?remoteId="_s + QString::fromUtf16(kLiveHostId) + u"&pluginType=0"_s;
  const QString sessionId = QString::number(live.xid);

  // The quit entry of the toolbar: in a window with tabs its tap hands the tab's close to the window.
  const QString payload = u"{\"remoteId\":\"%1\",\"pluginType\":0}"_s.arg(QString::fromUtf16(kLiveHostId));
  ASSERT_EQ(ctl({u"invoke"_s, QString::number(live.session), u"InnerClosePlugin"_s, payload}).code, 0);
  // The question's never-ask box in the session window (its title, text and buttons are drawn by
  // the kit's card; the box's words are the text the window reports).
  std::optional<ShownText> neverAsk;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        neverAsk = shownEither(live.session, u"Never Ask Again"_s, u"不再询问"_s);
        return neverAsk.has_value();
      },
      30000))
      << "the session window asks nothing: " << joined(shownTexts(live.session)).toStdString();
  // The confirm button: the primary blue at the right end of the box's row.
  const auto blue = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) < 170; };
  QImage asked;
  QRect button;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        asked = display.grabWindow(live.xid);
        const QRect row(neverAsk->area.right(), neverAsk->area.top() - 20, 480, neverAsk->area.height() + 40);
        button = QRect();
        for (int y = row.top(); y <= row.bottom(); ++y) {
          for (int x = row.left(); x <= row.right(); ++x) {
            if (asked.rect().contains(x, y) && blue(asked.pixel(x, y))) button |= QRect(x, y, 1, 1);
          }
        }
        return button.width() > 40 && button.height() > 20;
      },
      10000))
      << "no confirm button right of the never-ask box";
  vn::test::saveScreen(asked, u"DemoSessionQuitE2eTest_question"_s);
  // The question's text above the footer is drawn: the card is not blank.
  const QRect above(neverAsk->area.left(), neverAsk->area.top() - 110, 360, 90);
  const QRgb ground = vn::test::dominantColor(asked, above);
  EXPECT_GT(vn::test::countPixels(asked, [ground](QRgb p) { return !vn::test::nearColor(p, ground, 48); }, above), 200);
  const QPoint confirm = button.center();
  // The session is still there while the question is up.
  EXPECT_NE(sessionWindow(keyCode), 0);

  ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, sessionId}), 0);
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, sessionId, QString::number(confirm.x()),
                     QString::number(confirm.y()), u"click"_s, u"1"_s}),
            0);
  // The session ends: its window leaves the main window's registry and the screen.
  EXPECT_TRUE(vn::test::waitUntil([&] { return sessionWindow(keyCode) == 0; }, 30000))
      << "the session window is still registered; " << consoleTail().toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return display.findWindows(QString::fromUtf16(kLiveHostName)).isEmpty(); },
                                  30000))
      << "the session window is still on screen";
  vn::test::saveScreen(mainWindow().second, u"DemoSessionQuitE2eTest_after"_s);
}

}  // namespace

TEST_F(DemoSessionQuitE2eTest, AKilledSessionEngineFreesItsHostsAndTheUserIsTold) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  LiveHost live;
  openLiveHost(QString::fromUtf16(kLiveHostName), QString::fromUtf16(kLiveHostId), live);
  if (HasFatalFailure()) return;
  const QString keyCode = u"remoteScreen?remoteId="_s + QString::fromUtf16(kLiveHostId) + u"&pluginType=0"_s;
  // Another online host of the table's first rows, opened after the kill as a user opens one.
  struct Other {
    QString name;
    QString remoteId;
  };
  std::optional<Other> other;
  std::optional<ShownText> otherRow;
  for (const Other& candidate : {Other{u"400800"_s, u"100000003"_s}, Other{u"3306-66"_s, u"100000038"_s},
                                 Other{u"2024001-99"_s, u"100000049"_s}, Other{u"10086-82"_s, u"100000208"_s}}) {
    otherRow = hostRow(candidate.name);
    if (otherRow && mainWindow().second.rect().contains(otherRow->area)) {
      other = candidate;
      break;
    }
  }
  ASSERT_TRUE(other.has_value()) << "no other online host in sight: " << joined(shownTexts()).toStdString();
  const std::optional<ShownText> liveRow = hostRow(QString::fromUtf16(kLiveHostName));
  ASSERT_TRUE(liveRow.has_value());
  const QString otherKeyCode = u"remoteScreen?remoteId="_s + other->remoteId + u"&pluginType=0"_s;

  const qint64 pid = enginePid(live.session);
  ASSERT_GT(pid, 0) << "no engine process of window " << live.session;
  QElapsedTimer sinceKill;
  ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
  sinceKill.start();
  // The window leaves the registry at once, every entry of it.
  EXPECT_TRUE(vn::test::waitUntil([&] { return !registered().values().contains(live.session); }, 1000))
      << "the killed window is still registered: "
      << ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out.toStdString();
  // The user hears that the session ended, in the main window.
  std::optional<ShownText> told;
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        told = shownEither(0, u"ended unexpectedly"_s, u"意外结束"_s);
        return told.has_value();
      },
      1500))
      << "the main window says nothing of the ended session: " << joined(shownTexts()).toStdString();
  if (told) {
    EXPECT_TRUE(told->text.contains(QString::fromUtf16(kLiveHostName))) << told->text.toStdString();
    vn::test::saveScreen(mainWindow().second, u"DemoSessionQuitE2eTest_engineKilled"_s);
  }

  // Within 2 s of the kill the user opens the same host and another one again; each opens in a
  // running window.
  doubleClick(liveRow->area.center());
  doubleClick(otherRow->area.center());
  EXPECT_LT(sinceKill.elapsed(), 2000) << "the hosts were opened again only " << sinceKill.elapsed() << " ms after the kill";
  const auto opensAgain = [&](const QString& code, const QPoint& row) {
    qint64 window = 0;
    // A machine under load may take the two clicks for two single ones; the user clicks again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (vn::test::waitUntil(
              [&] {
                window = registered().value(code);
                return window != 0 && window != live.session && openWindows().contains(window);
              },
              15000)) {
        return window;
      }
      doubleClick(row);
    }
    return qint64(0);
  };
  const qint64 again = opensAgain(keyCode, liveRow->area.center());
  EXPECT_NE(again, 0) << "the live host did not open again; " << consoleTail().toStdString();
  const qint64 otherWindow = opensAgain(otherKeyCode, otherRow->area.center());
  EXPECT_NE(otherWindow, 0) << other->name.toStdString() << " did not open; " << consoleTail().toStdString();
  // The window shows the live host's session again: its password form or its remote screen.
  if (again != 0) {
    EXPECT_TRUE(vn::test::waitUntil(
        [&] {
          const QList<ShownText> texts = shownTexts(again);
          return find(texts, u"记住密码"_s) || find(texts, u"Remember"_s) ||
                 find(texts, u"Remote screen "_s + QString::fromUtf16(kLiveHostId));
        },
        60000))
        << "the new session window shows no session: " << joined(shownTexts(again)).toStdString();
  }
}
