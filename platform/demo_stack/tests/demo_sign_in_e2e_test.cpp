// The product offline as a newcomer meets it: the stack started through scripts/demo-stack, the
// app opened on it through scripts/open-app under a virtual display, the demo account typed into
// the real sign-in page (xdotool, as a user types), then the page after sign-in with the account's
// name and this device's ID; then the stack stopped, no process of it left and no demo secret in
// anything it wrote. Texts are looked up by what they say, not by the widgets that show them.

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoSignInE2eTest : public vn::test::DemoAppTest {
 protected:
  // The sign-in's failures show more of the console.
  QString consoleTail() const { return DemoAppTest::consoleTail(400); }
  // The app's own log (every file of its log folder), from byte `from` of their joined text on.
  QByteArray appLog() const {
    QByteArray text;
    const QDir folder(filePath(u"data/Pexa/Tarvel/log"_s));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
      QFile file(folder.filePath(name));
      if (file.open(QIODevice::ReadOnly)) text += file.readAll();
    }
    return text;
  }
  // Sends one command to a control socket of the running stack ("backend" or "push").
  QJsonObject control(const QString& part, const QJsonObject& command) const {
    const QString program = part == u"push"_s ? u"vn-push-ctl"_s : u"vn-backend-ctl"_s;
    QProcess process;
    process.start(QString::fromUtf8(VN_PROGRAM_DIR) + u'/' + program,
                  {u"--socket"_s, stackState().value(part).toObject().value(u"control"_s).toString(),
                   QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    process.waitForFinished(20000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
  }
  // How many times the push server's log names the event.
  int pushEvents(const char* event) const {
    QFile log(stackState().value(u"push"_s).toObject().value(u"callLog"_s).toString());
    if (!log.open(QIODevice::ReadOnly)) return 0;
    const QByteArray needle = QByteArray("\"event\":\"") + QByteArray(event) + QByteArray("\"");
    return int(log.readAll().count(needle));
  }
  // The app's log lines that hold `tag`, the last 40.
  QString logLines(const char* tag) const {
    QStringList lines;
    for (const QByteArray& line : appLog().split('\n')) {
      if (line.contains(tag)) lines << QString::fromUtf8(line);
    }
    return lines.mid(std::max<qsizetype>(0, lines.size() - 40)).join(u'\n');
  }
  bool hintShown() const {
    const QList<ShownText> texts = shownTexts();
    return find(texts, u"Message notification blocked"_s) || find(texts, u"消息通知阻塞"_s);
  }
  // Clicks the rail's entry with this text (the device page's "Device", ...).
  void clickRail(const QStringList& names, QPoint fallback) const {
    std::optional<ShownText> entry;
    for (const ShownText& shown : shownTexts()) {
      if (names.contains(shown.text)) entry = shown;
    }
    click(entry ? entry->area.center() : fallback);
  }
  // Visible X windows exactly `width` wide (the code's edit menu is a pop-up 120 wide of its own).
  QList<quint32> windowsOfWidth(int width) const {
    QList<quint32> found;
    const QString ids = xdotoolOutput({u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"."_s});
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
      const QString geometry = xdotoolOutput({u"getwindowgeometry"_s, id});
      const QRegularExpressionMatch size = QRegularExpression(u"Geometry: (\\d+)x(\\d+)"_s).match(geometry);
      if (size.hasMatch() && size.captured(1).toInt() == width) found << id.toUInt();
    }
    return found;
  }
  // Processes of the group that have not ended.
  static QStringList members(qint64 group) {
    QProcess pgrep;
    pgrep.start(u"pgrep"_s, {u"-g"_s, QString::number(group), u"-r"_s, u"R,S,D,T,t"_s, u"-a"_s});
    pgrep.waitForFinished(10000);
    return QString::fromUtf8(pgrep.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }
};

TEST_F(DemoSignInE2eTest, SignsInWithTheDemoAccountAndLeavesNothingBehind) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const ScriptRun started = script(u"demo-stack"_s, {u"start"_s});
  ASSERT_EQ(started.code, 0) << started.err.toStdString();
  takeStackEnvironment();
  const QJsonObject state = stackState();
  const qint64 group = state.value(u"processGroup"_s).toInteger();
  ASSERT_GT(group, 0);
  const QString password =
      QRegularExpression(u"password: (\\S+)"_s).match(script(u"demo-stack"_s, {u"account"_s}).out).captured(1);
  ASSERT_FALSE(password.isEmpty());
  // This device as the stand-in service knows it (behind the service's one-letter prefix).
  const QString fastcode = state.value(u"service"_s).toObject().value(u"fastcode"_s).toString().mid(1);
  ASSERT_EQ(fastcode.size(), 9);
  const QString groupedId = fastcode.left(3) + u' ' + fastcode.mid(3, 3) + u' ' + fastcode.mid(6);
  // The name the account shows: its nickname in the demo data.
  QString accountName;
  QFile seed(QString::fromUtf8(VN_SOURCE_DIR) + u"/platform/backend/seed/demo-seed.json"_s);
  ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
  for (const QJsonValue& account : QJsonDocument::fromJson(seed.readAll()).object().value(u"accounts"_s).toArray()) {
    if (account.toObject().value(u"name"_s).toString() == u"demo"_s)
      accountName = account.toObject().value(u"nick"_s).toString();
  }
  ASSERT_FALSE(accountName.isEmpty());

  withDisplay = display.environmentFor(environment);
  withDisplay.insert(u"VN_WINDOW_TEST_SEAM"_s, u"1"_s);
  app.setProcessEnvironment(withDisplay);
  app.start(QString::fromUtf8(VN_SOURCE_DIR) + u"/scripts/open-app"_s, {QString::fromUtf8(VN_APP_PATH)});
  ASSERT_TRUE(app.waitForStarted(5000));

  // A first start either opens the sign-in page by itself (the first run after installation,
  // when the service answers before the page picks its start) or stays on the home page, where,
  // signed out too, this device's ID shows once the service link is up and a user clicks the
  // rail's sign-in entry.
  bool onSignInPage = false;
  std::optional<ShownText> signInEntry;
  const auto describe = [&]() -> QString {
    QStringList shown;
    for (const ShownText& text : shownTexts()) shown << text.text;
    return u"shown: "_s + shown.join(u" | "_s) + u"\nthe app's console ends with:\n"_s + consoleTail();
  };
  const bool cameUp = vn::test::waitUntil(
      [&] {
        if (backendLogged("\"historyAccounts\"")) return onSignInPage = true;
        const QList<ShownText> texts = shownTexts();
        signInEntry = find(texts, u"Login/Register"_s);
        if (!signInEntry) signInEntry = find(texts, u"登录/注册"_s);
        const bool idShown =
            find(texts, groupedId) && !find(texts, u"正在连接服务"_s) && !find(texts, u"Connecting to service"_s);
        return signInEntry.has_value() && idShown && mainWindow().first != 0;
      },
      90000);
  if (!cameUp) {
    vn::test::saveScreen(mainWindow().second, u"DemoSignInE2eTest_noStart"_s);
    FAIL() << "neither the sign-in page nor the home page with this device's ID " << groupedId.toStdString()
           << " came up; " << describe().toStdString();
  }
  if (!onSignInPage) {
    const QString mainId = QString::number(mainWindowId());
    ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, mainId, QString::number(signInEntry->area.center().x()),
                       QString::number(signInEntry->area.center().y()), u"click"_s, u"1"_s}),
              0);
    // The sign-in page has loaded from the stand-in account site once the app handed it the saved
    // accounts.
    if (!vn::test::waitUntil([&] { return backendLogged("\"historyAccounts\""); }, 90000)) {
      vn::test::saveScreen(mainWindow().second, u"DemoSignInE2eTest_noSignInPage"_s);
      FAIL() << "the sign-in page did not load; " << describe().toStdString();
    }
  }
  auto [window, signInPicture] = mainWindow();
  ASSERT_NE(window, 0u);
  vn::test::saveScreen(signInPicture, u"DemoSignInE2eTest_signIn"_s);
  // The sign-in needs this device's client id, which the local service hands over once its link
  // is up; a sign-in before that is refused, so a user here waits for the service as well.
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("native-rpcclient clientstatus 1"); }, 60000))
      << "the service link did not come up; " << consoleTail().toStdString();
  // The form typed as a keyboard types it, and again while it is still up (the fixture says when).
  ASSERT_NO_FATAL_FAILURE(typeSignInForm(password));
  EXPECT_TRUE(backendLogged("\"accepted\":true,\"login\":\"demo\"")) << "the form's sign-in did not reach the back end";

  // Signed in: the account's name is shown.
  std::optional<ShownText> name;
  QList<ShownText> texts;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        name = find(texts, accountName);
        return name.has_value();
      },
      60000))
      << "the account's name is not shown after sign-in; " << describe().toStdString();
  // The page after sign-in shows this device's ID from the service, grouped, unless the page is
  // still the placeholder of a page not built yet (then nothing shows the ID).
  // The ID arrives once the service link is up, which a loaded machine may take a while for.
  texts = shownTexts();
  if (!find(texts, u"待上线"_s)) {
    EXPECT_TRUE(vn::test::waitUntil(
        [&] {
          texts = shownTexts();
          return find(texts, groupedId).has_value();
        },
        30000))
        << "this device's ID " << groupedId.toStdString() << " is not shown";
  }

  // The picture of that state: the account name's row is drawn where the window says it is.
  const QImage signedIn = mainWindow().second;
  ASSERT_FALSE(signedIn.isNull());
  vn::test::saveScreen(signedIn, u"DemoSignInE2eTest_signedIn"_s);
  ASSERT_TRUE(signedIn.rect().contains(name->area)) << "the name's row is cut";
  const QRgb fill = vn::test::dominantColor(signedIn, name->area);
  EXPECT_GT(vn::test::countPixels(
                signedIn, [fill](QRgb p) { return std::abs(qGray(p) - qGray(fill)) > 60; }, name->area),
            30)
      << "the account name's row is blank";
  EXPECT_GT(vn::test::countPixels(signedIn, [fill](QRgb p) { return std::abs(qGray(p) - qGray(fill)) > 60; }), 2000)
      << "the window is blank";

  // The device page from the rail: the group column with the account's entries and the host table.
  // The rail draws its entries itself; the second entry, under the home entry, is the device page.
  // By its whole text: the top bar's search box also names devices.
  std::optional<ShownText> deviceEntry;
  for (const ShownText& shown : shownTexts()) {
    if (shown.text == u"Device"_s || shown.text == u"设备"_s) deviceEntry = shown;
  }
  const QPoint devicePoint = deviceEntry ? deviceEntry->area.center() : QPoint(62, 136);
  const QString signedInId = QString::number(mainWindowId());
  ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, signedInId}), 0);
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, signedInId, QString::number(devicePoint.x()),
                     QString::number(devicePoint.y()), u"click"_s, u"1"_s}),
            0);
  std::optional<ShownText> allDevices;
  const bool devicePageShown = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        allDevices = find(texts, u"All Devices"_s);
        if (!allDevices) allDevices = find(texts, u"全部设备"_s);
        return allDevices.has_value() && (find(texts, u"Recent"_s) || find(texts, u"最近访问"_s));
      },
      60000);
  const QImage devicePage = mainWindow().second;
  vn::test::saveScreen(devicePage, u"DemoSignInE2eTest_devicePage"_s);
  ASSERT_TRUE(devicePageShown) << "the device page did not show its group column";
  ASSERT_TRUE(devicePage.rect().contains(allDevices->area)) << "the group column is cut";
  EXPECT_GT(vn::test::countPixels(devicePage, [fill](QRgb p) { return std::abs(qGray(p) - qGray(fill)) > 60; }), 4000)
      << "the device page is blank";

  // Stopped: the app ends as at the end of a session, the stack's group leaves nothing.
  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  const ScriptRun stopped = script(u"demo-stack"_s, {u"stop"_s});
  EXPECT_EQ(stopped.code, 0) << stopped.err.toStdString();
  QStringList left = members(group);
  vn::test::waitUntil([&] { return (left = members(group)).isEmpty(); }, 10000);
  EXPECT_EQ(left, QStringList{});

  // The back end keeps what it issued in the private data folder, for this user alone.
  EXPECT_EQ(QFile(filePath(u"data/vornic-demo/backend-accounts.json"_s)).permissions() & 0x0077, 0);

  // A second start of the same user: the saved account signs in by itself through the back end,
  // which kept its tokens, and the device page lists the account's hosts.
  const qsizetype logBefore = appLog().size();
  const ScriptRun restarted = script(u"demo-stack"_s, {u"start"_s});
  ASSERT_EQ(restarted.code, 0) << restarted.err.toStdString();
  takeStackEnvironment();
  const qint64 secondGroup = stackState().value(u"processGroup"_s).toInteger();
  withDisplay = display.environmentFor(environment);
  withDisplay.insert(u"VN_WINDOW_TEST_SEAM"_s, u"1"_s);
  app.setProcessEnvironment(withDisplay);
  app.start(QString::fromUtf8(VN_SOURCE_DIR) + u"/scripts/open-app"_s, {QString::fromUtf8(VN_APP_PATH)});
  ASSERT_TRUE(app.waitForStarted(5000));
  // The sign-in needs this PC's client id, which the service hands over once its link is up: the
  // time counts from the later of the window and the link.
  ASSERT_TRUE(vn::test::waitUntil([&] { return mainWindow().first != 0 && consoleHas("native-rpcclient clientstatus 1"); },
                                  90000))
      << "the second start did not come up; " << describe().toStdString();
  QElapsedTimer sinceUp;
  sinceUp.start();
  ASSERT_TRUE(vn::test::waitUntil([&] { return find(shownTexts(), accountName).has_value(); }, 60000))
      << "the second start did not sign in by itself; " << describe().toStdString();
  EXPECT_LE(sinceUp.elapsed(), 5000) << "the saved account took " << sinceUp.elapsed() << " ms to sign in";
  vn::test::saveScreen(mainWindow().second, u"DemoSignInE2eTest_secondStart"_s);
  {
    // The push address the first start stored names the first stack's push server, which is
    // gone: the fresh address is asked for at once, not after a back-off with the hint shown.
    const auto secondLog = [&] { return appLog().mid(logBefore); };
    ASSERT_TRUE(vn::test::waitUntil(
        [&] { return secondLog().contains("[connectWebSocket] webSocket connected successfully"); }, 30000))
        << "the second start's push channel did not come up; its push log:\n"
        << logLines("[vn_websocket_mgr]").toStdString();
    const QByteArray log = secondLog();
    const QByteArray beforeUp = log.left(log.indexOf("[connectWebSocket] webSocket connected successfully"));
    EXPECT_FALSE(beforeUp.contains("[_scheduleReconnect]"))
        << "the second start waited before its push channel came up; its push log:\n"
        << logLines("[vn_websocket_mgr]").toStdString();
  }

  clickRail({u"Device"_s, u"设备"_s}, QPoint(62, 136));
  const bool hostsListed = vn::test::waitUntil(
      [&] {
        const QList<ShownText> shown = shownTexts();
        return (find(shown, u"All Devices"_s) || find(shown, u"全部设备"_s)) && find(shown, u"300"_s);
      },
      60000);
  vn::test::saveScreen(mainWindow().second, u"DemoSignInE2eTest_secondStartDevices"_s);
  EXPECT_TRUE(hostsListed) << "the device page does not list the 300 hosts; " << describe().toStdString()
                           << "\nits device page log:\n" << logLines("[DeviceWidget]").toStdString();
  {
    const QByteArray log = appLog().mid(logBefore);
    EXPECT_EQ(log.count("[token_interceptor] [onError] will be retry"), 0);
    QHash<QByteArray, int> repeated;
    for (const QByteArray& line : log.split('\n')) {
      const qsizetype at = line.indexOf("[token_interceptor] [onError]:  url: ");
      if (at >= 0) ++repeated[line.mid(at)];
    }
    for (auto it = repeated.begin(); it != repeated.end(); ++it) {
      EXPECT_LE(it.value(), 1) << it.key().constData() << " was refreshed and repeated " << it.value() << " times";
    }
  }

  // The status hint follows the push channel: gone once the push server greeted the channel,
  // shown while the server refuses it, gone again as soon as it accepts.
  ASSERT_TRUE(vn::test::waitUntil([&] { return pushEvents("accepted") > 0; }, 30000));
  clickRail({u"Home"_s, u"首页"_s}, QPoint(62, 86));
  EXPECT_TRUE(vn::test::waitUntil([&] { return !hintShown(); }, 5000))
      << "the push channel is up and the hint still says it is not; " << describe().toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoSignInE2eTest_pushUp"_s);
  // Busy, back in two seconds: the app's next attempt comes after what the server asks for.
  control(u"push"_s, {{u"cmd"_s, u"refuse"_s}, {u"status"_s, 503}, {u"headers"_s, QJsonObject{{u"Retry-After"_s, u"2"_s}}}});
  control(u"push"_s, {{u"cmd"_s, u"drop"_s}});
  EXPECT_TRUE(vn::test::waitUntil([&] { return hintShown(); }, 30000))
      << "the push channel is down and no hint says so; " << describe().toStdString() << "\nits push log:\n"
      << logLines("[vn_websocket_mgr]").toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoSignInE2eTest_pushDown"_s);
  const int acceptedBefore = pushEvents("accepted");
  control(u"push"_s, {{u"cmd"_s, u"accept"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return pushEvents("accepted") > acceptedBefore; }, 60000))
      << "the app did not come back to the push server; its push log:\n"
      << logLines("[vn_websocket_mgr]").toStdString();
  QElapsedTimer sinceAccepted;
  sinceAccepted.start();
  EXPECT_TRUE(vn::test::waitUntil([&] { return !hintShown(); }, 5000));
  EXPECT_LE(sinceAccepted.elapsed(), 1500) << "the hint stayed " << sinceAccepted.elapsed() << " ms";
  vn::test::saveScreen(mainWindow().second, u"DemoSignInE2eTest_pushBack"_s);

  // A revoked grant: the next call is refused, so is its refresh, and the app signs out at once,
  // naming the refusal once.
  const qsizetype logBeforeRevoke = appLog().size();
  control(u"backend"_s, {{u"cmd"_s, u"account.revoke"_s}, {u"name"_s, u"demo"_s}});
  clickRail({u"Device"_s, u"设备"_s}, QPoint(62, 136));
  // The device page shows the list it has already loaded; the user asks for it anew with the
  // list's refresh button, which makes the next call (otherwise the next is the host status
  // refresh the push channel's return scheduled, a minute after the sign-in).
  std::optional<ShownText> refresh;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        for (const ShownText& shown : shownTexts()) {
          if (!shown.covered && (shown.text == u"Refresh"_s || shown.text == u"刷新"_s)) refresh = shown;
        }
        return refresh.has_value();
      },
      30000))
      << "the device page shows no refresh button; " << describe().toStdString();
  click(refresh->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("\"verdict\":\"unknown_refresh_token\""); }, 60000))
      << "no refresh reached the back end after the revocation; " << describe().toStdString();
  QElapsedTimer sinceRefusal;
  sinceRefusal.start();
  const bool signedOut = vn::test::waitUntil(
      [&] {
        const QList<ShownText> shown = shownTexts();
        return find(shown, u"Login/Register"_s) || find(shown, u"登录/注册"_s) ||
               backendLogged("\"historyAccounts\"");
      },
      10000);
  vn::test::saveScreen(mainWindow().second, u"DemoSignInE2eTest_revoked"_s);
  ASSERT_TRUE(signedOut) << "the app stayed signed in after the refusal; " << describe().toStdString();
  EXPECT_LE(sinceRefusal.elapsed(), 2000) << "the sign-out took " << sinceRefusal.elapsed() << " ms";
  EXPECT_EQ(appLog().mid(logBeforeRevoke).count("[token_interceptor] [onError] Token expired response"), 1);
  // The sign-out leads to the sign-in page, which asks the app for the saved accounts.
  EXPECT_TRUE(vn::test::waitUntil([&] { return backendLogged("\"historyAccounts\""); }, 30000))
      << "the sign-in page did not open after the sign-out; " << describe().toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoSignInE2eTest_signInAfterRevoke"_s);

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
  vn::test::waitUntil([&] { return members(secondGroup).isEmpty(); }, 10000);
  EXPECT_EQ(members(secondGroup), QStringList{});

  // The leak check (at the end of every test) scans what the stack and the app wrote; the app's
  // console is among it, kept in the stack's runtime folder.
  int scanned = 0;
  bool sawConsole = false;
  QDirIterator files(filePath(u"state"_s), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    if (QFileInfo(path).isSymLink()) continue;
    ++scanned;
    sawConsole = sawConsole || path.endsWith(u"app-console.log"_s);
  }
  // What the sign-in was handed is on the stack's list too.
  bool listsTheToken = false;
  for (const vn::test::IssuedSecret& secret : leak.secrets()) {
    listsTheToken = listsTheToken || secret.kind == u"issued-access_token"_s;
  }
  EXPECT_TRUE(listsTheToken);
  EXPECT_GE(scanned, 5);
  EXPECT_TRUE(sawConsole) << "the app's console was not kept in the runtime folder";
}

