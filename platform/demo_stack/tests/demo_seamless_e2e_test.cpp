// Seamless remote-app mode from the desktop's side on the real app: the app on the demo stack under
// a virtual display, signed in to the demo account, and the second starts the taskbar entries and
// the app shortcuts make (`app --quitseamless`, `--closeseamless`, `--quickSeamless ...`). What the
// running app did is read from the shell helper stand-in's call log, which both processes write,
// and from what its main window shows.

#include <QtCore/QProcess>

#include "demo_session_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;
using vn::test::kLiveHostName;
using vn::test::waitUntil;

namespace {

class DemoSeamlessE2eTest : public vn::test::DemoSessionTest {
 protected:
  // The shell helper stand-in's lines {"pid", "channel", "method", "arguments"[, "event"]}.
  QList<QJsonObject> shellLog() const {
    QList<QJsonObject> lines;
    QFile log(runtimeDir() + u"/shell-helper-calls.jsonl"_s);
    if (!log.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QJsonObject entry = QJsonDocument::fromJson(line).object();
      if (!entry.isEmpty()) lines << entry;
    }
    return lines;
  }
  QString shellLogText() const {
    QFile log(runtimeDir() + u"/shell-helper-calls.jsonl"_s);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : u"(no shell log)"_s;
  }
  // The calls (not raises) of `method` the process `pid` made, their arguments.
  QList<QJsonObject> shellCalls(const QString& method, qint64 pid) const {
    QList<QJsonObject> found;
    for (const QJsonObject& line : shellLog()) {
      if (line.contains(u"event"_s) || line.value(u"method"_s).toString() != method) continue;
      if (line.value(u"pid"_s).toInteger() == pid) found << line.value(u"arguments"_s).toObject();
    }
    return found;
  }
  QList<QJsonObject> raises(const QString& method) const {
    QList<QJsonObject> found;
    for (const QJsonObject& line : shellLog()) {
      if (line.value(u"event"_s).toString() == u"raise"_s && line.value(u"method"_s).toString() == method) {
        found << line;
      }
    }
    return found;
  }
  // The pid of the process that holds the app's single-instance mutex: the running app.
  qint64 runningAppPid() const {
    for (const QJsonObject& line : shellLog()) {
      if (line.value(u"method"_s).toString() == u"saveWindowHandle"_s) return line.value(u"pid"_s).toInteger();
    }
    return 0;
  }
  // A second start of the app as the taskbar or a shortcut makes it; its pid, or 0 when it did not
  // end by itself with status 0.
  qint64 secondStart(const QStringList& arguments) const {
    QProcess second;
    // The running app's test seam stays the only one.
    QProcessEnvironment secondEnvironment = withDisplay;
    secondEnvironment.remove(u"VN_WINDOW_TEST_SEAM"_s);
    second.setProcessEnvironment(secondEnvironment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QString::fromUtf8(VN_APP_PATH), arguments);
    if (!second.waitForStarted(10000)) return 0;
    const qint64 pid = second.processId();
    const bool ended = second.waitForFinished(60000);
    const QByteArray output = second.readAll();
    EXPECT_TRUE(ended && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0)
        << arguments.join(u' ').toStdString() << ": " << output.toStdString();
    return ended && second.exitCode() == 0 ? pid : 0;
  }
  // Waits for a tip on the main window titled one of `titles` (the app's language is the
  // machine's), then closes it through its button, which has the keyboard, as a user does.
  void tipShownAndClosed(const QStringList& titles) {
    const auto anyOf = [&](const QList<ShownText>& shown) {
      for (const QString& title : titles) {
        if (find(shown, title)) return true;
      }
      return false;
    };
    const bool shownInTime = waitUntil([&] { return anyOf(shownTexts()); }, 30000);
    const auto [window, picture] = mainWindow();
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(vn::test::saveScreen(picture, u"DemoSeamlessE2eTest_"_s + titles.value(0).left(12)).isEmpty());
    ASSERT_TRUE(shownInTime) << joined(shownTexts()).toStdString() << "\n" << consoleTail().toStdString();
    const QString id = QString::number(window);
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
    ASSERT_TRUE(waitUntil([&] { return !anyOf(shownTexts()); }, 15000))
        << "the tip stayed: " << joined(shownTexts()).toStdString();
  }
};

TEST_F(DemoSeamlessE2eTest, TheTaskbarsAndShortcutsSecondStartsReachTheRunningApp) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;

