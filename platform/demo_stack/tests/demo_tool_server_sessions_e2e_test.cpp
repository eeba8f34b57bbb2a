// The tool server's session roads on the demo stack up to a connected feature: a feature opened by
// a local tool asks for the host's access password in its session window as the user's own open
// does (the installation has kept none); once the user at the machine has typed it there, the
// feature connects, the tool's commands reach the real work of the stand-in core (a shell, the
// live host's display and folders), and the kept password lets the next opens, and the host's
// power actions, sign in without asking.

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <sys/mount.h>

#include "demo_tool_server_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;
using vn::test::kLiveHostName;

namespace {

constexpr auto kConsoleHostId = u"100000003";
constexpr auto kConsoleHostName = u"400800";

class DemoToolServerSessionsE2eTest : public vn::test::DemoToolServerTest {
 protected:
  static QString json(const QJsonObject& object) { return QString::fromUtf8(QJsonDocument(object).toJson()); }
  static QJsonObject dataOf(const Reply& reply) { return reply.body.value(u"data"_s).toObject(); }
  Reply pluginState(const QString& session) const {
    return curl(u"GET"_s, u"/api/v1/control/pluginstate?session_id="_s + QString::fromUtf8(QUrl::toPercentEncoding(session)));
  }
  bool hostOnline(const QString& remoteId) const {
    const Reply info = curl(u"GET"_s, u"/api/v1/device/info?remote_id="_s + remoteId);
    return dataOf(info).value(u"remote"_s).toObject().value(u"state"_s).toObject().value(u"state"_s).toBool();
  }
  // hostOnline for a wait of seconds: a tenth of a second between asks keeps the app and the
  // back end from answering a hundred a second meanwhile.
  bool hostOnlineAfterAWhile(const QString& remoteId) const {
    if (hostOnline(remoteId)) return true;
    QThread::msleep(100);
    return false;
  }

