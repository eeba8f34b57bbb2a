// Long runs of the real app on the demo stack, driven through its local tool server as a local
// tool drives it (and, where a host asks for its access password, through the session window as a
// user types it), with the resident memory of the app and of every session engine it starts
// sampled as they run:
//   BM_SessionLoop: the live host's desktop and then its file session opened and closed,
//     VN_ENDURANCE_ROUNDS times (100).
//   BM_LiveDesktopEndurance: the live host's desktop held open for VN_ENDURANCE_MINUTES (30) on a
//     remote display whose picture changes all the time.
//   BM_ScriptedHourOfUse: VN_ENDURANCE_ROUNDS (50) desktop sessions spread over
//     VN_ENDURANCE_MINUTES (60), across both live hosts and three scripted ones, each round with
//     one more feature in turn (files, the console, SSH, the camera, port forwarding); the remote
//     display is killed and started again at a third and at two thirds of the rounds, and at the
//     end every host's desktop is opened once more.
// Each reports the app's memory after every round (first, last, least-squares growth per session
// and per hour) and the memory of each session's engine while the session is open. The samples go to
// VN_ENDURANCE_SAMPLES (a CSV file) when it is set. Short runs for trying it out:
// VN_ENDURANCE_ROUNDS=4 VN_ENDURANCE_MINUTES=2.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtCore/QUrl>

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "demo_tool_server_fixture.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Host {
  QString id;
  QString name;
};

// The stack's two live hosts (the remote display) and three hosts the stand-in core scripts.
const Host kLiveHost{u"100000017"_s, u"400800-18"_s};
const Host kSecondLiveHost{u"100000081"_s, u"build-server-01"_s};
const Host kWindowsHost{u"100000003"_s, u"400800"_s};
const QList<Host> kDesktopHosts{kLiveHost, kSecondLiveHost, kWindowsHost, {u"100000009"_s, u"总经理办公室 3"_s},
                                {u"100000010"_s, u"会议室大屏"_s}};

int settingOf(const char* name, int fallback) {
  bool ok = false;
  const int value = qEnvironmentVariableIntValue(name, &ok);
  return ok && value > 0 ? value : fallback;
}

// One process of the app's tree: the app itself or an engine it started.
struct Process {
  qint64 pid = 0;
  qint64 parent = 0;
  QString name;
  qint64 rssKb = 0;
};

qint64 residentKb(qint64 pid) {
  QFile status(u"/proc/"_s + QString::number(pid) + u"/status"_s);
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  }
  return 0;
}

// Every process below `root`, read from /proc.
QList<Process> processesBelow(qint64 root) {
  QList<Process> all;
  for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    QFile stat(u"/proc/"_s + entry + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    // The name is in parentheses and may hold spaces or parentheses itself.
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    if (open < 0 || close < open) continue;
    const QList<QByteArray> rest = text.mid(close + 2).split(' ');
    all << Process{pid, rest.value(1).toLongLong(), QString::fromUtf8(text.mid(open + 1, close - open - 1)), 0};
  }
  QList<Process> below;
  QList<qint64> parents{root};
  while (!parents.isEmpty()) {
    const qint64 parent = parents.takeFirst();
    for (const Process& process : all) {
      if (process.parent != parent) continue;
      Process found = process;
      found.rssKb = residentKb(found.pid);
      below << found;
      parents << found.pid;
    }
  }
  return below;
}

