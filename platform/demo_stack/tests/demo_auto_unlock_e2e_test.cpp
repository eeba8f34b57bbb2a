// Automatic unlock of a live host's lock screen as a user meets it, on the demo stack: the app
// signed in and the live host's desktop open from the host list, the stand-in core in the session
// engine reports the remote locked. The tip offers auto-unlock; its dialog takes the remote's
// password, the main window keeps it in the local service and the session sends it to the core;
// the core's result ends the wait; the window's close button asks before the session ends. The
// password is a digest in every call log and in no log in the clear.

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

#include <algorithm>
#include <optional>
#include <utility>

#include "demo_session_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;
using vn::test::kLiveHostName;

namespace {

const QString kSecret = u"Zq7-secret"_s;

class DemoAutoUnlockE2eTest : public vn::test::DemoSessionTest {
 protected:
  // The remote's lock state: desktop event 60.
  void postLockState(const QString& enginePid, qint64 pluginId, int lockType, int action) const {
    postDesktopEvent(enginePid, pluginId, 60, QJsonArray{QJsonObject{{u"h"_s, lockType}, {u"l"_s, action}}}, u"bob"_s);
  }
  // The "on" values of the keyboard-hook switches of window `window` in the hub's call log, oldest
  // first.
  QList<bool> hookSwitches(qint64 window) const {
    QList<bool> switches;
    for (const QJsonObject& call : jsonLines(runtimeDir() + u"/window-calls.jsonl"_s)) {
      if (call.value(u"method"_s).toString() != u"op:setCanHook"_s || call.value(u"to"_s).toInteger() != window) continue;
      switches << call.value(u"payload"_s).toObject().value(u"on"_s).toBool();
    }
    return switches;
  }
  // The window operations in the hub's call log, for a failure's message.
  QString windowOperations() const {
    QStringList lines;
    for (const QJsonObject& call : jsonLines(runtimeDir() + u"/window-calls.jsonl"_s)) {
      const QString text = QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact));
      if (text.contains(u"op:"_s)) lines << text.left(200);
    }
    return lines.join(u"\n"_s);
  }
};