  // The titles of the display's windows, for a failure's message.
  QString windowTitles() const {
    QProcess search;
    search.setProcessEnvironment(withDisplay);
    search.start(u"xdotool"_s, {u"search"_s, u"--name"_s, u"."_s, u"getwindowname"_s, u"%@"_s});
    search.waitForFinished(20000);
    return QString::fromUtf8(search.readAllStandardOutput()).replace(u'\n', u" | "_s);
  }
  // The session window `session` (titled `title`) asks for the host's access password; the user at
  // the machine types it into the field above the "remember" check box, which stays on.
  void giveAccessPassword(qint64 session, const QString& title) {
    std::optional<ShownText> remember;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          const QList<ShownText> texts = shownTexts(session);
          remember = find(texts, u"记住密码"_s);
          if (!remember) remember = find(texts, u"Remember"_s);
          return remember.has_value();
        },
        60000))
        << "the session window shows no password form: " << joined(shownTexts(session)).toStdString();
    // A feature's window is titled with the host's name after the feature's own word.
    quint32 xid = display.findWindows(title).value(0);
    for (const QString& shown : windowTitles().split(u" | "_s)) {
      if (xid == 0 && shown.endsWith(u" "_s + title)) xid = display.findWindows(shown).value(0);
    }
    ASSERT_NE(xid, 0u) << "no window titled " << title.toStdString() << " among: " << windowTitles().toStdString();
    ASSERT_NO_FATAL_FAILURE(typeAccessPassword(session, xid, remember->text, [] { return false; }));
  }

  // A feature opened by the tool on a host without a kept password: the open answers that a code
  // is needed, with the window that waits for it; the user types the password there and the
  // feature connects. The session id the open answered.
  QString openAskingForPassword(const QString& path, const QJsonObject& body, const QString& title) {
    const Reply asked = curl(u"POST"_s, path, body);
    expectAnswer(asked, 200, 1103, u"Please input verify code, call pluginstate again"_s);
    const QJsonObject data = dataOf(asked);
    EXPECT_EQ(data.value(u"state"_s).toString(), u"waitingInputVisitPassword"_s) << json(asked.body).toStdString();
    const qint64 session = data.value(u"window_id"_s).toString().toLongLong();
    EXPECT_NE(session, 0) << json(asked.body).toStdString() << consoleTail().toStdString();
    if (session == 0) return {};
    giveAccessPassword(session, title);
    return data.value(u"session_id"_s).toString();
  }

  // A connect of `type` on a host whose password may not be kept yet (a feature that never
  // connected keeps none): the feature connects on the kept one, or its window asks and the
  // password is typed there. The connect's answer.
  Reply connectTypingWhenAsked(const QString& type, const QString& hostId, const QString& hostName) {
    const Reply reply = curl(u"POST"_s, u"/api/v1/control/connect"_s, {{u"type"_s, type}, {u"remote_id"_s, hostId}});
    if (reply.body.value(u"code"_s).toInt() != 1103) return reply;
    const QString session = dataOf(reply).value(u"session_id"_s).toString();
    giveAccessPassword(dataOf(reply).value(u"window_id"_s).toString().toLongLong(), hostName);
    if (HasFailure()) return reply;
    EXPECT_TRUE(vn::test::waitUntil(
        [&] { return dataOf(pluginState(session)).value(u"state"_s).toString() == u"success"_s; }, 60000))
        << type.toStdString() << " did not connect once its password was typed";
    return reply;
  }

  // The camera calls in the stand-in core's logs of every window, for a failure's message.
  QString coreCameraCalls() const {
    QString found;
    for (const QFileInfo& log : QDir(filePath(u"core"_s)).entryInfoList({u"*.log"_s})) {
      QFile file(log.filePath());
      if (!file.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains("camera")) found += log.fileName() + u": "_s + QString::fromUtf8(line) + u"\n"_s;
      }
    }
    return found;
  }

  // The MCP program run by the app on its own port (streamable HTTP), as the MCP page starts it.
  int startMcpProgram() {
    const qsizetype before = pageReports(u"reply"_s).size();
    backendCtl({{u"cmd"_s, u"mcpPage.post"_s},
                {u"event"_s, u"toggleMcpServer"_s},
                {u"data"_s, QJsonObject{{u"enable"_s, true}, {u"mcpServerTransport"_s, u"streamable_http"_s}}}});
    EXPECT_TRUE(vn::test::waitUntil([&] { return pageReports(u"reply"_s).size() > before; }, 60000))
        << consoleTail().toStdString();
    if (pageReports(u"reply"_s).size() <= before) return 0;
    const QJsonObject reply = pageReports(u"reply"_s).last().value(u"reply"_s).toObject();
    // The switch starts the tool server again on the first free port of its range, which another
    // app of the machine may have taken meanwhile: a tool goes on at the port the page shows now.
    port = reply.value(u"httpServerPort"_s).toInt(port);
    return reply.value(u"mcpServerPort"_s).toInt();
  }
  // The bearer secret the app handed its running MCP program, as a user copies it.
  QString mcpSecret() const {
    QDirIterator files(dirPath(), {u"mcp_bearer_token"_s}, QDir::Files, QDirIterator::Subdirectories);
    if (!files.hasNext()) return {};
    QFile file(files.next());
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
  }
  // One tool call of the official MCP client with the app's bearer secret; the text it was answered.
  QString mcpCall(int mcpPort, const QString& tool, const QJsonObject& arguments) const {
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME", qEnvironmentVariable("HOME") + u"/.cache"_s);
    const QString interop = qEnvironmentVariable("VN_MCP_INTEROP_DIR", cache + u"/vornic/mcp-interop"_s);
    EXPECT_TRUE(QFileInfo::exists(interop + u"/node_modules/@modelcontextprotocol/sdk"_s))
        << "the MCP client is not installed in " << interop.toStdString() << ": run scripts/install-deps";
    QString said;
    // The program may still be opening its port.
    vn::test::waitUntil(
        [&] {
          QProcess client;
          QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
          environment.insert(u"VN_MCP_INTEROP_DIR"_s, interop);
          environment.insert(u"VN_MCP_BEARER"_s, mcpSecret());
          client.setProcessEnvironment(environment);
          client.start(u"node"_s, {QString::fromUtf8(VN_MCP_INTEROP_CLIENT),
                                   u"http://127.0.0.1:"_s + QString::number(mcpPort) + u"/mcp"_s, tool,
                                   QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact))});
          client.waitForFinished(60000);
          const QByteArray out = client.readAllStandardOutput().trimmed();
          said = QJsonDocument::fromJson(out.split('\n').last()).object().value(u"text"_s).toString();
          return client.exitCode() == 0 && !said.isEmpty();
        },
        60000);
    return said;
  }
};