  qint64 appPid = 0;
  ASSERT_TRUE(waitUntil([&] { return (appPid = runningAppPid()) != 0; }, 30000)) << "the app saved no window handle";
  // A sign-in puts the account's app shortcuts back, under the account's name.
  QString accountName;
  ASSERT_TRUE(waitUntil(
      [&] {
        const QList<QJsonObject> restored = shellCalls(u"restoreQuickStartSeamless"_s, appPid);
        accountName = restored.isEmpty() ? QString() : restored.last().value(u"name"_s).toString();
        return !accountName.isEmpty();
      },
      30000))
      << "no shortcut restore after the sign-in by " << appPid << ": " << shellLogText().toStdString() << "\n"
      << consoleTail(60).toStdString();

  // "Exit App Fusion Mode" of the taskbar: the second start hands over and ends; the running app
  // drops the taskbar entries.
  const qint64 quitting = secondStart({u"--quitseamless"_s});
  ASSERT_NE(quitting, 0);
  EXPECT_EQ(shellCalls(u"taskbarSeamlessClick"_s, quitting), (QList<QJsonObject>{QJsonObject{{u"type"_s, 0}}}));
  ASSERT_TRUE(waitUntil([&] { return shellCalls(u"delSeamlessTaskBar"_s, appPid).size() == 1; }, 30000))
      << consoleTail().toStdString();
  EXPECT_EQ(raises(u"onQuitSeamless"_s).size(), 1);
  EXPECT_EQ(raises(u"onQuitSeamless"_s).value(0).value(u"pid"_s).toInteger(), appPid);
  EXPECT_TRUE(shellCalls(u"delSeamlessTaskBar"_s, quitting).isEmpty()) << "the second start acted itself";

  // "Exit" of the taskbar: the same in the running app.
  const qint64 closing = secondStart({u"--closeseamless"_s});
  ASSERT_NE(closing, 0);
  EXPECT_EQ(shellCalls(u"taskbarSeamlessClick"_s, closing), (QList<QJsonObject>{QJsonObject{{u"type"_s, 1}}}));
  ASSERT_TRUE(waitUntil([&] { return shellCalls(u"delSeamlessTaskBar"_s, appPid).size() == 2; }, 30000))
      << consoleTail().toStdString();
  EXPECT_EQ(raises(u"onCloseSeamless"_s).size(), 1);

  // An app shortcut of a host the account no longer has.
  const qint64 deleted = secondStart({u"--remoteId=987654321"_s, u"--key=notepad"_s, u"--quickSeamless"_s,
                                      u"--accountName="_s + accountName});
  ASSERT_NE(deleted, 0);
  ASSERT_EQ(raises(u"onQuickStartSeamless"_s).size(), 1);
  // The app key is masked in the log.
  const QJsonObject handed = raises(u"onQuickStartSeamless"_s).value(0).value(u"arguments"_s).toObject();
  EXPECT_EQ(handed.value(u"accountName"_s).toString(), accountName);
  EXPECT_EQ(handed.value(u"remoteId"_s).toString(), u"987654321"_s);
  EXPECT_TRUE(handed.contains(u"key"_s));
  ASSERT_NO_FATAL_FAILURE(tipShownAndClosed({u"Associated device not found"_s, u"未找到与该应用程序关联的设备"_s}));

  // One of the account's hosts, made by another account's shortcut: the same tip.
  ASSERT_NE(secondStart({u"--remoteId="_s + QString::fromUtf16(kLiveHostId), u"--key=notepad"_s,
                         u"--quickSeamless"_s, u"--accountName=someone-else"_s}),
            0);
  ASSERT_NO_FATAL_FAILURE(tipShownAndClosed({u"Associated device not found"_s, u"未找到与该应用程序关联的设备"_s}));

  // The account's host whose app list (on the back end) lacks the shortcut's app.
  ASSERT_NE(secondStart({u"--remoteId="_s + QString::fromUtf16(kLiveHostId), u"--key=notepad"_s,
                         u"--quickSeamless"_s, u"--accountName="_s + accountName}),
            0);
  ASSERT_NO_FATAL_FAILURE(tipShownAndClosed({u"Application not found"_s, u"未找到该应用程序"_s}));
  EXPECT_TRUE(backendLogged("/ram/apps/" + QString::fromUtf16(kLiveHostId).toUtf8()));
  // None of them opened a session.
  const QJsonObject windows =
      QJsonDocument::fromJson(ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out.toUtf8()).object();
  for (auto it = windows.constBegin(); it != windows.constEnd(); ++it) {
    EXPECT_FALSE(it.key().startsWith(u"remoteScreen"_s)) << it.key().toStdString();
  }
}