// The sign-in page loaded again while the user types, as the app loads it again when the network
// turns normal before the page reported itself loaded: the keys typed so far are gone with the old
// page, the new one shows an empty form and the user fills that in; signed in all the same, with
// the keyboard on the main window throughout.
TEST_F(DemoSignInE2eTest, AFormLoadedAgainUnderTheTypingIsFilledInAgain) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_TRUE(control(u"backend"_s, {{u"cmd"_s, u"authPage.reloadAtInput"_s}}).value(u"ok"_s).toBool());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  EXPECT_TRUE(backendLogged("\"report\":\"reloadedAtInput\""));
  EXPECT_GE(backendCount(kSignInPageReported), 2);
}

// The host count the group column shows beside its all-devices entry; none while it shows none.
std::optional<int> allDevicesCount(const QList<vn::test::DemoShownText>& texts) {
  std::optional<int> count;
  int nearest = 0;
  for (const vn::test::DemoShownText& name : texts) {
    if (name.text != u"All Devices"_s && name.text != u"全部设备"_s) continue;
    for (const vn::test::DemoShownText& shown : texts) {
      bool number = false;
      const int value = shown.text.toInt(&number);
      const int gap = shown.area.left() - name.area.right();
      if (!number || gap <= 0 || gap > 300 || std::abs(shown.area.center().y() - name.area.center().y()) > 6) continue;
      if (!count || gap < nearest) {
        count = value;
        nearest = gap;
      }
    }
  }
  return count;
}