// A download of the tool's into a disk of this PC too small for it (a tmpfs; needs the right to
// mount) fails and leaves no part file on that disk.
TEST_F(DemoToolServerSessionsE2eTest, ADownloadIntoAFullDiskFailsAndLeavesNoPartFile) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString small = filePath(u"small"_s);
  QDir().mkpath(small);
  const QByteArray smallPath = QFile::encodeName(small);
  if (::mount("tmpfs", smallPath.constData(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "no right to mount a small disk here";
  }
  struct Unmount {
    QByteArray path;
    ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
  } unmount{smallPath};
  QDir().mkpath(filePath(u"core"_s));
  environment.insert(u"VN_CORE_STANDIN_DIR"_s, filePath(u"core"_s));
  port = startToolServer();
  ASSERT_GE(port, 8908) << consoleTail().toStdString();
  const QString hostId = QString::fromUtf16(kLiveHostId);
  const QString files = u"r="_s + hostId + u";p=file;t=file;h=remoteId;"_s;
  connectTypingWhenAsked(u"file"_s, hostId, QString::fromUtf16(kLiveHostName));
  if (HasFailure()) return;
  // A file on the host bigger than the disk it is to land on.
  const QString hostDocuments = environment.value(u"VN_CORE_STANDIN_FILES"_s) + u"/"_s + hostId + u"/home/demo/Documents"_s;
  // The host's folder is made from its layout's home when the opened session first lists the host.
  ASSERT_TRUE(vn::test::waitUntil([&] { return QFileInfo(hostDocuments).isDir(); }, 30000)) << hostDocuments.toStdString();
  {
    QFile big(hostDocuments + u"/Big.bin"_s);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(3 * 1024 * 1024, 'b'));
  }

  const Reply started = curl(u"POST"_s, u"/api/v1/control/file/transfer"_s,
                             {{u"session_id"_s, files}, {u"local_path"_s, QString(small + u"/Big.bin"_s)},
                              {u"remote_path"_s, u"/home/demo/Documents/Big.bin"_s}, {u"override"_s, false},
                              {u"transfer_type"_s, u"download"_s}});
  const QString id = dataOf(started).value(u"transfer_id"_s).toString();
  ASSERT_FALSE(id.isEmpty()) << json(started.body).toStdString();
  QJsonObject state;
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        const Reply reply = curl(u"GET"_s, u"/api/v1/control/file/transfer/state?session_id="_s +
                                               QString::fromUtf8(QUrl::toPercentEncoding(files)) + u"&transfer_id="_s + id);
        state = dataOf(reply).value(u"transfers"_s).toArray().first().toObject();
        return state.value(u"is_done"_s).toBool();
      },
      60000))
      << json(state).toStdString();
  EXPECT_EQ(state.value(u"transfer_status"_s).toString(), u"failed"_s) << json(state).toStdString();
  EXPECT_TRUE(QDir(small).isEmpty()) << QDir(small).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
}

}  // namespace