// The least-squares slope of y over x; 0 with fewer than two points.
double slopeOf(const std::vector<std::pair<double, double>>& points) {
  if (points.size() < 2) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : points) {
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double n = double(points.size());
  const double d = n * sxx - sx * sx;
  return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

struct Sample {
  int round = 0;
  double seconds = 0;
  qint64 appKb = 0;
  int engines = 0;
  qint64 enginesKb = 0;
};

class EnduranceRun final : public vn::test::DemoToolServerTest {
 public:
  using DemoToolServerTest::curl;
  using DemoToolServerTest::Reply;

  void TestBody() override {}

  // The stack, the app signed in and its tool server on; false (with the reason printed) otherwise.
  bool begin() {
    SetUp();
    if (::testing::Test::HasFatalFailure()) return false;
    if (display.display().isEmpty()) return fail(u"Xvfb did not start"_s);
    QDir().mkpath(filePath(u"core"_s));
    environment.insert(u"VN_CORE_STANDIN_DIR"_s, filePath(u"core"_s));
    port = startAppsToolServer();
    if (port <= 0) return fail(u"the tool server did not start: "_s + consoleTail());
    _clock.start();
    return true;
  }
  // The program this run starts: VN_ENDURANCE_APP names another link to the app (a hard link
  // beside it keeps a long run on the image it started with while the build tree is rebuilt).
  static QString appProgram() {
    const QString chosen = qEnvironmentVariable("VN_ENDURANCE_APP");
    return chosen.isEmpty() ? QString::fromUtf8(VN_APP_PATH) : chosen;
  }
  // As the fixture signs in and switches the tool server on, with the run's program.
  int startAppsToolServer() {
    const QString password = startStack();
    if (password.isEmpty()) return 0;
    withDisplay = display.environmentFor(environment);
    withDisplay.insert(u"VN_WINDOW_TEST_SEAM"_s, u"1"_s);
    app.setProcessEnvironment(withDisplay);
    app.start(QString::fromUtf8(VN_SOURCE_DIR) + u"/scripts/open-app"_s, {appProgram()});
    if (!app.waitForStarted(5000)) return 0;
    signIn(password);
    if (::testing::Test::HasFatalFailure()) return 0;
    std::optional<ShownText> entry;
    if (!vn::test::waitUntil(
            [&] {
              const QList<ShownText> texts = shownTexts();
              entry = find(texts, u"迩晴MCP"_s);
              if (!entry) entry = find(texts, u"Tarvel MCP"_s);
              return entry.has_value();
            },
            30000)) {
      return 0;
    }
    click(entry->area.center());
    if (!vn::test::waitUntil([&] { return !pageReports(u"loaded"_s).isEmpty(); }, 60000)) return 0;
    backendCtl({{u"cmd"_s, u"mcpPage.post"_s},
                {u"event"_s, u"toggleMcpServer"_s},
                {u"data"_s, QJsonObject{{u"enable"_s, u"yes"_s}, {u"mcpServerTransport"_s, u"stdio"_s}}}});
    if (!vn::test::waitUntil([&] { return !pageReports(u"reply"_s).isEmpty(); }, 60000)) return 0;
    return pageReports(u"reply"_s).first().value(u"reply"_s).toObject().value(u"httpServerPort"_s).toInt();
  }

  void end() {
    for (auto& owned : _owned) {
      if (owned->state() != QProcess::NotRunning) {
        owned->terminate();
        if (!owned->waitForFinished(5000)) owned->kill();
        owned->waitForFinished(2000);
      }
    }
    _owned.clear();
    // What the app said, kept for a run that met a fault.
    const QString keep = qEnvironmentVariable("VN_ENDURANCE_LOGS");
    if (!_faults.isEmpty() && !keep.isEmpty()) {
      QDir().mkpath(keep);
      QFile::remove(keep + u"/app-console.log"_s);
      QFile::copy(runtimeDir() + u"/app-console.log"_s, keep + u"/app-console.log"_s);
    }
    TearDown();
    if (!_samplesPath.isEmpty()) writeSamples();
  }

  bool fail(const QString& why) {
    std::fprintf(stderr, "endurance: %s\n", qPrintable(why));
    _faults << why;
    return false;
  }
  const QStringList& faults() const { return _faults; }

  // The app's process (the program below the open-app script) and its engines.
  std::pair<Process, QList<Process>> appTree() const {
    const QList<Process> below = processesBelow(app.processId());
    const QString program = QFileInfo(appProgram()).fileName().left(15);
    Process appProcess;
    for (const Process& process : below) {
      if (process.parent == app.processId() && process.name == program) appProcess = process;
    }
    // The web views' helper processes live as long as the app; the session engines come and go.
    QList<Process> engines;
    for (const Process& process : below) {
      if (process.pid == appProcess.pid || process.parent == app.processId()) continue;
      if (process.name.startsWith(u"QtWebEngine"_s)) continue;
      engines << process;
    }
    return {appProcess, engines};
  }
  // The memory of the largest engine while a session of `feature` is open: the session's own
  // (the app keeps one fresh engine besides, ready for the next window).
  void noteOpenEngines(const QString& feature) {
    const auto [appProcess, engines] = appTree();
    qint64 largest = 0;
    for (const Process& engine : engines) largest = std::max(largest, engine.rssKb);
    _openEngineKb[feature].push_back(largest);
  }
  const std::map<QString, std::vector<qint64>>& openEngineKb() const { return _openEngineKb; }

  // The app's memory once round `round` has closed what it opened.
  Sample sample(int round) {
    const auto [appProcess, engines] = appTree();
    Sample taken{round, _clock.elapsed() / 1000.0, appProcess.rssKb, int(engines.size()), 0};
    for (const Process& engine : engines) taken.enginesKb += engine.rssKb;
    _samples.push_back(taken);
    std::fprintf(stderr, "endurance: round %d at %.0f s: app %lld kB, %d engines %lld kB\n", round, taken.seconds,
                 taken.appKb, taken.engines, taken.enginesKb);
    return taken;
  }
  const std::vector<Sample>& samples() const { return _samples; }
  double elapsedSeconds() const { return _clock.elapsed() / 1000.0; }
  void setSamplesPath(const QString& path) { _samplesPath = path; }

  // ---- the tool server's roads

  static QJsonObject dataOf(const Reply& reply) { return reply.body.value(u"data"_s).toObject(); }
  static QString sessionOf(const QString& feature, const QString& hostId, const QString& type) {
    return u"r="_s + hostId + u";p="_s + feature + u";t="_s + type + u";h=remoteId;"_s;
  }
  QString state(const QString& session) const {
    const Reply reply = curl(u"GET"_s, u"/api/v1/control/pluginstate?session_id="_s +
                                           QString::fromUtf8(QUrl::toPercentEncoding(session)));
    return dataOf(reply).value(u"state"_s).toString();
  }
  int openSessions() const { return dataOf(curl(u"GET"_s, u"/api/v1/control/sessions"_s)).value(u"total"_s).toInt(-1); }

  // The session window `window` asks for the host's access password: typed there as the user at
  // the machine types it. The window is titled with the host's name, after the feature's own word.
  bool typePassword(qint64 window, const QString& title) {
    std::optional<ShownText> remember;
    if (!vn::test::waitUntil(
            [&] {
              const QList<ShownText> texts = shownTexts(window);
              remember = find(texts, u"记住密码"_s);
              if (!remember) remember = find(texts, u"Remember"_s);
              return remember.has_value();
            },
            60000)) {
      return fail(u"the session window of "_s + title + u" shows no password form"_s);
    }
    quint32 xid = 0;
    vn::test::waitUntil(
        [&] {
          xid = display.findWindows(title).value(0);
          QProcess search;
          search.setProcessEnvironment(withDisplay);
          search.start(u"xdotool"_s, {u"search"_s, u"--name"_s, u"."_s, u"getwindowname"_s, u"%@"_s});
          search.waitForFinished(20000);
          for (const QString& shown : QString::fromUtf8(search.readAllStandardOutput()).split(u'\n')) {
            if (xid == 0 && shown.endsWith(u" "_s + title)) xid = display.findWindows(shown).value(0);
          }
          // A desktop opened as a tab asks in the window titled with the host of its first tab.
          for (const Host& other : kDesktopHosts) {
            if (xid == 0 && !find(shownTexts(window), other.name)) continue;
            if (xid == 0) xid = display.findWindows(other.name).value(0);
          }
          return xid != 0;
        },
        30000);
    if (xid == 0) return fail(u"no window titled "_s + title);
    typeAccessPassword(window, xid, remember->text, [] { return false; });
    return !::testing::Test::HasFatalFailure();
  }
  // A connect answered 1103 waits for the password in its window.
  bool typeWhenAsked(const Reply& reply, const QString& title) {
    if (reply.body.value(u"code"_s).toInt() != 1103) return true;
    return typePassword(dataOf(reply).value(u"window_id"_s).toString().toLongLong(), title);
  }
  bool waitConnected(const QString& session, const QString& what, int timeoutMs = 60000) {
    QString last;
    if (vn::test::waitUntil([&] { return (last = state(session)) == u"success"_s; }, timeoutMs)) return true;
    return fail(what + u" did not connect (state \""_s + last + u"\")"_s);
  }
  bool waitSessions(int count, const QString& what) {
    int last = -1;
    if (vn::test::waitUntil([&] { return (last = openSessions()) == count; }, 30000)) return true;
    return fail(what + u": "_s + QString::number(last) + u" sessions open, "_s + QString::number(count) + u" wanted"_s);
  }

  bool openDesktop(const Host& host) {
    const Reply opened = curl(u"POST"_s, u"/api/v1/control/desktop/open"_s, {{u"remote_id"_s, host.id}});
    const int code = opened.body.value(u"code"_s).toInt(-1);
    if (code != 0 && code != 1103) {
      return fail(u"the desktop of "_s + host.name + u" did not open: "_s +
                  QString::fromUtf8(QJsonDocument(opened.body).toJson(QJsonDocument::Compact)));
    }
    if (!typeWhenAsked(opened, host.name)) return false;
    return waitConnected(sessionOf(u"desktop"_s, host.id, u"desktop"_s), u"the desktop of "_s + host.name);
  }
  // A desktop whose open failed is closed too, whatever its window shows: a window left open
  // would take the next host's desktop as a tab of its own.
  bool closeDesktop(const Host& host, int remaining, bool opened = true) {
    const Reply closed = curl(u"POST"_s, u"/api/v1/control/desktop/close"_s, {{u"remote_id"_s, host.id}});
    if (!opened) {
      vn::test::waitUntil([&] { return openSessions() <= remaining; }, 30000);
      return true;
    }
    if (closed.body.value(u"code"_s).toInt(-1) != 0) {
      fail(u"the desktop of "_s + host.name + u" did not close: "_s +
           QString::fromUtf8(QJsonDocument(closed.body).toJson(QJsonDocument::Compact)));
    }
    return waitSessions(remaining, u"after closing the desktop of "_s + host.name);
  }
  // A feature other than the desktop connected (its password typed when asked) or, for SSH, whose
  // window asks for the login; the feature's session id.
  std::optional<QString> connectFeature(const QString& type, const QString& wire, const Host& host) {
    const Reply reply = curl(u"POST"_s, u"/api/v1/control/connect"_s, {{u"type"_s, type}, {u"remote_id"_s, host.id}});
    const int code = reply.body.value(u"code"_s).toInt(-1);
    // The tool server names a forward's session by its feature's own word.
    const QString session = sessionOf(wire, host.id, type == u"forward"_s ? u"portforward"_s : type);
    // A feature that did not connect is closed all the same: its window would stay asking.
    const auto leave = [&] {
      curl(u"POST"_s, u"/api/v1/control/disconnect"_s, {{u"session_id"_s, session}});
      vn::test::waitUntil([&] { return openSessions() == 0; }, 30000);
      return std::optional<QString>();
    };
    if (code != 0 && code != 1103) {
      fail(type + u" of "_s + host.name + u" did not open: "_s +
           QString::fromUtf8(QJsonDocument(reply.body).toJson(QJsonDocument::Compact)));
      return leave();
    }
    if (!typeWhenAsked(reply, host.name)) return leave();
    // SSH waits for the login in its window; a forward has no state of its own until a port is
    // forwarded: both are taken as open once their window is up.
    if (type == u"ssh"_s || type == u"forward"_s) {
      QThread::msleep(2000);
      return session;
    }
    if (!waitConnected(session, type + u" of "_s + host.name)) return leave();
    return session;
  }
  bool disconnect(const QString& session, const QString& what, int remaining) {
    const Reply closed = curl(u"POST"_s, u"/api/v1/control/disconnect"_s, {{u"session_id"_s, session}});
    if (closed.body.value(u"code"_s).toInt(-1) != 0) {
      fail(what + u" did not close: "_s + QString::fromUtf8(QJsonDocument(closed.body).toJson(QJsonDocument::Compact)));
    }
    return waitSessions(remaining, u"after closing "_s + what);
  }

  // One feature opened, used as its user uses it, and closed, `remaining` sessions left after.
  bool useFeature(int turn, int remaining) {
    switch (turn % 5) {
      case 0: {  // the live host's files: its documents listed
        const auto session = connectFeature(u"file"_s, u"file"_s, kLiveHost);
        if (!session) return false;
        noteOpenEngines(u"file"_s);
        const Reply listed = curl(u"GET"_s, u"/api/v1/control/file/list?session_id="_s +
                                                QString::fromUtf8(QUrl::toPercentEncoding(*session)) +
                                                u"&path=%2Fhome%2Fdemo%2FDocuments"_s);
        if (listed.body.value(u"code"_s).toInt(-1) != 0) fail(u"the live host's documents were not listed"_s);
        return disconnect(*session, u"the file session"_s, remaining);
      }
      case 1: {  // a command in the Windows host's console
        const auto session = connectFeature(u"cmd"_s, u"cmd"_s, kWindowsHost);
        if (!session) return false;
        noteOpenEngines(u"cmd"_s);
        const Reply ran = curl(u"POST"_s, u"/api/v1/control/command"_s,
                               {{u"session_id"_s, *session}, {u"command"_s, u"echo"_s},
                                {u"args"_s, QJsonArray{u"endurance-"_s, turn}}});
        if (!dataOf(ran).value(u"std_out"_s).toString().contains(u"endurance-"_s)) {
          fail(u"the console's command gave no output: "_s +
               QString::fromUtf8(QJsonDocument(ran.body).toJson(QJsonDocument::Compact)));
        }
        return disconnect(*session, u"the console"_s, remaining);
      }
      case 2: {  // SSH of the live host, its window asking for the login
        const auto session = connectFeature(u"ssh"_s, u"ssh"_s, kLiveHost);
        if (!session) return false;
        noteOpenEngines(u"ssh"_s);
        return disconnect(*session, u"SSH"_s, remaining);
      }
      case 3: {  // the Windows host's camera and a screenshot of it
        const auto session = connectFeature(u"camera"_s, u"camera"_s, kWindowsHost);
        if (!session) return false;
        noteOpenEngines(u"camera"_s);
        const Reply shot = curl(u"POST"_s, u"/api/v1/control/screenshot"_s, {{u"session_id"_s, *session}});
        if (shot.body.value(u"code"_s).toInt(-1) != 0) {
          fail(u"the camera's screenshot failed: "_s + QString::fromUtf8(QJsonDocument(shot.body).toJson(QJsonDocument::Compact)));
        }
        return disconnect(*session, u"the camera"_s, remaining);
      }
      default: {  // a port of the live host forwarded
        const auto session = connectFeature(u"forward"_s, u"forward"_s, kLiveHost);
        if (!session) return false;
        noteOpenEngines(u"forward"_s);
        const QJsonObject channel{{u"channel_id"_s, QString(u"c"_s + QString::number(turn))},
                                  {u"address"_s, u"127.0.0.1"_s},
                                  {u"port"_s, 22}};
        const QJsonObject request{{u"session_id"_s, *session}, {u"channels"_s, QJsonArray{channel}}};
        const Reply forwarded = curl(u"POST"_s, u"/api/v1/control/portforward"_s, request);
        if (forwarded.body.value(u"code"_s).toInt(-1) != 0) {
          fail(u"the port was not forwarded: "_s +
               QString::fromUtf8(QJsonDocument(forwarded.body).toJson(QJsonDocument::Compact)));
        }
        return disconnect(*session, u"port forwarding"_s, remaining);
      }
    }
  }

  // ---- the remote display

  QProcessEnvironment remoteEnvironment() const {
    const QJsonObject shown = stackState().value(u"display"_s).toObject();
    QProcessEnvironment remote = environment;
    remote.insert(u"DISPLAY"_s, shown.value(u"display"_s).toString());
    remote.insert(u"XAUTHORITY"_s, shown.value(u"xauthority"_s).toString());
    return remote;
  }
  QProcess* own(const QString& program, const QStringList& arguments, const QProcessEnvironment& where) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(where);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, arguments);
    process->waitForStarted(10000);
    _owned.push_back(std::move(process));
    return _owned.back().get();
  }
  // Something on the remote display that changes its picture all the time.
  void animateRemoteDisplay() {
    own(u"xterm"_s,
        {u"-geometry"_s, u"60x20+700+300"_s, u"-title"_s, u"Clock"_s, u"-e"_s, u"/bin/sh"_s, u"-c"_s,
         u"while :; do date +%T.%N; sleep 0.05; done"_s},
        remoteEnvironment());
  }
  bool remoteDisplayAnswers(const QProcessEnvironment& remote) const {
    QProcess probe;
    probe.setProcessEnvironment(remote);
    probe.start(u"xdotool"_s, {u"getdisplaygeometry"_s});
    return probe.waitForFinished(5000) && probe.exitCode() == 0;
  }
  // The remote display's X server ended (SIGTERM, as a shutdown ends it).
  bool killRemoteDisplay() {
    const QProcessEnvironment remote = remoteEnvironment();
    const qint64 pid = stackState().value(u"display"_s).toObject().value(u"pid"_s).toVariant().toLongLong();
    _remoteServerPid = _restartedServer ? _restartedServer->processId() : pid;
    if (_remoteServerPid <= 0) return fail(u"the stack names no remote display"_s);
    ::kill(pid_t(_remoteServerPid), SIGTERM);
    if (!vn::test::waitUntil([&] { return !remoteDisplayAnswers(remote); }, 15000)) {
      return fail(u"the remote display still answers after its end"_s);
    }
    if (_restartedServer) _restartedServer->waitForFinished(5000);
    return true;
  }
  // The remote display started again on its number and key, with a terminal on it.
  bool restartRemoteDisplay() {
    const QProcessEnvironment remote = remoteEnvironment();
    const QString number = remote.value(u"DISPLAY"_s);
    _restartedServer = own(u"Xvfb"_s,
                           {number, u"-auth"_s, remote.value(u"XAUTHORITY"_s), u"-screen"_s, u"0"_s, u"1600x900x24"_s,
                            u"-nolisten"_s, u"tcp"_s, u"-noreset"_s},
                           remote);
    if (!vn::test::waitUntil([&] { return remoteDisplayAnswers(remote); }, 15000)) {
      return fail(u"the remote display did not start again"_s);
    }
    own(u"xterm"_s, {u"-geometry"_s, u"100x30+80+60"_s, u"-title"_s, u"Remote shell"_s}, remote);
    animateRemoteDisplay();
    return true;
  }

 private:
  void writeSamples() const {
    QFile file(_samplesPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write("round,seconds,app_kb,engines,engines_kb\n");
    for (const Sample& taken : _samples) {
      file.write(QByteArray::number(taken.round) + ',' + QByteArray::number(taken.seconds, 'f', 1) + ',' +
                 QByteArray::number(taken.appKb) + ',' + QByteArray::number(taken.engines) + ',' +
                 QByteArray::number(taken.enginesKb) + '\n');
    }
  }

  QElapsedTimer _clock;
  QStringList _faults;
  std::vector<Sample> _samples;
  std::map<QString, std::vector<qint64>> _openEngineKb;
  std::vector<std::unique_ptr<QProcess>> _owned;
  QProcess* _restartedServer = nullptr;
  qint64 _remoteServerPid = 0;
  QString _samplesPath;
};

