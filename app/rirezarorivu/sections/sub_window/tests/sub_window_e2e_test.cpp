/*
 * Drives real sub-window processes from a main-window test process and checks them from outside,
 * through X11 window facts, /proc, logs and the answers of a control tool. A test opens a window
 * either through the window framework, which also registers it under its key code, or straight on
 * the hub, which takes bare start data. It then waits until the window or its log shows the
 * expected state, because the child runs on its own schedule. Commands sent through ctl name a
 * window id, with 0 standing for the main window, and yield an exit code with text for comparison.
 */
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <sys/stat.h>

#include "app_main_window_manager.h"
#include "app_window_create_manager.h"
#include "await_task.h"
#include "network_status_dispatch.h"
#include <QtGui/QRgb>

#include "app_window_manager.h"
#include "sub_window_utils.h"
#include "theme_config.h"
#include "window_e2e_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The key code K here has to match the key that createBadge passes, since the map test expects a
// single entry under K that carries this same keyCode.
QString badgeStartData() {
  return uR"({"rootType":"badgeCancelConfirm","keyCode":"K"})"_s;
}

// Resolves to the new window's id, or to an empty string when the callback reports none, as
// happens when key K already has a window. The callback writes to a local by reference, which
// works because the coroutine frame keeps that local alive across the co_await.
QCoro::Task<QString> createBadge() {
  QString created;
  SubWindowCreateOptions options;
  options.minSize = QSizeF(400, 102);
  co_await AppWindowCreateManager::share().createOrShowSubWindow(
      QRectF(0, 0, 400, 102), u"K"_s, badgeStartData(), u"badgeCancelConfirm"_s,
      [&created](QString id) { created = id; }, options);
  co_return created;
}

}  // namespace

TEST_F(WindowE2eTest, CreatesOneProcessPerKeyCodeWithTheStartDataOffTheCommandLine) {
  const QString id = vn::test::awaitTask(createBadge());
  ASSERT_EQ(id, u"1"_s);
  EXPECT_TRUE(_mainLog.contains(
      u"[app_window_create_manager][createOrShowSubWindow] create success, windowId:1"_s));

  const qint64 xid = waitForWindow(1);
  ASSERT_NE(xid, 0);
  // The geometry is polled instead of read once. The newline in each pattern ends the number, so a
  // width of 4000 would not pass for 400.
  ASSERT_TRUE(waitUntil([&] {
    const QString info = xwininfo(xid);
    return info.contains(u"Width: 400\n"_s) && info.contains(u"Height: 102\n"_s);
  })) << xwininfo(xid).toStdString();

  const QList<QStringList> commandLines = childCommandLines();
  ASSERT_EQ(commandLines.size(), 1);
  // mid(1) drops the executable path, which is checked separately below. What remains is the mode,
  // the window id and a bare dash in the place of the start data.
  EXPECT_EQ(commandLines.first().mid(1), (QStringList{u"multi_window"_s, u"1"_s, u"-"_s}));
  EXPECT_TRUE(QFileInfo(commandLines.first().first()).fileName() == u"app"_s);
  // Neither the start data nor a secret is in the argument list or the environment.
  QFile environ(u"/proc/"_s + QString::number(childPids().first()) + u"/environ"_s);
  ASSERT_TRUE(environ.open(QIODevice::ReadOnly));
  // The entries of this /proc file are separated by NUL bytes. Qt 6 converts the whole byte array,
  // embedded NULs included, so the search covers every variable and not just the first.
  const QString environment = QString::fromUtf8(environ.readAll());
  static const QRegularExpression secretLike(u"[0-9a-f]{64}"_s);
  EXPECT_FALSE(environment.contains(secretLike));
  EXPECT_FALSE(commandLines.first().join(u' ').contains(secretLike));
  struct stat folder {};
  ASSERT_EQ(::stat(qgetenv("VN_RUNTIME_DIR").constData(), &folder), 0);
  // The mask strips the file type bits from st_mode. 0700 means that the owner has full access
  // while group and others have none.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);

  const CtlResult map = ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s});
  EXPECT_EQ(map.exitCode, 0) << map.err.toStdString();
  EXPECT_EQ(map.out,
            uR"({"K":{"subWindowIsMore":true,"rootType":"badgeCancelConfirm","keyCode":"K","windowId":"1","clearBackgroundColor":false}})"_s);

  // The same key code again only brings the window forward.
  EXPECT_EQ(vn::test::awaitTask(createBadge()), QString());
  // An empty id alone could also mean a failed creation, so the process count and the hub's window
  // list confirm that window 1 is still the one in use.
  EXPECT_EQ(childPids().size(), 1);
  EXPECT_EQ(_hub->openWindowIds(), QList<qint64>{1});
}