// A console opened by the tool on a Windows host of the account: its password typed in the
// console's window, the console runs the tool's command in the stand-in core's shell. With the
// password kept, the camera connects at once and takes a screenshot, a restart signs in without asking
// and the host goes offline, then comes back; the wake-ups end as the hardware bound to each host
// decides.
TEST_F(DemoToolServerSessionsE2eTest, AToolsConsoleRunsItsCommandOnceThePasswordIsTypedAndTheHostRestarts) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  port = startToolServer();
  ASSERT_GE(port, 8908) << consoleTail().toStdString();
  const QString hostId = QString::fromUtf16(kConsoleHostId);

  const QString session = openAskingForPassword(
      u"/api/v1/control/connect"_s, {{u"type"_s, u"cmd"_s}, {u"remote_id"_s, hostId}},
      u"CMD "_s + QString::fromUtf16(kConsoleHostName));
  if (HasFailure()) return;
  EXPECT_EQ(session, u"r="_s + hostId + u";p=cmd;t=cmd;h=remoteId;"_s);

  Reply state;
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        state = pluginState(session);
        return dataOf(state).value(u"state"_s).toString() == u"success"_s;
      },
      60000))
      << json(state.body).toStdString() << consoleTail().toStdString();
  expectAnswer(state, 200, 0, u"cmd plugin is connected"_s);

  const Reply listed = curl(u"GET"_s, u"/api/v1/control/sessions?type=cmd"_s);
  expectAnswer(listed, 200, 0, u"query sessions success"_s);
  const QJsonArray items = dataOf(listed).value(u"sessions"_s).toArray();
  ASSERT_EQ(items.size(), 1) << json(listed.body).toStdString();
  EXPECT_EQ(items.first().toObject().value(u"type"_s).toString(), u"cmd2"_s);

  // The command runs in the host's shell; its output comes back.
  const Reply ran = curl(u"POST"_s, u"/api/v1/control/command"_s,
                         {{u"session_id"_s, session}, {u"command"_s, u"echo"_s},
                          {u"args"_s, QJsonArray{u"tool-run-"_s, 42}}});
  expectAnswer(ran, 200, 0, u"execute shell success"_s);
  EXPECT_EQ(dataOf(ran).value(u"exit_code"_s).toInt(-1), 0);
  EXPECT_TRUE(dataOf(ran).value(u"std_out"_s).toString().contains(u"tool-run-"_s)) << json(ran.body).toStdString();
  EXPECT_EQ(dataOf(ran).value(u"std_err"_s).toString(), QString());

  expectAnswer(curl(u"POST"_s, u"/api/v1/control/disconnect"_s, {{u"session_id"_s, session}}), 200, 0,
               u"close cmd success"_s);

  // The camera connects at once on the kept password; a screenshot of it is saved by its window.
  const Reply camera = curl(u"POST"_s, u"/api/v1/control/connect"_s, {{u"type"_s, u"camera"_s}, {u"remote_id"_s, hostId}});
  expectAnswer(camera, 200, 0, u"connect plugin success"_s);
  const QString cameraSession = dataOf(camera).value(u"session_id"_s).toString();
  EXPECT_EQ(cameraSession, u"r="_s + hostId + u";p=camera;t=camera;h=remoteId;"_s);
  const Reply shot = curl(u"POST"_s, u"/api/v1/control/screenshot"_s, {{u"session_id"_s, cameraSession}});
  expectAnswer(shot, 200, 0, u"screen shot success"_s);
  EXPECT_TRUE(QFileInfo::exists(dataOf(shot).value(u"image_path"_s).toString())) << json(shot.body).toStdString();
  expectAnswer(curl(u"POST"_s, u"/api/v1/control/disconnect"_s, {{u"session_id"_s, cameraSession}}), 200, 0,
               u"close camera success"_s);

  // The kept password signs the restart in; the host's machine goes down and is back once the
  // restart delay has passed. The app answers within a poll turn (half a second) of the host going
  // down and the check below follows at once, so a delay of 6 s leaves it several times that.
  backendCtl({{u"cmd"_s, u"hosts.power"_s}, {u"restart_delay_ms"_s, 6000}, {u"wakeup_delay_ms"_s, 2000}});
  const Reply restarted = curl(u"POST"_s, u"/api/v1/device/restart"_s, {{u"remote_id"_s, hostId}});
  expectAnswer(restarted, 200, 0, u"restart host success"_s);
  EXPECT_EQ(dataOf(restarted), (QJsonObject{{u"type"_s, u"restart"_s},
                                           {u"remote_id"_s, hostId},
                                           {u"fastcode"_s, u"341366967"_s},
                                           {u"session_id"_s, QString(u"r="_s + hostId + u";p=restart;t=restart;h=remoteId;"_s)}}))
      << json(restarted.body).toStdString();
  EXPECT_FALSE(hostOnline(hostId));
  EXPECT_TRUE(vn::test::waitUntil([&] { return hostOnlineAfterAWhile(hostId); }, 60000)) << "the host did not come back";

  // A wake-up that needs the host's power-on password fails: the tool has none to give. The
  // power-on stick wakes the other host, which then shows online.
  expectAnswer(curl(u"POST"_s, u"/api/v1/device/wakeup"_s, {{u"remote_id"_s, u"100000060"_s}}), 200, 108,
               u"wakeup host failed"_s);
  EXPECT_FALSE(hostOnline(u"100000060"_s));
  expectAnswer(curl(u"POST"_s, u"/api/v1/device/wakeup"_s, {{u"remote_id"_s, u"100000006"_s}}), 200, 0,
               u"wakeup host success"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return hostOnlineAfterAWhile(u"100000006"_s); }, 30000))
      << "the woken host stays offline";
}

