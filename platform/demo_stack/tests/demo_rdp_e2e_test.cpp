// An RDP session on the demo stack, as a user opens one: signed in, the device page, a Windows
// host's row and its "RDP" tile. The session window steps aside for this machine's RDP client,
// which asks for the remote computer's account; the stand-in core's tunnel leads it to the stack's
// RDP server, which shares the stack's remote display. The client's window shows that display and
// what is typed into it reaches the display's shell; a refused login brings the session window
// back with the client's error.

#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include "demo_session_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A Windows host of the demo account that is online.
constexpr auto kRdpHostName = u"400800";
constexpr auto kRdpHostId = u"100000003";
// In the demo app's language.
constexpr auto kLoginTitle = u"远程桌面登录";
// The session window's title.
constexpr auto kSessionTitle = u"RDP 400800";
// The remote display's root colour (the stack colours it).
constexpr QRgb kRemoteRoot = 0xff1e6e5a;

class DemoRdpE2eTest : public vn::test::DemoSessionTest {
 protected:
  QString rdpPassword() const {
    return QRegularExpression(u"RDP account: demo\\s+password: (\\S+)"_s)
        .match(script(u"demo-stack"_s, {u"account"_s}).out)
        .captured(1);
  }

  // From the signed-in main window to the RDP client's sign-in window: sets `session` and
  // `loginXid`.
  void openRdpLogin() {
    const QString suite = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_suite()->name());
    std::optional<ShownText> deviceEntry = onMainWindow({u"Device"_s, u"设备"_s});
    ASSERT_TRUE(deviceEntry.has_value()) << joined(shownTexts()).toStdString();
    click(deviceEntry->area.center());
    std::optional<ShownText> row = onMainWindow({QString::fromUtf16(kRdpHostName)}, 60000);
    ASSERT_TRUE(row.has_value()) << joined(shownTexts()).toStdString();
    click(row->area.center());
    std::optional<ShownText> tile = onMainWindow({u"RDP"_s});
    ASSERT_TRUE(tile.has_value()) << joined(shownTexts()).toStdString();
    vn::test::saveScreen(mainWindow().second, suite + u"_rdpTile"_s);
    click(tile->area.center());
    const QString keyCode = u"remoteScreen?remoteId="_s + QString::fromUtf16(kRdpHostId) + u"&pluginType=6"_s;
    ASSERT_TRUE(vn::test::waitUntil([&] { return (session = sessionWindow(keyCode)) != 0; }, 30000))
        << "no RDP session window; " << consoleTail().toStdString();

    // The host's access password first, unless it connects at once; then the client's sign-in.
    const QString title = QString::fromUtf16(kLoginTitle);
    std::optional<ShownText> remember;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          if ((loginXid = display.findWindows(title).value(0)) != 0) return true;
          const QList<ShownText> texts = shownTexts(session);
          remember = find(texts, u"记住密码"_s);
          if (!remember) remember = find(texts, u"Remember"_s);
          return remember.has_value();
        },
        60000))
        << "neither a password form nor the RDP sign-in: " << joined(shownTexts(session)).toStdString()
        << consoleTail().toStdString();
    if (loginXid == 0) {
      quint32 sessionXid = 0;
      ASSERT_TRUE(vn::test::waitUntil(
          [&] { return (sessionXid = display.findWindows(QString::fromUtf16(kSessionTitle)).value(0)) != 0; }, 30000));
      ASSERT_NO_FATAL_FAILURE(typeAccessPassword(session, sessionXid, remember->text,
                                                 [&] { return !display.findWindows(title).isEmpty(); }));
      ASSERT_TRUE(vn::test::waitUntil([&] { return (loginXid = display.findWindows(title).value(0)) != 0; }, 60000))
          << "no RDP sign-in window; " << consoleTail().toStdString();
    }
    // Typed into once it has painted itself: a window just mapped may not take keys yet.
    QImage shown;
    vn::test::waitUntil(
        [&] {
          shown = display.grabWindow(loginXid);
          return !shown.isNull() && !find(shownTexts(session), u"Remember"_s) &&
                 vn::test::countPixels(shown, [](QRgb p) { return qGray(p) > 200; }) > 0;
        },
        10000);
    vn::test::saveScreen(shown, suite + u"_signIn"_s);
  }
  // The account typed into the sign-in window as a user types it: the name, Tab, the password,
  // Return. The "--" keeps a password starting with "-" from being read as xdotool's option.
  void typeLogin(const QString& user, const QString& password) {
    const QString id = QString::number(loginXid);
    ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, id}), 0);
    ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, id, u"200"_s, u"10"_s, u"click"_s, u"1"_s}), 0);
    ASSERT_EQ(xdotool({u"key"_s, u"Home"_s}), 0);
    ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"--"_s, user}), 0);
    ASSERT_EQ(xdotool({u"key"_s, u"Tab"_s}), 0);
    ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"--"_s, password}), 0);
    vn::test::saveScreen(display.grabWindow(loginXid), QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + u"_signInTyped"_s);
    // The "Connect" button, bottom right of the window.
    const QImage window = display.grabWindow(loginXid);
    ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(window.width() - 130),
                       QString::number(window.height() - 20), u"click"_s, u"1"_s}),
              0);
  }

  qint64 session = 0;
  quint32 loginXid = 0;
};