TEST_F(WindowE2eTest, UserCloseWithoutInterceptorRemovesTheEntryAndEndsTheEngine) {
  ASSERT_EQ(vn::test::awaitTask(createBadge()), u"1"_s);
  ASSERT_NE(waitForWindow(1), 0);
  // -1 marks "not exited yet". The signal handler overwrites it, and the expected clean end is 0.
  int exitCode = -1;
  QObject::connect(_hub.get(), &vn::toolkit::MultiWindowHub::windowExited,
                   [&exitCode](qint64, int code) { exitCode = code; });

  const CtlResult close = ctl({u"close-request"_s, u"1"_s});
  EXPECT_EQ(close.exitCode, 0) << close.err.toStdString();
  ASSERT_TRUE(waitUntil([&] { return exitCode != -1; }));
  EXPECT_EQ(exitCode, 0);
  // Checked after the process has ended: the registry, the map served over the hub and the hub's
  // own list must all have dropped the window.
  EXPECT_TRUE(AppMainWindowManager::share().getMainWindowData().isEmpty());
  EXPECT_EQ(ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out, u"{}"_s);
  EXPECT_EQ(ctl({u"list"_s}).out, u"[]"_s);
}

TEST_F(WindowE2eTest, ProxySettingsComeFromTheMainWindowAndThePasswordStaysOutOfLogs) {
  _preferences = {{u"proxy_open"_s, u"1"_s},       {u"proxy_type"_s, u"2"_s},
                  {u"proxy_address"_s, u"127.0.0.1"_s}, {u"proxy_port"_s, u"1080"_s},
                  {u"proxy_password"_s, u"s3cr"_s}};
  const qint64 first = vn::test::awaitTask(_hub->createWindow(uR"({"rootType":"badgeChat"})"_s));
  const QString proxyLine =
      u"[proxy_helper] [initProxy] initializing proxy settings - address: 127.0.0.1, port: 1080"_s;
  ASSERT_TRUE(waitUntil([&] { return _mainLog.contains(proxyLine); })) << _mainLog.join(u'\n').toStdString();

  // The port changes only after the first window has logged 1080, so that window cannot pick up
  // the bad value. The second window then meets a port that is not a number.
  _preferences.insert(u"proxy_port"_s, u"x"_s);
  const qint64 second = vn::test::awaitTask(_hub->createWindow(uR"({"rootType":"badgeChat"})"_s));
  ASSERT_TRUE(waitUntil([&] {
    // as_const keeps the range loop from detaching the shared list.
    for (const QString& line : std::as_const(_mainLog)) {
      if (line.startsWith(u"[sub_my_app] [initState] proxy set-up failed: "_s)) return true;
    }
    return false;
  }));
  EXPECT_NE(waitForWindow(second), 0);  // the window starts with direct connections

  // The password is searched for in the main log, the call log and the stderr of both children, so
  // the successful and the failed proxy set-up are both covered.
  const QString everything = _mainLog.join(u'\n') + callLogLines().join(u'\n') +
                             childStderr(first) + childStderr(second);
  EXPECT_FALSE(everything.contains(u"s3cr"_s));
}