// A user who quit on the device page starts the app again and again: each start signs the saved
// account in by itself, on the device page, and lists all 300 of the account's hosts without a
// refresh by hand. The page must not keep what a load had brought when the sign-in's own steps
// came in over it.
TEST_F(DemoSignInE2eTest, EachStartOnTheDevicePageListsTheWholeAccount) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  clickRail({u"Device"_s, u"设备"_s}, QPoint(62, 136));
  std::optional<int> count;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (count = allDevicesCount(shownTexts())) == 300; }, 60000))
      << "the device page lists " << count.value_or(-1) << " hosts after the sign-in; " << joined(shownTexts()).toStdString();

  constexpr int kStarts = 20;
  for (int start = 1; start <= kStarts; ++start) {
    SCOPED_TRACE(start);
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(20000));
    const qsizetype logBefore = appLog().size();
    openApp();
    // Listed once the sign-in's steps are behind it: the last of them logs that the sign-in is
    // through with the service link online, on the service check's one-second tick after the step
    // that would reset the account's data, so a count read after that line has seen any reset;
    // it is read twice, the second after the first has come back.
    const auto signInStepsDone = [&] {
      return appLog().mid(logBefore).contains(
          "[account_request] [subscribeLoginAccountEvent] login successful and RPC online");
    };
    bool listed = false;
    vn::test::waitUntil(
        [&] {
          if (!signInStepsDone()) {
            QThread::msleep(20);  // the log is read whole: not on every turn
            return false;
          }
          if ((count = allDevicesCount(shownTexts())) != 300) return false;
          return listed = (count = allDevicesCount(shownTexts())) == 300;
        },
        90000);
    const QString picture = vn::test::saveScreen(mainWindow().second, u"DemoSignInE2eTest_start%1"_s.arg(start));
    if (!listed) {
      QStringList lines;
      for (const QByteArray& line : appLog().mid(logBefore).split('\n')) {
        if (line.contains("[DeviceWidget]") || line.contains("[host_manager_model]")) lines << QString::fromUtf8(line);
      }
      FAIL() << "start " << start << " of " << kStarts << " lists " << count.value_or(-1) << " hosts on the device page ("
             << picture.toStdString() << "); shown: " << joined(shownTexts()).toStdString() << "\nits device page log:\n"
             << lines.join(u'\n').toStdString();
    }
  }
}