// The app's memory over the run: first and last samples after the warm-up rounds, growth per
// session (against the round) and per hour (against the time).
void reportMemory(benchmark::State& state, const EnduranceRun& run, int warmUp) {
  std::vector<std::pair<double, double>> perRound;
  std::vector<std::pair<double, double>> perSecond;
  for (const Sample& taken : run.samples()) {
    if (taken.round < warmUp) continue;
    perRound.emplace_back(taken.round, taken.appKb / 1024.0);
    perSecond.emplace_back(taken.seconds, taken.appKb / 1024.0);
  }
  if (perRound.empty()) return;
  state.counters["app_first_MB"] = perRound.front().second;
  state.counters["app_last_MB"] = perRound.back().second;
  state.counters["MB_per_session"] = slopeOf(perRound);
  state.counters["MB_per_hour"] = slopeOf(perSecond) * 3600;
  state.counters["engines_left"] = run.samples().back().engines;
  for (const auto& [feature, kb] : run.openEngineKb()) {
    if (kb.empty()) continue;
    const std::string name = feature.toStdString();
    state.counters[name + "_engine_first_MB"] = kb.front() / 1024.0;
    state.counters[name + "_engine_last_MB"] = kb.back() / 1024.0;
    std::vector<std::pair<double, double>> points;
    for (size_t i = 0; i < kb.size(); ++i) points.emplace_back(double(i), kb[i] / 1024.0);
    state.counters[name + "_engine_MB_per_session"] = slopeOf(points);
  }
  std::fprintf(stderr, "endurance: app %.1f MB after round %d, %.1f MB after round %d (%.0f s); %.3f MB a session, %.2f MB an hour\n",
               perRound.front().second, int(perRound.front().first), perRound.back().second,
               int(perRound.back().first), perSecond.back().first, slopeOf(perRound), slopeOf(perSecond) * 3600);
}