TEST_F(DemoRdpE2eTest, TheClientShowsTheRemoteDisplayAndTakesWhatIsTyped) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  const QString rdp = rdpPassword();
  ASSERT_FALSE(rdp.isEmpty()) << "the stack made no RDP account";
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(openRdpLogin());
  ASSERT_NO_FATAL_FAILURE(typeLogin(u"demo"_s, rdp));

  // The client's window, titled with the host's name, shows the remote display once connected.
  const QString host = QString::fromUtf16(kRdpHostName);
  quint32 client = 0;
  QImage picture;
  const auto showsRemote = [&] {
    for (const quint32 window : display.findWindows(host)) {
      const QImage shot = display.grabWindow(window);
      const qsizetype root = vn::test::countPixels(shot, [](QRgb p) { return vn::test::nearColor(p, kRemoteRoot, 16); });
      if (shot.width() >= 800 && root > shot.width() * shot.height() / 4) {
        client = window;
        picture = shot;
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(vn::test::waitUntil(showsRemote, 60000))
      << "no client window shows the remote display; the session window shows: "
      << joined(shownTexts(session)).toStdString() << "; windows: "
      << xdotoolOutput({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"."_s, u"getwindowname"_s, u"%@"_s}).toStdString()
      << "; the client's calls and events: " << [this] {
           QFile calls(runtimeDir() + u"/rdp-calls.jsonl"_s);
           std::string found = calls.open(QIODevice::ReadOnly) ? calls.readAll().toStdString() : std::string("none");
           QFile console(runtimeDir() + u"/app-console.log"_s);
           if (console.open(QIODevice::ReadOnly)) {
             for (const QByteArray& line : console.readAll().split('\n')) {
               if (line.contains("rdp") || line.contains("RDP") || line.contains("Rdp")) found += "\n" + line.toStdString();
             }
           }
           return found;
         }();
  vn::test::saveScreen(picture, u"DemoRdpE2eTest_remoteDisplay"_s);

  // A line typed into the client's window runs in the remote display's shell.
  const QString marker = filePath(u"typed-through-rdp"_s);
  const QString id = QString::number(client);
  ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, id}), 0);
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, id, u"400"_s, u"250"_s, u"click"_s, u"1"_s}), 0);
  // The click gives the remote shell the keyboard once the remote display's window manager has
  // handled it; a key that arrives before that goes to the window that had the focus and is lost,
  // so keys are typed once the shell has it, as a user types once its cursor fills in.
  const QJsonObject remote = stackState().value(u"display"_s).toObject();
  QProcessEnvironment onRemote = withDisplay;
  onRemote.insert(u"DISPLAY"_s, remote.value(u"display"_s).toString());
  onRemote.insert(u"XAUTHORITY"_s, remote.value(u"xauthority"_s).toString());
  QString focused;
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        QProcess query;
        query.setProcessEnvironment(onRemote);
        query.start(u"xdotool"_s, {u"getwindowfocus"_s, u"getwindowname"_s});
        query.waitForFinished(10000);
        focused = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
        return focused == u"Remote shell"_s;
      },
      30000))
      << "the click into the client's window did not give the remote shell the keyboard; the remote focus is on \""
      << focused.toStdString() << "\"";
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"echo rdp-keys-arrived > "_s + marker}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
  EXPECT_TRUE(vn::test::waitUntil([&] { return readFile(u"typed-through-rdp"_s).trimmed() == "rdp-keys-arrived"; }, 30000))
      << "what was typed did not reach the remote shell";
  vn::test::saveScreen(display.grabWindow(client), u"DemoRdpE2eTest_typed"_s);

  // Closing the client's window ends the session: its window leaves the registry.
  ASSERT_EQ(xdotool({u"windowclose"_s, id}), 0);
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return sessionWindow(u"remoteScreen?remoteId="_s + QString::fromUtf16(kRdpHostId) + u"&pluginType=6"_s) == 0; },
      30000))
      << consoleTail().toStdString();
}

TEST_F(DemoRdpE2eTest, ARefusedLoginShowsTheSessionWindowWithTheClientsError) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(openRdpLogin());
  ASSERT_NO_FATAL_FAILURE(typeLogin(u"demo"_s, u"not-the-password"_s));

  std::optional<ShownText> failure;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return (failure = find(shownTexts(session), u"(error:ERRCONNECT_CONNECT_TRANSPORT_FAILED)"_s)).has_value(); },
      60000))
      << joined(shownTexts(session)).toStdString() << consoleTail().toStdString();
  EXPECT_TRUE(failure->text.startsWith(u"RDP Connection Failed"_s) || failure->text.contains(u"RDP"_s))
      << failure->text.toStdString();
  // The session window is back on the screen with it.
  quint32 sessionXid = 0;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return (sessionXid = display.findWindows(QString::fromUtf16(kSessionTitle)).value(0)) != 0; }, 30000));
  vn::test::saveScreen(display.grabWindow(sessionXid), u"DemoRdpE2eTest_refused"_s);
}

}  // namespace