// An app shortcut of the live host, from a start to its end through the taskbar: the desktop
// opens in seamless mode, the core's first seamless window puts the taskbar entries up once, and
// "Exit App Fusion Mode" gives the remote its desktop back and ends the session.
TEST_F(DemoSeamlessE2eTest, AnAppShortcutOpensTheLiveDesktopSeamlessAndTheTaskbarEndsIt) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  const QString hostId = QString::fromUtf16(kLiveHostId);
  const QString hostName = QString::fromUtf16(kLiveHostName);
  qint64 appPid = 0;
  ASSERT_TRUE(waitUntil([&] { return (appPid = runningAppPid()) != 0; }, 30000)) << "the app saved no window handle";
  QString accountName;
  ASSERT_TRUE(waitUntil(
      [&] {
        const QList<QJsonObject> restored = shellCalls(u"restoreQuickStartSeamless"_s, appPid);
        accountName = restored.isEmpty() ? QString() : restored.last().value(u"name"_s).toString();
        return !accountName.isEmpty();
      },
      30000));

  // The live host's app list on the back end holds the shortcut's app.
  QProcess backendCtl;
  backendCtl.setProcessEnvironment(withDisplay);
  backendCtl.start(QString::fromUtf8(VN_BACKEND_CTL_PATH),
                   {u"--socket"_s, runtimeDir() + u"/backend/control.sock"_s,
                    QString::fromUtf8(QJsonDocument(QJsonObject{
                                          {u"cmd"_s, u"hosts.detail"_s},
                                          {u"userid"_s, u"300001"_s},
                                          {u"remote_id"_s, hostId},
                                          {u"apps"_s, QJsonArray{QJsonObject{{u"app_key"_s, u"calc"_s},
                                                                             {u"name"_s, u"Notepad"_s},
                                                                             {u"is_top"_s, false}}}}})
                                          .toJson(QJsonDocument::Compact))});
  ASSERT_TRUE(backendCtl.waitForFinished(20000));
  ASSERT_EQ(backendCtl.exitCode(), 0) << backendCtl.readAllStandardError().toStdString();

  // The shortcut's start: the running app opens the host's desktop for the app.
  ASSERT_NE(secondStart({u"--remoteId="_s + hostId, u"--key=calc"_s, u"--quickSeamless"_s,
                         u"--accountName="_s + accountName}),
            0);
  // The first seamless start explains that the remote's screens go dark; its "OK" has the
  // keyboard.
  ASSERT_TRUE(waitUntil([&] { return backendLogged("/ram/apps/" + hostId.toUtf8()); }, 30000));
  const QString keyCode = u"remoteScreen?remoteId="_s + hostId + u"&pluginType=0"_s;
  qint64 session = 0;
  const bool opened = waitUntil(
      [&] {
        if ((session = sessionWindow(keyCode)) != 0) return true;
        const auto [window, picture] = mainWindow();
        // The tip's primary button, at rest, in the main window's middle: clicked at its centre.
        if (window == 0) return false;
        const QRect middle(picture.width() / 4, picture.height() / 4, picture.width() / 2, picture.height() / 2);
        QRect button;
        for (int y = middle.top(); y <= middle.bottom(); ++y) {
          for (int x = middle.left(); x <= middle.right(); ++x) {
            if (vn::test::nearColor(picture.pixel(x, y), qRgb(0x37, 0x73, 0xF5), 16)) button |= QRect(x, y, 1, 1);
          }
        }
        if (button.width() > 30 && button.height() > 16) {
          vn::test::saveScreen(picture, u"DemoSeamlessE2eTest_firstSeamlessTip"_s);
          click(button.center());
        }
        return false;
      },
      40000);
  vn::test::saveScreen(mainWindow().second, u"DemoSeamlessE2eTest_afterShortcut"_s);
  ASSERT_TRUE(opened)
      << joined(shownTexts()).toStdString() << "\n" << consoleTail(150).toStdString();
  // The session window of an app is titled by the mode and the host.
  LiveHost live;
  connectLiveHost(hostName, hostId, session, live, u"Doruv Ezovudi "_s + hostName);
  if (HasFatalFailure()) return;

  // The mode waits for the remote's lock state: unlocked (lock event, action 0), it starts.
  QList<std::pair<QString, QJsonArray>> desktopCalls;
  ASSERT_TRUE(waitUntil([&] { return !(desktopCalls = coreCalls(QString())).isEmpty(); }, 30000));
  EXPECT_TRUE(coreCalls(u"control_desktop_set_seamless"_s).isEmpty());
  postDesktopEvent(desktopCalls.first().first, desktopCalls.first().second.at(0).toInteger(), 60,
                   QJsonArray{QJsonObject{{u"h"_s, 0}, {u"l"_s, 0}}}, u"bob"_s);
  // The core is asked in order: the remote's desktop first, then follow-display, the size limit
  // and the mode, then the app.
  QList<std::pair<QString, QJsonArray>> started;
  ASSERT_TRUE(waitUntil(
      [&] { return (started = coreCalls(u"control_desktop_start_client_seamless"_s)).size() >= 2; }, 30000))
      << consoleTail(60).toStdString();
  const QString engine = started.first().first;
  const qint64 pluginId = started.first().second.at(0).toInteger();
  EXPECT_EQ(started.first().second.last().toString(), QString());
  EXPECT_EQ(started.at(1).second.last().toString(), u"calc"_s);
  QList<std::pair<QString, QJsonArray>> modes = coreCalls(u"control_desktop_set_seamless"_s);
  ASSERT_FALSE(modes.isEmpty());
  EXPECT_EQ(modes.last().second, (QJsonArray{pluginId, 2}));
  EXPECT_FALSE(coreCalls(u"control_desktop_set_followdisplayex"_s).isEmpty());
  EXPECT_FALSE(coreCalls(u"control_desktop_set_limitsize"_s).isEmpty());

  // The core's first seamless window (desktop event 58) puts the taskbar entries up, once for
  // many.
  postDesktopEvent(engine, pluginId, 58, QJsonArray{QJsonObject{{u"h"_s, 1}, {u"l"_s, 0}}});
  ASSERT_TRUE(waitUntil([&] { return shellCalls(u"addSeamlessTaskBar"_s, appPid).size() == 1; }, 20000))
      << shellLogText().toStdString() << "\n" << consoleTail().toStdString();
  // The session asked the main window for them.
  const auto sessionMessages = [&](const QString& method) {
    QList<QJsonObject> found;
    for (const QJsonObject& call : jsonLines(runtimeDir() + u"/window-calls.jsonl"_s)) {
      if (call.value(u"method"_s).toString() == method) found << call;
    }
    return found;
  };
  const QList<QJsonObject> asked = sessionMessages(u"addTaskBarSeamless"_s);
  ASSERT_FALSE(asked.isEmpty());
  EXPECT_EQ(asked.first().value(u"from"_s).toInteger(), session);
  EXPECT_EQ(asked.first().value(u"to"_s).toInteger(), 0);
  EXPECT_EQ(asked.first().value(u"payload"_s).toObject().value(u"add"_s), QJsonValue(true));
  // In the app's language (the machine's).
  const QJsonObject entries = shellCalls(u"addSeamlessTaskBar"_s, appPid).first();
  const bool english = entries.value(u"seg"_s).toString() == u"Tasks"_s;
  const QJsonObject expected = english ? QJsonObject{{u"quit"_s, u"Exit App Fusion Mode, Open Desktop"_s},
                                                     {u"close"_s, u"Exit Doruv Ezovudi"_s},
                                                     {u"seg"_s, u"Tasks"_s}}
                                       : QJsonObject{{u"quit"_s, u"退出应用融合模式"_s},
                                                     {u"close"_s, u"退出Doruv Ezovudi"_s},
                                                     {u"seg"_s, u"任务"_s}};
  EXPECT_EQ(entries, expected) << QJsonDocument(entries).toJson().toStdString();
  postDesktopEvent(engine, pluginId, 58, QJsonArray{QJsonObject{{u"h"_s, 1}, {u"l"_s, 0}}});

  // "Exit App Fusion Mode": the session gives the remote its desktop back and ends.
  const qint64 callsBefore = coreCalls(u"control_desktop_start_client_seamless"_s).size();
  ASSERT_NE(secondStart({u"--quitseamless"_s}), 0);
  ASSERT_TRUE(waitUntil([&] { return shellCalls(u"delSeamlessTaskBar"_s, appPid).size() == 1; }, 30000))
      << consoleTail().toStdString();
  EXPECT_EQ(shellCalls(u"addSeamlessTaskBar"_s, appPid).size(), 1);
  ASSERT_TRUE(waitUntil(
      [&] { return coreCalls(u"control_desktop_start_client_seamless"_s).size() > callsBefore; }, 20000))
      << consoleTail(60).toStdString();
  EXPECT_EQ(coreCalls(u"control_desktop_start_client_seamless"_s).last().second.last().toString(),
            u"seamless_restore"_s);
  ASSERT_TRUE(waitUntil([&] { return coreCalls(u"control_desktop_set_seamless"_s).last().second == (QJsonArray{pluginId, 0}); },
                        20000));
  EXPECT_FALSE(coreCalls(u"control_desktop_set_followdisplay"_s).isEmpty());
  bool toldTheSession = false;
  for (const QJsonObject& call : sessionMessages(u"taskBarQuitSeamlessModel"_s)) {
    toldTheSession = toldTheSession || call.value(u"to"_s).toInteger() == session;
  }
  EXPECT_TRUE(toldTheSession);
  // The session's own end after that (its quit) belongs to leaving a session, not built here.
}

}  // namespace