void reportFaults(benchmark::State& state, const EnduranceRun& run) {
  state.counters["faults"] = run.faults().size();
  if (!run.faults().isEmpty()) {
    state.SetLabel(run.faults().first().toStdString());
    for (const QString& fault : run.faults()) std::fprintf(stderr, "endurance fault: %s\n", qPrintable(fault));
  }
}

// Waits out `seconds` from the run's start, sampling now and then.
void waitUntilSecond(EnduranceRun& run, double seconds, int round) {
  while (run.elapsedSeconds() < seconds) {
    QThread::msleep(unsigned(std::min(10000.0, (seconds - run.elapsedSeconds()) * 1000) + 1));
    if (run.elapsedSeconds() < seconds) run.sample(round);
  }
}

void BM_SessionLoop(benchmark::State& state) {
  const int rounds = settingOf("VN_ENDURANCE_ROUNDS", 100);
  for (auto _ : state) {
    EnduranceRun run;
    run.setSamplesPath(qEnvironmentVariable("VN_ENDURANCE_SAMPLES"));
    int opened = 0;
    if (run.begin()) {
      run.sample(0);
      for (int round = 1; round <= rounds; ++round) {
        const bool desktop = run.openDesktop(kLiveHost);
        if (desktop) run.noteOpenEngines(u"desktop"_s);
        run.closeDesktop(kLiveHost, 0, desktop);
        const bool files = run.useFeature(0, 0);
        opened += int(desktop) + int(files);
        run.sample(round);
        if (run.faults().size() > 10) break;
      }
    }
    state.counters["sessions"] = opened;
    reportMemory(state, run, 5);
    reportFaults(state, run);
    run.end();
  }
}
BENCHMARK(BM_SessionLoop)->Iterations(1)->Unit(benchmark::kSecond);

