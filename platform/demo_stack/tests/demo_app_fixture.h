#pragma once

// The app on the demo stack as a newcomer meets it: the stack started through scripts/demo-stack,
// the app opened on it through scripts/open-app under a virtual display of the test's own, driven
// as a user drives it (xdotool) and looked at through the window hub's test seam (vn-win-ctl).
// Texts are looked up by what they say, not by the widgets that show them.

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <csignal>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <utility>

#include "demo_leak_check.h"
#include "hub_test_seam.h"
#include "temp_dir_test.h"
#include "text_contrast.h"
#include "virtual_display.h"
#include "wait_until.h"
#include "win_ctl_client.h"

namespace vn::test {

// The demo seed's host that answers live sessions (remote desktop, unlock, tool sessions).
inline constexpr auto kLiveHostName = u"400800-18";
inline constexpr auto kLiveHostId = u"100000017";

// The JSON objects of a log written one object a line; lines that are not an object are skipped.
inline QList<QJsonObject> jsonLines(const QString& path) {
  QList<QJsonObject> lines;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return lines;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (document.isObject()) lines << document.object();
  }
  return lines;
}

struct DemoScriptRun {
  int code = -1;
  QString out;
  QString err;
};

struct DemoShownText {
  QString text;
  QRect area;
  // In a pop-up menu the window opened, placed in the window's pixels.
  bool popup = false;
  // Clipped away by a parent or covered by a sibling.
  bool covered = false;
  // A disabled control's text.
  bool disabled = false;
  // Where in `area` the text itself is drawn (a label's words, by its alignment); all of `area`
  // when the window does not say.
  QRect drawn = QRect();
};

class DemoAppTest : public TempDirTest {
 protected:
  using ScriptRun = DemoScriptRun;
  using ShownText = DemoShownText;

  void SetUp() override {
    using namespace Qt::Literals::StringLiterals;
    TempDirTest::SetUp();
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VN_DEMO_STACK_DIR"_s, filePath(u"state"_s));
    environment.insert(u"XDG_DATA_HOME"_s, filePath(u"data"_s));
    environment.insert(u"VN_DEMO_STACK_BIN"_s, QString::fromUtf8(VN_PROGRAM_DIR));
    // A fresh installation of the app: nothing of this machine's user.
    environment.insert(u"XDG_CONFIG_HOME"_s, filePath(u"config"_s));
    environment.insert(u"HOME"_s, filePath(u"home"_s));
  }
  void TearDown() override {
    using namespace Qt::Literals::StringLiterals;
    if (app.state() != QProcess::NotRunning) {
      app.terminate();
      if (!app.waitForFinished(15000)) app.kill();
    }
    script(u"demo-stack"_s, {u"stop"_s});
    leak.check({dirPath()}, {filePath(u"data/vornic-demo"_s)});
  }