TEST_F(DemoAutoUnlockE2eTest, ALockedRemoteIsUnlockedWithThePasswordSavedThroughTheTip) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  LiveHost live;
  openLiveHost(QString::fromUtf16(kLiveHostName), QString::fromUtf16(kLiveHostId), live);
  if (HasFatalFailure()) return;

  // The session engine's core and the desktop plug-in it drives.
  QList<std::pair<QString, QJsonArray>> desktopCalls;
  ASSERT_TRUE(vn::test::waitUntil([&] { return !(desktopCalls = coreCalls(QString())).isEmpty(); }, 30000))
      << "no desktop call in the core logs";
  const QString engine = desktopCalls.first().first;
  const qint64 pluginId = desktopCalls.first().second.at(0).toInteger();
  ASSERT_GT(pluginId, 0);

  // The remote locks (type 0, action 1); auto-unlock is off and never used: the tip offers it.
  postLockState(engine, pluginId, 0, 1);
  std::optional<ShownText> tip;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return (tip = shownEither(live.session, u"Enable auto-unlock of controlled device"_s, u"开启被控设备自动解锁"_s))
            .has_value();
      },
      20000))
      << "no auto-unlock tip: " << joined(shownTexts(live.session)).toStdString() << "\n" << consoleTail().toStdString();
  EXPECT_TRUE(consoleHas("[remote_desktop_vm_auto_unlock] [_initAutoUnlockState] checking if auto unlock is enabled, "
                         "isOpenAutoUnlock: false"));
  EXPECT_TRUE(coreCalls(u"control_desktop_send_auto_unlock"_s).isEmpty());
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoAutoUnlockE2eTest_tip"_s);

  // A tap on the tip opens the password dialog; the window's keyboard hook is off while it shows.
  const QString xid = QString::number(live.xid);
  const qsizetype hooksBefore = hookSwitches(live.session).size();
  ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, xid}), 0);
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, xid, QString::number(tip->area.center().x()),
                     QString::number(tip->area.center().y()), u"click"_s, u"1"_s}),
            0);
  // Its field (whose hint is no shown text) lies under the explanation.
  std::optional<ShownText> content;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return (content = shownEither(live.session,
                                      u"Enter remote lock screen password, encrypted and saved locally for next login"_s,
                                      u"请输入被控端锁屏密码，密码将加密保存在本地，供下次登录使用"_s))
            .has_value();
      },
      20000))
      << "no password dialog: " << joined(shownTexts(live.session)).toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return hookSwitches(live.session).mid(hooksBefore).contains(false); }, 10000))
      << "the keyboard hook stayed on under the dialog\n" << windowOperations().toStdString();
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoAutoUnlockE2eTest_dialog"_s);

  // The remote's password typed into the dialog, saved with Enter.
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, xid, QString::number(content->area.center().x()),
                     QString::number(content->area.bottom() + 30), u"click"_s, u"1"_s}),
            0);
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, kSecret}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);

  // The main window keeps it for this host in the local service, and the session sends it to the
  // core: both logs hold only its digest.
  const QString digest =
      u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(kSecret.toUtf8(), QCryptographicHash::Sha256).toHex());
  QList<std::pair<QString, QJsonArray>> sent;
  ASSERT_TRUE(vn::test::waitUntil([&] { return !(sent = coreCalls(u"control_desktop_send_auto_unlock"_s)).isEmpty(); },
                                  20000))
      << "no password reached the core\n" << consoleTail().toStdString();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent.first().first, engine);
  EXPECT_EQ(sent.first().second, (QJsonArray{pluginId, digest, 10, 0}));
  QList<QJsonObject> stored;
  ASSERT_TRUE(vn::test::waitUntil([&] { return !(stored = serviceCalls(u"add_cred_for_system"_s)).isEmpty(); }, 10000));
  const QJsonArray storedArgs = stored.first().value(u"args"_s).toArray();
  EXPECT_EQ(storedArgs.size(), 3);
  EXPECT_TRUE(storedArgs.contains(QJsonValue(QString::fromUtf16(kLiveHostId))))
      << QJsonDocument(storedArgs).toJson().toStdString();
  EXPECT_EQ(storedArgs.last().toString(), digest);
  // The dialog is gone and the hook back on.
  EXPECT_TRUE(vn::test::waitUntil([&] { return !find(shownTexts(live.session), content->text); }, 10000));
  EXPECT_TRUE(vn::test::waitUntil([&] { return hookSwitches(live.session).mid(hooksBefore).endsWith(true); }, 10000))
      << "the keyboard hook stayed off after the dialog\n" << windowOperations().toStdString();

  // The core reports the unlock's result (type 1, action 1); a later lock report reads nothing
  // again.
  postLockState(engine, pluginId, 1, 1);
  postLockState(engine, pluginId, 0, 2);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return consoleHas("[remote_desktop_vm_auto_unlock] [_initAutoUnlockState] already init"); }, 10000))
      << consoleTail().toStdString();
  EXPECT_TRUE(serviceCalls(u"read_cred_for_system"_s).isEmpty());

  // The window's close button asks before the session ends; confirmed, the window goes.
  ASSERT_EQ(ctl({u"close-request"_s, QString::number(live.session)}).code, 0);
  // Its confirm button (a painted text) is the primary-blue one in the row of the never-ask box.
  std::optional<ShownText> neverAsk;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return (neverAsk = shownEither(live.session, u"Never Ask Again"_s, u"不再询问"_s)).has_value(); }, 20000))
      << joined(shownTexts(live.session)).toStdString();
  QPoint confirm;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QImage picture = display.grabWindow(live.xid);
        const int y = neverAsk->area.center().y();
        int first = -1;
        int last = -1;
        for (int x = neverAsk->area.right(); x < picture.width(); ++x) {
          if (vn::test::nearColor(picture.pixel(x, y), qRgb(0x37, 0x73, 0xF5), 24)) {
            if (first < 0) first = x;
            last = x;
          }
        }
        confirm = QPoint((first + last) / 2, y);
        return first >= 0 && last - first > 20;
      },
      10000))
      << "the quit question has no confirm button";
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoAutoUnlockE2eTest_quit"_s);
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, xid, QString::number(confirm.x()), QString::number(confirm.y()),
                     u"click"_s, u"1"_s}),
            0);
  const QString keyCode = u"remoteScreen?remoteId="_s + QString::fromUtf16(kLiveHostId) + u"&pluginType=0"_s;
  ASSERT_TRUE(vn::test::waitUntil([&] { return sessionWindow(keyCode) == 0; }, 20000))
      << "the session window did not close: " << joined(shownTexts(live.session)).toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return display.findWindows(QString::fromUtf16(kLiveHostName)).isEmpty(); }, 20000));

  // The host opened again: the saved switch comes back with the host's settings, so the next lock
  // is unlocked with the password read back from the local service, with no tip.
  QSet<std::pair<QString, qint64>> earlier;
  for (const auto& [pid, args] : coreCalls(QString())) earlier.insert({pid, args.at(0).toInteger()});
  LiveHost again;
  openLiveHost(QString::fromUtf16(kLiveHostName), QString::fromUtf16(kLiveHostId), again);
  if (HasFatalFailure()) return;
  std::optional<std::pair<QString, qint64>> second;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        for (const auto& [pid, args] : coreCalls(QString())) {
          if (!earlier.contains({pid, args.at(0).toInteger()})) second = std::pair{pid, args.at(0).toInteger()};
        }
        return second.has_value();
      },
      30000))
      << "no desktop call of the second session in the core logs";
  postLockState(second->first, second->second, 0, 1);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return consoleHas("[remote_desktop_vm_auto_unlock] [_initAutoUnlockState] checking if auto unlock is enabled, "
                          "isOpenAutoUnlock: true");
      },
      20000))
      << "the second session did not read the saved switch back\n" << consoleTail().toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return coreCalls(u"control_desktop_send_auto_unlock"_s).size() == 2; }, 20000))
      << "the saved password did not reach the second session's core\n" << consoleTail().toStdString();
  const QList<std::pair<QString, QJsonArray>> resent = coreCalls(u"control_desktop_send_auto_unlock"_s);
  const auto secondSend = std::find_if(resent.begin(), resent.end(), [&](const std::pair<QString, QJsonArray>& call) {
    return call.first == second->first && call.second.at(0).toInteger() == second->second;
  });
  ASSERT_NE(secondSend, resent.end());
  EXPECT_EQ(secondSend->second, (QJsonArray{second->second, digest, 10, 0}));
  const QList<QJsonObject> reads = serviceCalls(u"read_cred_for_system"_s);
  ASSERT_EQ(reads.size(), 1);
  EXPECT_TRUE(reads.first().value(u"args"_s).toArray().contains(QJsonValue(QString::fromUtf16(kLiveHostId))))
      << QJsonDocument(reads.first()).toJson().toStdString();
  EXPECT_FALSE(shownEither(again.session, u"Enable auto-unlock of controlled device"_s, u"开启被控设备自动解锁"_s));

  // The password in the clear in no file the run left: console, engines' error logs, call logs.
  QStringList holding;
  for (QDirIterator it(dirPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    QFile file(it.next());
    if (file.size() < 64 * 1024 * 1024 && file.open(QIODevice::ReadOnly) && file.readAll().contains(kSecret.toUtf8())) {
      holding << file.fileName();
    }
  }
  EXPECT_EQ(holding, QStringList{});
}

}  // namespace