// Desktops of both live hosts open at once, as two tabs of the session window, then closed.
void BM_BothLiveDesktopsAtOnce(benchmark::State& state) {
  const int rounds = settingOf("VN_ENDURANCE_ROUNDS", 20);
  for (auto _ : state) {
    EnduranceRun run;
    run.setSamplesPath(qEnvironmentVariable("VN_ENDURANCE_SAMPLES"));
    int opened = 0;
    if (run.begin()) {
      // Each host's password typed once in a window of its own and kept, so that neither asks in
      // a tab.
      for (const Host& host : {kLiveHost, kSecondLiveHost}) {
        const bool alone = run.openDesktop(host);
        run.closeDesktop(host, 0, alone);
      }
      run.sample(0);
      for (int round = 1; round <= rounds && run.faults().size() <= 10; ++round) {
        const bool first = run.openDesktop(kSecondLiveHost);
        const bool second = run.openDesktop(kLiveHost);
        if (first && second) run.noteOpenEngines(u"two_desktops"_s);
        opened += int(first) + int(second);
        run.closeDesktop(kLiveHost, first ? 1 : 0, second);
        run.closeDesktop(kSecondLiveHost, 0, first);
        run.sample(round);
      }
    }
    state.counters["sessions"] = opened;
    reportMemory(state, run, 2);
    reportFaults(state, run);
    run.end();
  }
}
BENCHMARK(BM_BothLiveDesktopsAtOnce)->Iterations(1)->Unit(benchmark::kSecond);