TEST_F(WindowE2eTest, ConnectivityChangesReachEverySessionWindowOnce) {
  // Five windows are needed so that ids 3 and 5 exist. Their start data names no session; the
  // registry entries added below are what make those two session windows.
  for (int i = 1; i <= 5; ++i) {
    vn::test::awaitTask(_hub->createWindow(uR"({"rootType":"unknown"})"_s));
  }
  ASSERT_TRUE(waitUntil([&] { return _connected.size() == 5; }, 20000));
  AppMainWindowManager& registry = AppMainWindowManager::share();
  registry.addOrUpdateMainWindowData(cborMap(u"keyCode"_s, u"remoteScreen?remoteId=A&pluginType=0"_s,
                                             u"windowId"_s, u"3"_s, u"rootType"_s, u"remote"_s));
  registry.addOrUpdateMainWindowData(cborMap(u"keyCode"_s, u"remoteScreen?remoteId=B&pluginType=3"_s,
                                             u"windowId"_s, u"5"_s, u"rootType"_s, u"remote"_s));
  NetworkStatusDispatch dispatch;
  dispatch.start();
  // The repeated wifi is no change and must cause no notice. Two real changes sent to two session
  // windows give the four notices awaited below.
  for (const QString& kind : {u"wifi"_s, u"wifi"_s, u"ethernet"_s}) {
    EXPECT_EQ(ctl({u"connectivity"_s, kind}).exitCode, 0);
  }
  auto notices = [this] {
    QStringList lines;
    for (const QString& line : callLogLines()) {
      if (line.contains(u"AppWindowNotifyNetWorkChanged"_s)) lines.append(line);
    }
    return lines;
  };
  ASSERT_TRUE(waitUntil([&] { return notices().size() >= 4; }));
  // The condition never holds, so this just runs for the full 300 ms and its result is ignored. A
  // late fifth notice would then break the exact list comparison.
  waitUntil([] { return false; }, 300);  // nothing more arrives
  EXPECT_EQ(notices(), (QStringList{
      uR"({"from":0,"to":3,"method":"AppWindowNotifyNetWorkChanged","payload":{"result":"wifi","bresult":"none"}})"_s,
      uR"({"from":0,"to":5,"method":"AppWindowNotifyNetWorkChanged","payload":{"result":"wifi","bresult":"none"}})"_s,
      uR"({"from":0,"to":3,"method":"AppWindowNotifyNetWorkChanged","payload":{"result":"ethernet","bresult":"wifi"}})"_s,
      uR"({"from":0,"to":5,"method":"AppWindowNotifyNetWorkChanged","payload":{"result":"ethernet","bresult":"wifi"}})"_s}));
}

TEST_F(WindowE2eTest, StartDataThatIsNotJsonStillShowsAWindow) {
  const qint64 id = vn::test::awaitTask(_hub->createWindow(u"{not json"_s));
  EXPECT_NE(waitForWindow(id), 0);
  EXPECT_EQ(_hub->openWindowIds(), QList<qint64>{id});
}

TEST_F(WindowE2eTest, AnswersThatEchoStartDataKeepItsKeyOrder) {
  const qint64 direct = vn::test::awaitTask(
      _hub->createWindow(uR"({"rootType":"homeRightAd","keyCode":"homeRightAd","picUrl":"p"})"_s));
  ASSERT_NE(waitForWindow(direct), 0);
  const CtlResult info = ctl({u"invoke"_s, QString::number(direct), u"GetHomeRightAdWindowInfo"_s});
  EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
  // Compared as text and not as parsed JSON, because parsing would hide a changed key order. The
  // window id is appended last, as a string.
  EXPECT_EQ(info.out.toStdString(),
            R"({"rootType":"homeRightAd","keyCode":"homeRightAd","picUrl":"p","windowId":")" +
                std::to_string(direct) + R"("})");

  // Through the window framework, which adds the theme after what the caller gave.
  SubWindowCreateOptions options;
  options.themeMode = u"dark"_s;
  QString created;
  vn::test::awaitTask(AppWindowCreateManager::share().createOrShowSubWindow(
      QRectF(0, 0, 220, 640), u"ad2"_s, uR"({"rootType":"homeRightAd","keyCode":"ad2","picUrl":"q"})"_s,
      u"homeRightAd"_s, [&created](QString id) { created = id; }, options));
  ASSERT_FALSE(created.isEmpty());
  ASSERT_NE(waitForWindow(created.toLongLong()), 0);
  const CtlResult framed = ctl({u"invoke"_s, created, u"GetHomeRightAdWindowInfo"_s});
  EXPECT_EQ(framed.exitCode, 0) << framed.err.toStdString();
  EXPECT_EQ(framed.out.toStdString(),
            R"({"rootType":"homeRightAd","keyCode":"ad2","picUrl":"q","themeMode":"dark","windowId":")" +
                created.toStdString() + R"("})");
}