// The live host's desktop opened by the tool: its password typed in the session window, the tool's
// click lands on the live display, and the tool closes it; the official MCP client lists the
// devices through the app's MCP program.
TEST_F(DemoToolServerSessionsE2eTest, AToolsDesktopClickLandsOnTheLiveDisplayOnceThePasswordIsTyped) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  port = startToolServer();
  ASSERT_GE(port, 8908) << consoleTail().toStdString();
  ASSERT_FALSE(environment.value(u"VN_DEMO_REMOTE_DISPLAY"_s).isEmpty()) << "the stack has no remote display";
  const QString hostId = QString::fromUtf16(kLiveHostId);
  const QString desktop = u"r="_s + hostId + u";p=desktop;t=desktop;h=remoteId;"_s;

  const QString asked = openAskingForPassword(u"/api/v1/control/desktop/open"_s, {{u"remote_id"_s, hostId}},
                                              QString::fromUtf16(kLiveHostName));
  if (HasFailure()) return;
  EXPECT_EQ(asked, desktop);
  Reply state;
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        state = pluginState(desktop);
        return dataOf(state).value(u"state"_s).toString() == u"success"_s;
      },
      60000))
      << json(state.body).toStdString() << consoleTail().toStdString();
  expectAnswer(state, 200, 0, u"desktop plugin is connected"_s);
  EXPECT_EQ(dataOf(state), (QJsonObject{{u"type"_s, u"desktop"_s}, {u"session_id"_s, desktop}, {u"state"_s, u"success"_s}}));

  // Connecting what is open and connected opens no second window.
  const Reply again = curl(u"POST"_s, u"/api/v1/control/connect"_s, {{u"type"_s, u"desktop"_s}, {u"remote_id"_s, hostId}});
  expectAnswer(again, 200, 0, u"the plugin is connected"_s);
  EXPECT_EQ(dataOf(again).value(u"session_id"_s).toString(), desktop);
  EXPECT_EQ(dataOf(curl(u"GET"_s, u"/api/v1/control/sessions"_s)).value(u"total"_s).toInt(), 1);

  // A double click in the middle of the remote screen lands in the middle of the live display.
  const Reply clicked = curl(u"POST"_s, u"/api/v1/control/desktop/click_mouse"_s,
                             {{u"session_id"_s, desktop}, {u"coordinates"_s, QJsonArray{0.5, 0.5}},
                              {u"button"_s, u"left"_s}, {u"clicks"_s, 2}});
  expectAnswer(clicked, 200, 0, u"Mouse click success"_s);
  QPoint landed;
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        QProcess where;
        QProcessEnvironment remote = environment;
        remote.insert(u"DISPLAY"_s, environment.value(u"VN_DEMO_REMOTE_DISPLAY"_s));
        remote.insert(u"XAUTHORITY"_s, environment.value(u"VN_DEMO_REMOTE_XAUTHORITY"_s));
        where.setProcessEnvironment(remote);
        where.start(u"xdotool"_s, {u"getmouselocation"_s, u"--shell"_s});
        where.waitForFinished(20000);
        const QString text = QString::fromLatin1(where.readAllStandardOutput());
        landed = QPoint(QRegularExpression(u"X=(\\d+)"_s).match(text).captured(1).toInt(),
                        QRegularExpression(u"Y=(\\d+)"_s).match(text).captured(1).toInt());
        return (landed - QPoint(800, 450)).manhattanLength() <= 2;
      },
      10000))
      << "the click landed at " << landed.x() << "," << landed.y() << " of the remote display";

  // Closed by the tool.
  expectAnswer(curl(u"POST"_s, u"/api/v1/control/desktop/close"_s, {{u"remote_id"_s, hostId}}), 200, 0,
               u"close desktop success"_s);
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return dataOf(curl(u"GET"_s, u"/api/v1/control/sessions"_s)).value(u"total"_s).toInt() == 0; }, 30000));

  // The official MCP client, through the MCP program the app runs, lists the devices.
  const int mcpPort = startMcpProgram();
  ASSERT_GE(mcpPort, 8080) << consoleTail().toStdString();
  EXPECT_TRUE(mcpCall(mcpPort, u"list_devices"_s, {}).contains(u"list host success"_s));
}