  // The leak check reads the stack's secrets as soon as it runs and again just before it stops.
  ScriptRun script(const QString& name, const QStringList& arguments) const {
    using namespace Qt::Literals::StringLiterals;
    const bool stackCommand = name == u"demo-stack"_s;
    if (stackCommand && arguments.value(0) == u"stop"_s) leak.read(environment);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VN_SOURCE_DIR) + u"/scripts/"_s + name, arguments);
    process.waitForFinished(60000);
    const ScriptRun run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                        QString::fromUtf8(process.readAllStandardOutput()),
                        QString::fromUtf8(process.readAllStandardError())};
    if (stackCommand && arguments.value(0) == u"start"_s && run.code == 0) leak.read(environment);
    return run;
  }
  // Starts the stack and takes the lines of `scripts/demo-stack env` into the environment; the
  // demo account's password.
  QString startStack() {
    using namespace Qt::Literals::StringLiterals;
    const ScriptRun started = script(u"demo-stack"_s, {u"start"_s});
    EXPECT_EQ(started.code, 0) << started.err.toStdString();
    if (started.code != 0) return {};
    takeStackEnvironment();
    return QRegularExpression(u"password: (\\S+)"_s).match(script(u"demo-stack"_s, {u"account"_s}).out).captured(1);
  }
  // The lines of `scripts/demo-stack env`, taken into the environment.
  void takeStackEnvironment() {
    using namespace Qt::Literals::StringLiterals;
    const ScriptRun env = script(u"demo-stack"_s, {u"env"_s});
    EXPECT_EQ(env.code, 0) << env.err.toStdString();
    const QRegularExpression line(u"^export (\\w+)='([^']*)'$"_s, QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(env.out); it.hasNext();) {
      const auto match = it.next();
      environment.insert(match.captured(1), match.captured(2));
    }
    EXPECT_TRUE(environment.contains(u"VN_RUNTIME_DIR"_s));
  }
  // Opens the app through scripts/open-app on the test's display, with the window hub's test seam.
  void openApp() {
    using namespace Qt::Literals::StringLiterals;
    withDisplay = display.environmentFor(environment);
    withDisplay.insert(u"VN_WINDOW_TEST_SEAM"_s, u"1"_s);
    app.setProcessEnvironment(withDisplay);
    // open-app stops the app as a session's end does when it is told to: a test that is killed
    // tells it through the kernel.
    app.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    app.start(QString::fromUtf8(VN_SOURCE_DIR) + u"/scripts/open-app"_s, {QString::fromUtf8(VN_APP_PATH)});
    ASSERT_TRUE(app.waitForStarted(5000));
  }
  // From a first start to signed in with the demo account (or `account`) through the sign-in page,
  // as a user types it; then this PC bound to the account.
  void signIn(const QString& password, const QString& account = QStringLiteral("demo")) {
    using namespace Qt::Literals::StringLiterals;
    // A first start opens the sign-in page by itself or stays on the home page, whose rail entry
    // opens it; a second request while the page shows would load it again under the typing.
    const qsizetype greetedBefore = pushGreetings();
    bool onSignInPage = false;
    std::optional<ShownText> signInEntry;
    ASSERT_TRUE(waitUntil(
        [&] {
          if (backendLogged("\"historyAccounts\"")) return onSignInPage = true;
          const QList<ShownText> texts = shownTexts();
          signInEntry = find(texts, u"Login/Register"_s);
          if (!signInEntry) signInEntry = find(texts, u"登录/注册"_s);
          const bool home = find(texts, u"远程协助本机"_s) || find(texts, u"Remote Device"_s);
          return signInEntry.has_value() && home && mainWindow().first != 0;
        },
        90000))
        << consoleTail().toStdString();
    if (!onSignInPage) {
      click(signInEntry->area.center());
      ASSERT_TRUE(waitUntil([&] { return backendLogged("\"historyAccounts\""); }, 90000))
          << consoleTail().toStdString();
    }
    // The sign-in needs this device's client id, which the local service hands over once its link
    // is up; a sign-in before that is refused, so a user here waits for the service as well.
    ASSERT_TRUE(waitUntil([&] { return consoleHas("native-rpcclient clientstatus 1"); }, 60000))
        << "the service link did not come up; " << consoleTail().toStdString();
    ASSERT_NO_FATAL_FAILURE(typeSignInForm(password, account));
    // A sign-in ends with binding this PC to the account; a user goes on once it has settled. With
    // several apps starting on the machine at once the binding's requests queue behind their web
    // views, so it gets the minute the other steps of the road get.
    ASSERT_TRUE(waitUntil([&] { return consoleHas("[client_bind] [clientBind] bound"); }, 60000))
        << "this PC was not bound to the account; " << consoleTail().toStdString();
    // The owner's phone and the stack reach the app through its push channel, which the app
    // opens only once its terminal is bound, after the sign-in; a push sent before that finds no
    // app and is lost. The stack's push server greets every channel it takes with a session, and
    // the app that logs the greeting hears what is pushed next.
    ASSERT_TRUE(waitUntil([&] { return pushGreetings() > greetedBefore; }, 60000))
        << "the app's push channel did not come up; " << consoleTail().toStdString();
  }
  // The sign-in page's form typed until the app has the sign-in from it, on a page already loaded
  // with the service link up.
  void typeSignInForm(const QString& password, const QString& account = QStringLiteral("demo")) {
    using namespace Qt::Literals::StringLiterals;
    // A press on the page's empty part below the form, then the fields in their order, typed as a
    // keyboard types (to the focused window: events sent to a window are ignored as synthetic).
    // The app loads the page again when the network turns normal before the page has reported
    // itself loaded, which the service link coming up does at about this moment. The old page may
    // still take keys, and even send the sign-in, until the new one replaces it; the new one shows
    // an empty form and reports the saved accounts once more as it finishes, and a user fills that
    // form in again. Under a heavily loaded machine a key can still be lost on its way to the
    // page, and the back end then refuses the name or password as typed; a user reads "Wrong
    // account or password" and types the form once more, over what is in the fields. A press that
    // missed the page leaves the focus in its first field and the keys land one field late: the
    // form stays up with nothing sent, and a user types it again too. The sign-in counts once the
    // app has it from the page; three tries that all fail fail it.
    const QString mainId = QString::number(mainWindowId());
    const auto appSignedIn = [&] { return consoleHas("\"event\":\"loginSuccess\""); };
    const QByteArray acceptance = "\"accepted\":true,\"login\":\"" + account.toUtf8() + '"';
    for (int attempt = 1;; ++attempt) {
      const qsizetype pagesBefore = backendCount(kSignInPageReported);
      const qsizetype refusalsBefore = backendCount(kSignInRefused);
      const qsizetype acceptancesBefore = backendCount(acceptance);
      click(QPoint(590, 610));
      ASSERT_EQ(xdotool({u"key"_s, u"Tab"_s}), 0);
      ASSERT_EQ(xdotool({u"key"_s, u"ctrl+a"_s}), 0);
      ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, account}), 0);
      ASSERT_EQ(xdotool({u"key"_s, u"Tab"_s}), 0);
      ASSERT_EQ(xdotool({u"key"_s, u"ctrl+a"_s}), 0);
      ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, password}), 0);
      // No other window of the app may take the keyboard from the window the user types into.
      const QString focused = xdotoolOutput({u"getwindowfocus"_s}).trimmed();
      EXPECT_EQ(focused, mainId) << "the input focus left the main window while the form was typed";
      ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
      bool loadedAgain = false;
      bool refused = false;
      waitUntil(
          [&] {
            if (appSignedIn()) return true;
            loadedAgain = backendCount(kSignInPageReported) > pagesBefore;
            refused = backendCount(kSignInRefused) > refusalsBefore;
            return loadedAgain || refused;
          },
          30000);
      if (appSignedIn()) break;
      // The back end took this form's sign-in and its page is still up, on its way to the app:
      // nothing to type again. A page loaded again after the back end took it has lost it, and
      // shows an empty form.
      const bool accepted = backendCount(acceptance) > acceptancesBefore;
      if (accepted && !loadedAgain) {
        waitUntil(
            [&] {
              if (appSignedIn()) return true;
              loadedAgain = backendCount(kSignInPageReported) > pagesBefore;
              return loadedAgain;
            },
            30000);
        if (appSignedIn()) break;
      }
      ASSERT_TRUE((loadedAgain || refused || !accepted) && attempt < 3)
          << "the form's sign-in did not reach the app (the window as it was: "
          << saveScreen(mainWindow().second, QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + u"_signInNotSent"_s).toStdString()
          << "; the input focus was on window " << focused.toStdString() << " of main window "
          << mainId.toStdString() << "; the back end "
          << (accepted ? "accepted" : "had no") << " sign-in); " << consoleTail().toStdString();
      std::cerr << (refused        ? "the back end refused the form as typed"
                    : loadedAgain ? "the sign-in page was loaded again under the typing"
                                  : "the form is still up with nothing sent")
                << " (attempt " << attempt << "); typing its form again\n";
      // The page can report itself loaded and yet not be the one on screen (a loaded machine lets
      // the home page come back over it): the keys then went to the home page, and a user who sees
      // it opens the sign-in page from its rail entry before typing again.
      if (!loadedAgain && !refused && !accepted) {
        const auto homeOnTop = [this] {
          for (const ShownText& shown : shownTexts()) {
            if (!shown.covered && (shown.text.contains(u"远程协助本机"_s) || shown.text.contains(u"Remote Device"_s))) {
              return true;
            }
          }
          return false;
        };
        const QList<ShownText> texts = shownTexts();
        std::optional<ShownText> entry = find(texts, u"Login/Register"_s);
        if (!entry) entry = find(texts, u"登录/注册"_s);
        if (entry && homeOnTop()) {
          std::cerr << "the home page was on screen instead of the sign-in page; opening it again\n";
          click(entry->area.center());
          // A page that was loaded already shows without reporting again; one loaded anew reports.
          ASSERT_TRUE(waitUntil([&] { return backendCount(kSignInPageReported) > pagesBefore || !homeOnTop(); }, 90000))
              << "the sign-in entry did not bring the sign-in page over the home page (the window as it was: "
              << saveScreen(mainWindow().second, QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + u"_signInEntryIgnored"_s).toStdString()
              << "); " << consoleTail().toStdString();
        }
      }
    }
  }

  // The window the main window's registry holds for the session under `keyCode` (0: none yet).
  qint64 sessionWindow(const QString& keyCode) const {
    using namespace Qt::Literals::StringLiterals;
    const QJsonObject map =
        QJsonDocument::fromJson(ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out.toUtf8()).object();
    return map.value(keyCode).toObject().value(u"windowId"_s).toVariant().toLongLong();
  }
  // A session of a live host as a user opens one, signed in: the device page from the rail, a
  // double click on the host's row, the host's access password typed into the session window; done
  // once the window shows the remote screen.
  struct LiveHost {
    qint64 session = 0;
    quint32 xid = 0;
  };
  void openLiveHost(const QString& hostName, const QString& hostId, LiveHost& live) {
    using namespace Qt::Literals::StringLiterals;
    const QString suite = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_suite()->name());
    // The device page from the rail: its host table lists all the account's hosts, by name, the
    // live host among the first page's rows.
    std::optional<ShownText> deviceEntry;
    for (const ShownText& shown : shownTexts()) {
      if (shown.text == u"Device"_s || shown.text == u"设备"_s) deviceEntry = shown;
    }
    click(deviceEntry ? deviceEntry->area.center() : QPoint(62, 136));

    // The live host's row in the host table. Once the host has been tapped (the first click of a
    // double click), its side panel right of the table stays open and titles itself with the
    // host's name too; a click on that title opens nothing, so the row is the leftmost of them.
    std::optional<ShownText> row;
    QImage page;
    ASSERT_TRUE(waitUntil(
        [&] {
          row.reset();
          page = mainWindow().second;
          for (const ShownText& shown : shownTexts()) {
            if (shown.text != hostName || !page.rect().contains(shown.area)) continue;
            if (!row || shown.area.left() < row->area.left()) row = shown;
          }
          return row.has_value();
        },
        60000))
        << "no row of " << hostName.toStdString() << ": " << joined(shownTexts()).toStdString();
    expectReadableOnceSettled(suite + u"_devicePage"_s);

    // Its desktop opens on a double click of the row.
    const QString mainId = QString::number(mainWindowId());
    ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, mainId, QString::number(row->area.center().x()),
                       QString::number(row->area.center().y())}),
              0);
    const QString keyCode = u"remoteScreen?remoteId="_s + hostId + u"&pluginType=0"_s;
    qint64 session = 0;
    // A machine under load may take the two clicks for two single ones (the first opens the host's
    // detail panel); the user then double-clicks again.
    for (int attempt = 0; attempt < 3 && session == 0; ++attempt) {
      ASSERT_EQ(xdotool({u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"120"_s, u"1"_s}), 0);
      waitUntil([&] { return (session = sessionWindow(keyCode)) != 0; }, 15000);
    }
    ASSERT_NE(session, 0) << "no session window started; " << consoleTail().toStdString();
    connectLiveHost(hostName, hostId, session, live);
  }
  // Types the host's access password into the password form of session window `session` (X
  // window `sessionXid`), whose "remember" check box reads `rememberText`, as a user does: a click
  // into the field above it, the password, Return. Done once `done` holds or the form is gone.
  void typeAccessPassword(qint64 session, quint32 sessionXid, const QString& rememberText,
                          const std::function<bool()>& done) {
    using namespace Qt::Literals::StringLiterals;
    const QString sessionId = QString::number(sessionXid);
    // The form may have been read before its window was mapped, and a window being shown can still
    // move its fields as it takes its size, so the field is placed from a read that holds still. A
    // click that still missed leaves the form as it was: the user clicks and types again (the
    // demo's hosts take any password, so text typed twice still opens them).
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::optional<ShownText> settled;
      waitUntil(
          [&] {
            const std::optional<ShownText> now = find(shownTexts(session), rememberText);
            const bool still = now && settled && now->area == settled->area;
            settled = now;
            return still;
          },
          10000);
      if (!settled) return;  // the form is gone: the host is connecting
      ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, sessionId}), 0);
      ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, sessionId, QString::number(settled->area.left() + 150),
                         QString::number(settled->area.top() - 38), u"click"_s, u"1"_s}),
                0);
      ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"demo-access"_s}), 0);
      ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
      if (waitUntil([&] { return done() || !find(shownTexts(session), rememberText); }, 25000)) return;
      std::cerr << "the password form still shows after typing (attempt " << attempt << "); typing it again\n";
    }
  }
  // The session window `session` of the live host connects as a user connects it: done once it
  // shows the remote screen. The window is titled `windowTitle`, the host's name when empty.
  void connectLiveHost(const QString& hostName, const QString& hostId, qint64 session, LiveHost& live,
                       const QString& windowTitle = QString()) {
    using namespace Qt::Literals::StringLiterals;
    const QString suite = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_suite()->name());
    // A host of the account whose password this installation has not kept asks for it first: the
    // password field above the "remember" check box, typed as a user types (the demo's hosts take
    // any access password). A host whose password was kept connects at once.
    const QString screenName = u"Remote screen "_s + hostId;
    std::optional<ShownText> remember;
    bool connectedAtOnce = false;
    ASSERT_TRUE(waitUntil(
        [&] {
          const QList<ShownText> texts = shownTexts(session);
          remember = find(texts, u"记住密码"_s);
          if (!remember) remember = find(texts, u"Remember"_s);
          connectedAtOnce = !remember && find(texts, screenName).has_value();
          return remember.has_value() || connectedAtOnce;
        },
        60000))
        << "the session window shows no password form: " << joined(shownTexts(session)).toStdString();
    const QString title = windowTitle.isEmpty() ? hostName : windowTitle;
    // The window's texts are there before it is mapped: under load its titled X window (only
    // visible ones are found) comes up to seconds later.
    quint32 sessionXid = 0;
    waitUntil([&] { return (sessionXid = display.findWindows(title).value(0)) != 0; }, 30000);
    ASSERT_NE(sessionXid, 0u) << "no window titled " << title.toStdString();
    std::optional<ShownText> screen;
    const auto showsScreen = [&] {
      screen = find(shownTexts(session), screenName);
      return screen.has_value();
    };
    if (remember) {
      saveScreen(display.grabWindow(sessionXid), suite + u"_password"_s);
      ASSERT_NO_FATAL_FAILURE(typeAccessPassword(session, sessionXid, remember->text, showsScreen));
    }

    const bool connected = waitUntil(showsScreen, 60000);
    ASSERT_TRUE(connected) << "the session window shows no remote screen: " << joined(shownTexts(session)).toStdString()
                           << "\n" << consoleTail().toStdString();
    live.session = session;
    live.xid = sessionXid;
  }

  QJsonObject stackState() const {
    using namespace Qt::Literals::StringLiterals;
    return QJsonDocument::fromJson(readFile(u"state/stack.json"_s)).object();
  }
  QString runtimeDir() const {
    using namespace Qt::Literals::StringLiterals;
    return environment.value(u"VN_RUNTIME_DIR"_s);
  }
  // The back end's call-log entry of a sign-in page reporting its saved accounts, as each loaded
  // page does once the app handed them over.
  static constexpr const char* kSignInPageReported = "\"report\":\"historyAccounts\",\"route\":\"auth_page\"";
  static constexpr const char* kSignInRefused = "\"accepted\":false,\"login\":";
  // How many lines of the back end's call log hold `needle`.
  qsizetype backendCount(const QByteArray& needle) const {
    using namespace Qt::Literals::StringLiterals;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return 0;
    qsizetype count = 0;
    for (const QByteArray& line : calls.readAll().split('\n')) count += line.contains(needle) ? 1 : 0;
    return count;
  }
  // Whether the back end's call log has a line holding `needle`.
  bool backendLogged(const QByteArray& needle) const {
    using namespace Qt::Literals::StringLiterals;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    return calls.open(QIODevice::ReadOnly) && calls.readAll().contains(needle);
  }

  // What vn-win-ctl answers to `arguments`, asked from this process: the tests ask the window hub
  // many times a second while they wait, and a start of the tool for each question took as much
  // of the processor as the app they wait on. The app's main thread answers, so after an answer
  // the test waits as long again before it asks anew: a test waiting on a screen then holds the
  // app's main thread for a sixth of the time (a third with the tool).
  ScriptRun ctl(const QStringList& arguments) const {
    using namespace Qt::Literals::StringLiterals;
    const QString runtime = withDisplay.value(u"VN_RUNTIME_DIR"_s);
    if (runtime.isEmpty()) {
      QProcess process;
      process.setProcessEnvironment(withDisplay);
      process.start(QString::fromUtf8(VN_WIN_CTL_PATH), arguments);
      process.waitForFinished(20000);
      return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
              QString::fromUtf8(process.readAllStandardError())};
    }
    QElapsedTimer asking;
    asking.start();
    const toolkit::WinCtlRun run = toolkit::runWinCtl(arguments, runtime + u'/' + toolkit::HubTestSeam::controlSocketName(), 20000);
    QThread::msleep(static_cast<unsigned long>(std::min<qint64>(asking.elapsed(), 100)));
    return {run.code, run.out, run.err};
  }
  // What window `window` of the hub (0: the main window) shows, with places in its own pixels.
  QList<ShownText> shownTexts(qint64 window = 0) const {
    using namespace Qt::Literals::StringLiterals;
    QList<ShownText> texts;
    const ScriptRun answer = ctl({u"invoke"_s, QString::number(window), u"testSeamTexts"_s, u"{}"_s});
    for (const QJsonValue& item : QJsonDocument::fromJson(answer.out.toUtf8()).array()) {
      const QJsonObject entry = item.toObject();
      const auto rect = [](const QJsonObject& place) {
        return QRect(place.value(u"x"_s).toInt(), place.value(u"y"_s).toInt(), place.value(u"w"_s).toInt(),
                     place.value(u"h"_s).toInt());
      };
      const QRect area = rect(entry);
      const QJsonValue drawn = entry.value(u"drawn"_s);
      texts << ShownText{entry.value(u"text"_s).toString(), area,
                         entry.value(u"popup"_s).toBool(), entry.value(u"covered"_s).toBool(),
                         entry.value(u"disabled"_s).toBool(), drawn.isObject() ? rect(drawn.toObject()) : area};
    }
    return texts;
  }
  // Keeps what the main window shows now (its pop-up menus included) as screen `name` and fails,
  // naming each, for every text drawn there with too little contrast to be read. A text another
  // window covers is not judged.
  void expectReadable(const QString& name) const {
    using namespace Qt::Literals::StringLiterals;
    const QList<ShownText> texts = shownTexts();
    const auto [window, picture] = mainWindow();
    saveScreen(picture, name);
    if (picture.isNull()) {
      ADD_FAILURE() << "no picture of the main window for " << name.toStdString();
      return;
    }
    // A pop-up is a window of its own over this one: its texts are read from the screen's picture.
    const WindowPlace place = windowPlace(display.display(), window);
    QList<ShownTextArea> inWindow;
    QList<ShownTextArea> inPopups;
    for (const ShownText& shown : texts) {
      if (shown.covered) continue;
      // What is read is where the words are drawn, not all of a wide label.
      if (shown.popup) {
        inPopups << ShownTextArea{u"pop-up text"_s, shown.text, shown.drawn.translated(place.origin), shown.disabled};
      } else {
        inWindow << ShownTextArea{u"text"_s, shown.text, shown.drawn, shown.disabled};
      }
    }
    // Texts of the window another window covers are hidden.
    QStringList faults = lowContrastTexts(picture, inWindow, coveredAreas(display.display(), window));
    if (!inPopups.isEmpty()) {
      const QImage screen = place.root != 0 ? display.grabWindow(place.root) : QImage();
      saveScreen(screen, name + u"_screen"_s);
      faults << lowContrastTexts(screen, inPopups);
    }
    for (const QString& fault : faults) {
      ADD_FAILURE() << "screen " << name.toStdString() << ": text without contrast: " << fault.toStdString();
    }
  }
  // expectReadable once the main window has stopped changing (a page fading in, a list filling, a
  // tip sliding in), or after `settleMs` if it never does.
  void expectReadableOnceSettled(const QString& name, int settleMs = 10000) const {
    QImage last = mainWindow().second;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < settleMs) {
      QThread::msleep(300);
      QImage now = mainWindow().second;
      if (!now.isNull() && now == last) break;
      last = std::move(now);
    }
    expectReadable(name);
  }
  static std::optional<ShownText> find(const QList<ShownText>& texts, const QString& wanted) {
    for (const ShownText& shown : texts) {
      if (shown.text.contains(wanted)) return shown;
    }
    return std::nullopt;
  }
  static QString joined(const QList<ShownText>& texts) {
    using namespace Qt::Literals::StringLiterals;
    QStringList shown;
    for (const ShownText& text : texts) shown << text.text;
    return shown.join(u" | "_s);
  }
  int xdotool(const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(withDisplay);
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(20000);
    return process.exitCode();
  }
  QString xdotoolOutput(const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(withDisplay);
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
  }
  // A click of the user's on the main window at `point` of its own pixels.
  void click(QPoint point) const {
    using namespace Qt::Literals::StringLiterals;
    const QString id = QString::number(mainWindowId());
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             u"1"_s});
  }
  // The main window's id. A grab of it fails for a moment while it is repainted or remapped under
  // load, so a few seconds pass before it counts as gone.
  quint32 mainWindowId() const {
    quint32 id = 0;
    waitUntil([&] { return (id = mainWindow().first) != 0; }, 5000);
    return id;
  }
  // The main window: the large one of the app's windows carrying its title in either language.
  std::pair<quint32, QImage> mainWindow() const {
    using namespace Qt::Literals::StringLiterals;
    QList<quint32> windows = display.findWindows(u"Tarvel Remote Control"_s);
    windows << display.findWindows(u"迩晴远程控制"_s);
    for (const quint32 window : windows) {
      const QImage picture = display.grabWindow(window);
      if (picture.width() >= 600) return {window, picture};
    }
    return {0, QImage()};
  }
  // How often the app's console says its push channel was greeted with a session.
  qsizetype pushGreetings() const {
    using namespace Qt::Literals::StringLiterals;
    QFile console(runtimeDir() + u"/app-console.log"_s);
    return console.open(QIODevice::ReadOnly) ? console.readAll().count("[vn_websocket_mgr] [brokerSession]") : 0;
  }
  // Whether the app's console holds the text.
  bool consoleHas(const char* text) const {
    using namespace Qt::Literals::StringLiterals;
    QFile console(runtimeDir() + u"/app-console.log"_s);
    return console.open(QIODevice::ReadOnly) && console.readAll().contains(text);
  }
  QString consoleTail(qsizetype count = 30) const {
    using namespace Qt::Literals::StringLiterals;
    QFile console(runtimeDir() + u"/app-console.log"_s);
    if (!console.open(QIODevice::ReadOnly)) return u"(no console)"_s;
    const QList<QByteArray> lines = console.readAll().split('\n');
    return QString::fromUtf8(lines.mid(std::max<qsizetype>(0, lines.size() - count)).join('\n'));
  }

  VirtualDisplay display;
  QProcessEnvironment environment;
  QProcessEnvironment withDisplay;
  QProcess app;
  mutable DemoLeakCheck leak;
};

}  // namespace vn::test