TEST_F(WindowE2eTest, ASubWindowProcessRepaintsInTheModeTheMainWindowSendsAndStoresNothing) {
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  const QString id = vn::test::awaitTask(createBadge());
  // The main process turns dark while the probe below still expects light: the child follows the
  // message it is sent, not the main process's current setting.
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::dark);
  ASSERT_EQ(id, u"1"_s);
  ASSERT_NE(waitForWindow(1), 0);
  const auto probe = [] {
    return vn::test::awaitTask(AppWindowManager::share().sendMessageToSub(u"testSeamThemeProbe"_s, u"1"_s)).toMap();
  };
  const QCborMap light = probe();
  EXPECT_EQ(light.value(u"mode"_s).toString(), u"light"_s);
  EXPECT_EQ(QRgb(light.value(u"page"_s).toInteger()), 0xFFFFFFFFu);
  EXPECT_EQ(QRgb(light.value(u"text"_s).toInteger()), 0xFF1A1A1Au);

  SubWindowUtils::sendInfoToSubWindow(cborMap(u"themeMode"_s, u"dark"_s), u"changeThemeMode"_s);
  QCborMap dark;
  // The message takes effect at some later moment, so the probe is repeated. The answer that
  // satisfies the wait stays in dark, and its colours are the ones tested next.
  ASSERT_TRUE(waitUntil([&] {
    dark = probe();
    return dark.value(u"mode"_s).toString() == u"dark"_s;
  }));
  EXPECT_EQ(QRgb(dark.value(u"page"_s).toInteger()), 0xFF17171Au);
  const QRgb text = QRgb(dark.value(u"text"_s).toInteger());
  // White at 0.9 over the dark page, each channel within 1.
  for (const int channel : {qRed(text), qGreen(text), qBlue(text)}) {
    // The page is 0x17, 0x17, 0x1A, or 23, 23, 26. Red and green give 0.9 * 255 + 0.1 * 23 = 231.8
    // and blue gives 232.1, so each rounds to 232.
    EXPECT_NEAR(channel, 232, 1);
  }
  for (const QString& line : callLogLines()) {
    EXPECT_FALSE(line.contains(u"shared_preferences_set_data"_s)) << line.toStdString();
  }
}

// A session window answers its table through the real hub; a failed tool command reaches the
// caller as an error answer with its message, told apart from every value.
TEST_F(WindowE2eTest, ASessionWindowAnswersItsTableAndFailedCommandsAsErrorAnswers) {
  const qint64 id = vn::test::awaitTask(_hub->createWindow(
      uR"({"rootType":"remote","keyCode":"remoteScreen?remoteId=A&pluginType=0"})"_s));
  ASSERT_NE(waitForWindow(id), 0);
  const QString window = QString::number(id);
  const CtlResult count = ctl({u"invoke"_s, window, u"CountOfPluginConnector"_s, u"{}"_s});
  EXPECT_EQ(count.exitCode, 0) << count.err.toStdString();
  EXPECT_EQ(count.out.trimmed(), u"0"_s);
  const CtlResult cancel = ctl({u"invoke"_s, window, u"CancelChangeControlRequest"_s, uR"({"remoteId":""})"_s});
  EXPECT_EQ(cancel.out.trimmed(), u"false"_s);
  const CtlResult bad = ctl({u"invoke"_s, window, u"RemoteDesktopCommand"_s, uR"({"eventType":19})"_s});
  // Exit code 3 and the prefix mark a failure. The plain false above is an ordinary answer, so a
  // caller can tell the two apart.
  EXPECT_EQ(bad.exitCode, 3);
  EXPECT_EQ(bad.out.trimmed(), u"error answer: eventType 19 is no UI event"_s);
  // Asked after the failed command, this also shows that the window goes on answering.
  const CtlResult state = ctl({u"invoke"_s, window, u"GetPluginState"_s, uR"({"remoteId":"A","pluginType":0})"_s});
  EXPECT_EQ(state.out.trimmed(), u"0"_s);
}