// Signed out on the home page, as a user who has not made an account meets it: choosing the
// long-term code brings up the sign-in guide over the page, painted, whose "Account Login" leads
// to the sign-in page; the code revealed by its eye keeps its edit menu open past the reveal's
// 5 s, in the page's dark colours, and hides once the menu has closed.
TEST_F(DemoSignInE2eTest, SignedOutTheLongTermCodeShowsTheSignInGuideAndTheCodesEditMenuStaysOpen) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  ASSERT_FALSE(startStack().isEmpty());
  openApp();
  // The home page with this device's ID, also when a first start opened the sign-in page itself.
  std::optional<ShownText> rule;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts();
        rule = find(texts, u"一次性验证码"_s);
        if (rule && find(texts, u"本机识别码"_s) && consoleHas("native-rpcclient clientstatus 1")) return true;
        if (backendLogged("\"historyAccounts\"")) clickRail({u"远程协助"_s}, QPoint(76, 92));
        return false;
      },
      90000))
      << joined(shownTexts()).toStdString() << "\n" << consoleTail().toStdString();
  const qsizetype signInPages = backendCount("\"historyAccounts\"");

  // The rule link takes clicks once this device's ID is known, whose arrival lays the panel out
  // again and moves the link: it is looked for before each click until its menu opens.
  std::optional<ShownText> longTerm;
  for (int attempt = 0; attempt < 8 && !longTerm; ++attempt) {
    if (const std::optional<ShownText> now = find(shownTexts(), u"一次性验证码"_s)) rule = now;
    click(rule->area.center());
    vn::test::waitUntil([&] { return (longTerm = find(shownTexts(), u"长期验证码"_s)).has_value(); }, 3000);
  }
  ASSERT_TRUE(longTerm.has_value()) << joined(shownTexts()).toStdString() << "\n" << consoleTail().toStdString();
  click(longTerm->area.center());
  std::optional<ShownText> login;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts();
        login = find(texts, u"账号登录"_s);
        return login && find(texts, u"免费注册"_s);
      },
      20000))
      << "no sign-in guide: " << joined(shownTexts()).toStdString();
  // Painted over the page: its main button in the kit's solid blue.
  QImage guide;
  const auto blue = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 110 && qGreen(p) > 80 && qGreen(p) < 160; };
  const bool painted = vn::test::waitUntil(
      [&] {
        guide = mainWindow().second;
        return !guide.isNull() && vn::test::countPixels(guide, blue, login->area) > login->area.width() * login->area.height() / 3;
      },
      10000);
  vn::test::saveScreen(guide, u"DemoSignInE2eTest_longTermGuide"_s);
  ASSERT_TRUE(painted) << "the sign-in guide is not painted where the window says it is";
  // The sign-in page comes up: loaded anew (its load asks the back end for the account history)
  // or, when the page the first start loaded is still whole, shown again as it is.
  const auto signInShown = [&] {
    QFile console(runtimeDir() + u"/app-console.log"_s);
    return console.open(QIODevice::ReadOnly)
               ? console.readAll().count("Updated WebView state: inapp_web_login, isVisible: true")
               : qsizetype(0);
  };
  const qsizetype shownBefore = signInShown();
  click(login->area.center());
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return backendCount("\"historyAccounts\"") > signInPages || signInShown() > shownBefore; }, 90000))
      << "the guide's Account Login did not open the sign-in page; " << consoleTail().toStdString();

  // Back on the home page, the one-time code revealed and its edit menu opened at once.
  std::optional<ShownText> eye;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        eye = find(shownTexts(), u"查看验证码"_s);
        if (!eye) clickRail({u"远程协助"_s}, QPoint(76, 92));
        return eye.has_value();
      },
      60000))
      << joined(shownTexts()).toStdString();
  click(eye->area.center());
  std::optional<ShownText> edit;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (edit = find(shownTexts(), u"修改验证码"_s)).has_value(); }, 10000))
      << "the code was not revealed: " << joined(shownTexts()).toStdString();
  click(edit->area.center());
  QList<quint32> menus;
  ASSERT_TRUE(vn::test::waitUntil([&] { return !(menus = windowsOfWidth(120)).isEmpty(); }, 4000))
      << "the edit menu did not open";
  // Well past the reveal's 5 s the menu is still under the pointer, and the code still shown.
  vn::test::waitUntil([] { return false; }, 7000);
  EXPECT_FALSE(windowsOfWidth(120).isEmpty()) << "the edit menu closed under the pointer";
  EXPECT_TRUE(find(shownTexts(), u"修改验证码"_s).has_value()) << "the code was hidden with its menu open";
  const QImage menu = display.grabWindow(menus.first());
  vn::test::saveScreen(mainWindow().second, u"DemoSignInE2eTest_editMenu"_s);
  ASSERT_FALSE(menu.isNull());
  vn::test::saveScreen(menu, u"DemoSignInE2eTest_editMenuAlone"_s);
  const qsizetype dark = vn::test::countPixels(menu, [](QRgb p) { return qGray(p) < 90; }, menu.rect());
  EXPECT_GT(dark, menu.width() * menu.height() / 2) << "the edit menu is not in the dark page's colours";

  // Closed by the user, the menu lets the reveal run out.
  xdotool({u"key"_s, u"Escape"_s});
  ASSERT_TRUE(vn::test::waitUntil([&] { return windowsOfWidth(120).isEmpty(); }, 5000));
  EXPECT_TRUE(vn::test::waitUntil([&] { return !find(shownTexts(), u"修改验证码"_s); }, 9000))
      << "the code stays revealed after its menu closed";
  EXPECT_TRUE(find(shownTexts(), u"查看验证码"_s).has_value()) << joined(shownTexts()).toStdString();
}