void BM_LiveDesktopEndurance(benchmark::State& state) {
  const int minutes = settingOf("VN_ENDURANCE_MINUTES", 30);
  for (auto _ : state) {
    EnduranceRun run;
    run.setSamplesPath(qEnvironmentVariable("VN_ENDURANCE_SAMPLES"));
    if (run.begin()) {
      run.animateRemoteDisplay();
      run.sample(0);
      if (run.openDesktop(kLiveHost)) {
        run.noteOpenEngines(u"desktop"_s);
        const double opened = run.elapsedSeconds();
        while (run.elapsedSeconds() < opened + minutes * 60.0) {
          QThread::msleep(10000);
          run.sample(1);
          run.noteOpenEngines(u"desktop"_s);
        }
        if (run.state(EnduranceRun::sessionOf(u"desktop"_s, kLiveHost.id, u"desktop"_s)) != u"success"_s) {
          run.fail(u"the live desktop did not stay connected"_s);
        }
        run.closeDesktop(kLiveHost, 0);
        run.sample(2);
      }
    }
    reportMemory(state, run, 1);
    reportFaults(state, run);
    run.end();
  }
}
BENCHMARK(BM_LiveDesktopEndurance)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ScriptedHourOfUse(benchmark::State& state) {
  const int rounds = settingOf("VN_ENDURANCE_ROUNDS", 50);
  const int minutes = settingOf("VN_ENDURANCE_MINUTES", 60);
  for (auto _ : state) {
    EnduranceRun run;
    run.setSamplesPath(qEnvironmentVariable("VN_ENDURANCE_SAMPLES"));
    int openedAtEnd = 0;
    int refusedWhileDown = 0;
    if (run.begin()) {
      run.animateRemoteDisplay();
      run.sample(0);
      const double slot = minutes * 60.0 / rounds;
      for (int round = 1; round <= rounds; ++round) {
        if (round == std::max(1, rounds / 3) || round == std::max(2, 2 * rounds / 3)) {
          // The remote display goes: the live host's desktop does not connect, and says so; once it
          // is back the desktop opens again.
          if (run.killRemoteDisplay()) {
            const EnduranceRun::Reply opened = run.curl(u"POST"_s, u"/api/v1/control/desktop/open"_s, {{u"remote_id"_s, kLiveHost.id}});
            const QString session = EnduranceRun::sessionOf(u"desktop"_s, kLiveHost.id, u"desktop"_s);
            QString last;
            vn::test::waitUntil([&] { return !(last = run.state(session)).isEmpty() && last != u"connecting"_s; }, 30000);
            if (last != u"success"_s) ++refusedWhileDown;
            std::fprintf(stderr, "endurance: with the remote display down the live desktop's state is \"%s\" (%s)\n",
                         qPrintable(last), QJsonDocument(opened.body).toJson(QJsonDocument::Compact).constData());
            run.curl(u"POST"_s, u"/api/v1/control/desktop/close"_s, {{u"remote_id"_s, kLiveHost.id}});
            run.waitSessions(0, u"after the desktop of a display that is down"_s);
            run.restartRemoteDisplay();
          }
        }
        const Host& host = kDesktopHosts[(round - 1) % kDesktopHosts.size()];
        const bool desktop = run.openDesktop(host);
        if (desktop) run.noteOpenEngines(u"desktop"_s);
        run.closeDesktop(host, 0, desktop);
        run.useFeature(round - 1, 0);
        run.sample(round);
        waitUntilSecond(run, round * slot, round);
      }
      // Every host still opens.
      for (const Host& host : kDesktopHosts) {
        const bool opened = run.openDesktop(host);
        openedAtEnd += int(opened);
        run.closeDesktop(host, 0, opened);
      }
      run.sample(rounds + 1);
      state.counters["desktop_sessions"] = rounds + kDesktopHosts.size();
    }
    state.counters["hosts_opening_at_end"] = openedAtEnd;
    state.counters["display_down_refused"] = refusedWhileDown;
    if (openedAtEnd != kDesktopHosts.size()) run.fail(u"not every host opened at the end"_s);
    reportMemory(state, run, 3);
    reportFaults(state, run);
    run.end();
  }
}
BENCHMARK(BM_ScriptedHourOfUse)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  int none = 1;
  ::testing::InitGoogleTest(&none, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