// The live host's camera opened by the tool on a host without a camera (scripted for the core of
// every window): once the password is typed in its window it finds none, and a screenshot of it
// is refused. Its file feature connected, curl and the official MCP client list the stand-in
// core's folder of that host; SSH, on a host that reports Linux, is opened, not refused.
TEST_F(DemoToolServerSessionsE2eTest, AToolFindsNoCameraListsTheLiveHostsFolderAndOpensSsh) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString scenarios = filePath(u"camera-less.jsonl"_s);
  {
    QFile rules(scenarios);
    ASSERT_TRUE(rules.open(QIODevice::WriteOnly));
    rules.write(R"({"fn":"control_camera_get_count","result":0})" "\n");
  }
  environment.insert(u"VN_CORE_STANDIN_SCENARIOS"_s, scenarios);
  QDir().mkpath(filePath(u"core"_s));
  environment.insert(u"VN_CORE_STANDIN_DIR"_s, filePath(u"core"_s));
  port = startToolServer();
  ASSERT_GE(port, 8908) << consoleTail().toStdString();
  const QString hostId = QString::fromUtf16(kLiveHostId);
  const QString hostName = QString::fromUtf16(kLiveHostName);

  const QString cameraSession = openAskingForPassword(
      u"/api/v1/control/connect"_s, {{u"type"_s, u"camera"_s}, {u"remote_id"_s, hostId}}, hostName);
  if (HasFailure()) return;
  EXPECT_EQ(cameraSession, u"r="_s + hostId + u";p=camera;t=camera;h=remoteId;"_s);
  Reply cameraState;
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        cameraState = pluginState(cameraSession);
        return dataOf(cameraState).value(u"state"_s).toString() == u"notFoundCamera"_s;
      },
      60000))
      << json(cameraState.body).toStdString() << coreCameraCalls().toStdString();
  expectAnswer(cameraState, 200, 0, u"camera not found"_s);
  expectAnswer(curl(u"POST"_s, u"/api/v1/control/screenshot"_s, {{u"session_id"_s, cameraSession}}), 200, 1101,
               u"not found camera"_s);
  expectAnswer(curl(u"POST"_s, u"/api/v1/control/disconnect"_s, {{u"session_id"_s, cameraSession}}), 200, 0,
               u"close camera success"_s);
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return dataOf(curl(u"GET"_s, u"/api/v1/control/sessions"_s)).value(u"total"_s).toInt() == 0; }, 30000));

  // The file feature; the seeded home of a Linux host, as the stand-in core serves it.
  const QString files = u"r="_s + hostId + u";p=file;t=file;h=remoteId;"_s;
  connectTypingWhenAsked(u"file"_s, hostId, hostName);
  if (HasFailure()) return;
  expectAnswer(pluginState(files), 200, 0, u"file plugin is connected"_s);
  const QString documents = u"/home/demo/Documents"_s;
  const Reply listed = curl(u"GET"_s, u"/api/v1/control/file/list?session_id="_s +
                                          QString::fromUtf8(QUrl::toPercentEncoding(files)) + u"&path="_s +
                                          QString::fromUtf8(QUrl::toPercentEncoding(documents)));
  expectAnswer(listed, 200, 0, u"list file success"_s);
  QStringList names;
  for (const QJsonValue& entry : dataOf(listed).value(u"files"_s).toArray()) {
    names << entry.toObject().value(u"name"_s).toString();
  }
  names.sort();
  EXPECT_EQ(names, (QStringList{u"Projects"_s, u"Reports"_s, u"Welcome.txt"_s})) << json(listed.body).toStdString();
  EXPECT_EQ(dataOf(listed).value(u"total"_s).toInt(), names.size());

  // The same folder through the MCP program the app runs.
  const int mcpPort = startMcpProgram();
  ASSERT_GE(mcpPort, 8080) << consoleTail().toStdString();
  const QString said = mcpCall(mcpPort, u"list_files"_s, {{u"session_id"_s, files}, {u"path"_s, documents}});
  EXPECT_TRUE(said.contains(u"list file success"_s)) << said.toStdString();
  EXPECT_TRUE(said.contains(u"Welcome.txt"_s)) << said.toStdString();
  expectAnswer(curl(u"POST"_s, u"/api/v1/control/disconnect"_s, {{u"session_id"_s, files}}), 200, 0,
               u"close file success"_s);
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return dataOf(curl(u"GET"_s, u"/api/v1/control/sessions"_s)).value(u"total"_s).toInt() == 0; }, 30000));

  // SSH on a host that reports Linux (its os text names only the distribution) passes the
  // platform check: it connects, on a kept password with the text that tells the tool the login
  // is the user's.
  const QString sshSession = u"r="_s + hostId + u";p=ssh;t=ssh;h=remoteId;"_s;
  const Reply ssh = curl(u"POST"_s, u"/api/v1/control/connect"_s, {{u"type"_s, u"ssh"_s}, {u"remote_id"_s, hostId}});
  expectAnswer(ssh, 200, 0,
               u"connect plugin success, The SSH plugin requires the user to manually enter the username and "
               u"password through a remote window. There is no programmatic interface available for input."_s);
  EXPECT_EQ(dataOf(ssh), (QJsonObject{{u"type"_s, u"ssh"_s},
                                     {u"remote_id"_s, hostId},
                                     {u"fastcode"_s, u"585688286"_s},
                                     {u"session_id"_s, sshSession}}))
      << json(ssh.body).toStdString();
  expectAnswer(pluginState(sshSession), 200, 0, u"ssh plugin is connected"_s);
  expectAnswer(curl(u"POST"_s, u"/api/v1/control/disconnect"_s, {{u"session_id"_s, sshSession}}), 200, 0,
               u"close ssh success"_s);
}
