// Seamless remote-app mode from the desktop's side on the real app: the app on the demo stack under
// a virtual display, signed in to the demo account, and the second starts the taskbar entries and
// the app shortcuts make (`app --quitseamless`, `--closeseamless`, `--quickSeamless ...`). What the
// running app did is read from the shell helper stand-in's call log, which both processes write,
// and from what its main window shows.

#include <QtCore/QProcess>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

constexpr auto kLiveHostId = u"100000017";

class DemoSeamlessE2eTest : public vn::test::DemoAppTest {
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

}  // namespace