// Signed out on the home page: the toast a copy of this device's ID brings up lies over none of
// the page's texts (the ID's caption and the code's rule sit where the kit's default top toast
// would), and the partner's masked code shows every typed character as one whole bullet.
TEST_F(DemoSignInE2eTest, AHomePageToastCoversNoTextAndTheMaskedCodeShowsEveryBulletWhole) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  ASSERT_FALSE(startStack().isEmpty());
  openApp();
  const QRegularExpression idPattern(u"^\\d{3} \\d{3} \\d{3}$"_s);
  std::optional<ShownText> id;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        id.reset();
        const QList<ShownText> texts = shownTexts();
        for (const ShownText& shown : texts) {
          if (idPattern.match(shown.text).hasMatch()) id = shown;
        }
        if (id && find(texts, u"本机识别码"_s) && consoleHas("native-rpcclient clientstatus 1")) return true;
        if (backendLogged("\"historyAccounts\"")) clickRail({u"远程协助"_s}, QPoint(76, 92));
        return false;
      },
      90000))
      << joined(shownTexts()).toStdString() << "\n" << consoleTail().toStdString();

  // The ID's copy icon: the one right of the ID on its line.
  const QList<ShownText> page = shownTexts();
  std::optional<ShownText> copy;
  for (const ShownText& shown : page) {
    if (shown.text == u"复制"_s && shown.area.left() >= id->area.right() && std::abs(shown.area.center().y() - id->area.center().y()) < 16 &&
        (!copy || shown.area.left() < copy->area.left())) {
      copy = shown;
    }
  }
  ASSERT_TRUE(copy.has_value()) << "no copy icon beside the ID: " << joined(page).toStdString();
  click(copy->area.center());
  std::optional<ShownText> toast;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (toast = find(shownTexts(), u"已复制"_s)).has_value(); }, 5000))
      << "no toast after the copy: " << joined(shownTexts()).toStdString();
  const QImage withToast = mainWindow().second;
  const QString toastPicture = vn::test::saveScreen(withToast, u"DemoSignInE2eTest_homeToast"_s);
  // The card around the toast's text: 12 px of padding each side, 8 above and below.
  const QRect card = toast->area.adjusted(-12, -8, 12, 8);
  QStringList covered;
  for (const ShownText& shown : page) {
    if (shown.covered || shown.popup || !withToast.rect().contains(shown.area.center())) continue;
    if (shown.area.intersects(card)) covered << shown.text;
  }
  EXPECT_TRUE(covered.isEmpty()) << "the toast lies over " << covered.join(u" | "_s).toStdString() << " ("
                                 << toastPicture.toStdString() << ")";

  // The partner's code field, right of the separator after the ID field, typed into as a user types.
  std::optional<ShownText> separator;
  for (const ShownText& shown : page) {
    if (shown.text == u"-"_s && shown.area.left() > 200) separator = shown;
  }
  ASSERT_TRUE(separator.has_value()) << "no partner field: " << joined(page).toStdString();
  click(QPoint(separator->area.right() + 40, separator->area.center().y()));
  const QString typed = u"ab12cd34"_s;
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"40"_s, typed}), 0);
  // The bullets as the field draws them: runs of columns holding ink that stands out from the
  // field's ground; the caret is a run of one or two columns.
  const QRect field(separator->area.right() + 1, separator->area.top() + 6, 100, separator->area.height() - 12);
  QList<int> widths;
  QImage picture;
  vn::test::waitUntil(
      [&] {
        picture = mainWindow().second.convertToFormat(QImage::Format_RGB32);
        if (picture.isNull()) return false;
        const QRgb ground = vn::test::dominantColor(picture, field);
        widths.clear();
        int run = 0;
        for (int x = field.left(); x <= field.right() + 1; ++x) {
          bool ink = false;
          for (int y = field.top(); x <= field.right() && y <= field.bottom() && !ink; ++y) {
            ink = std::abs(qGray(picture.pixel(x, y)) - qGray(ground)) > 60;
          }
          if (ink) {
            ++run;
          } else if (run > 0) {
            if (run > 2) widths << run;
            run = 0;
          }
        }
        return widths.size() == typed.size();
      },
      5000);
  const QString codePicture = vn::test::saveScreen(picture.copy(field.adjusted(-20, -10, 20, 10)), u"DemoSignInE2eTest_maskedCode"_s);
  vn::test::saveScreen(picture, u"DemoSignInE2eTest_maskedCodePage"_s);
  ASSERT_EQ(widths.size(), typed.size()) << "the field does not show one bullet a character (" << codePicture.toStdString() << ")";
  const auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
  EXPECT_LE(*widest - *narrowest, 1) << "bullets of unequal widths, the first " << widths.first() << " px and the widest "
                                     << *widest << " px (" << codePicture.toStdString() << ")";
}

}  // namespace
