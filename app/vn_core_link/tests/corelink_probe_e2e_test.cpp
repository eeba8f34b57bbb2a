// Runs vn_corelink_probe against the stand-in core and checks, from outside, what the core was
// called with and what the listeners received.

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "install_paths.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A blocking line client of the stand-in's control socket.
class ControlClient {
 public:
  ~ControlClient() {
    if (_fd >= 0) {
      ::close(_fd);
    }
  }
  bool connectTo(const QString& path) {
    _fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = path.toLocal8Bit();
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    return ::connect(_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  // Sends one line and returns the answer line (empty after a time-out).
  QByteArray send(const QByteArray& line) {
    const QByteArray out = line + '\n';
    if (::write(_fd, out.constData(), static_cast<size_t>(out.size())) != out.size()) {
      return {};
    }
    QElapsedTimer timer;
    timer.start();
    while (!_buffer.contains('\n') && timer.elapsed() < 5000) {
      pollfd fd{_fd, POLLIN, 0};
      if (::poll(&fd, 1, 100) > 0) {
        char chunk[4096];
        const ssize_t n = ::read(_fd, chunk, sizeof chunk);
        if (n <= 0) {
          break;
        }
        _buffer.append(chunk, n);
      }
    }
    const qsizetype newline = _buffer.indexOf('\n');
    if (newline < 0) {
      return {};
    }
    const QByteArray answer = _buffer.left(newline);
    _buffer.remove(0, newline + 1);
    return answer;
  }

 private:
  int _fd = -1;
  QByteArray _buffer;
};

class ProbeRun {
 public:
  explicit ProbeRun(const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VN_CORE_STANDIN_DIR"_s, _standinDir.path());
    _process.setProcessEnvironment(env);
    // Started from a folder that holds nothing of the installation.
    _process.setWorkingDirectory(_workDir.path());
    _process.start(QString::fromUtf8(VN_PROBE_PATH), arguments);
  }
  ~ProbeRun() {
    if (_process.state() != QProcess::NotRunning) {
      _process.kill();
      _process.waitForFinished(5000);
    }
  }

  bool started() {
    if (!_process.waitForStarted(10000)) {
      return false;
    }
    // Kept: the process id reads 0 once the probe has ended.
    _pid = _process.processId();
    return true;
  }
  QString base() const { return _standinDir.path() + u"/core-"_s + QString::number(_pid); }

  QList<QJsonObject> calls() const {
    QFile file(base() + u".log"_s);
    QList<QJsonObject> lines;
    if (!file.open(QIODevice::ReadOnly)) {
      return lines;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (!line.isEmpty()) {
        lines.append(QJsonDocument::fromJson(line).object());
      }
    }
    return lines;
  }
  QList<QJsonObject> callsOf(const QString& fn) const {
    QList<QJsonObject> matching;
    for (const auto& call : calls()) {
      if (call.value("fn"_L1).toString() == fn) {
        matching.append(call);
      }
    }
    return matching;
  }

  bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > 10000) {
        return false;
      }
      _process.waitForReadyRead(50);
      _stdout += _process.readAllStandardOutput();
      _stderr += _process.readAllStandardError();
    }
    return true;
  }
  bool waitForCalls(int count) { return waitFor([this, count] { return calls().size() >= count; }); }

  bool connectControl() {
    return waitFor([this] { return QFileInfo::exists(base() + u".sock"_s); }) &&
           _control.connectTo(base() + u".sock"_s);
  }
  QJsonObject command(const QJsonObject& command) {
    return QJsonDocument::fromJson(_control.send(QJsonDocument(command).toJson(QJsonDocument::Compact)))
        .object();
  }
  QJsonObject rawCommand(const QByteArray& line) { return QJsonDocument::fromJson(_control.send(line)).object(); }

  void write(const QByteArray& line) { _process.write(line + '\n'); }
  // Closes standard input and waits for the probe to end; false when it did not.
  bool finish() {
    _process.closeWriteChannel();
    const bool ended = _process.waitForFinished(10000);
    _stdout += _process.readAllStandardOutput();
    _stderr += _process.readAllStandardError();
    return ended && _process.exitStatus() == QProcess::NormalExit && _process.exitCode() == 0;
  }
  QStringList stdoutLines() {
    _stdout += _process.readAllStandardOutput();
    return QString::fromUtf8(_stdout).split(u'\n', Qt::SkipEmptyParts);
  }
  QString stderrText() {
    _stderr += _process.readAllStandardError();
    return QString::fromUtf8(_stderr);
  }
  bool waitForStdoutLines(int count) {
    return waitFor([this, count] { return stdoutLines().size() >= count; });
  }

 private:
  QTemporaryDir _standinDir;
  QTemporaryDir _workDir;
  QProcess _process;
  qint64 _pid = 0;
  ControlClient _control;
  QByteArray _stdout;
  QByteArray _stderr;
};

QString installationDir() { return QFileInfo(QString::fromUtf8(VN_PROBE_PATH)).canonicalPath(); }
QString modulesDir() { return installationDir() + u'/' + vn::platform::modulesDirName(); }
QString configIni() { return QDir::cleanPath(installationDir() + u"/../config.ini"_s); }

QJsonArray args(const QJsonObject& call) { return call.value("args"_L1).toArray(); }

TEST(CoreLinkProbeTest, StartsTheCoreWithPortEnvironmentAndConfiguration) {
  ProbeRun probe({u"--window-id"_s, u"5"_s});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.waitForCalls(3));
  const auto calls = probe.calls();
  ASSERT_GE(calls.size(), 3);

  EXPECT_EQ(calls[0].value("fn"_L1).toString(), u"vn_core_link_init"_s);
  const QJsonArray init = args(calls[0]);
  ASSERT_EQ(init.size(), 5);
  EXPECT_TRUE(init[0].isDouble()) << "apiData must not be null";
  EXPECT_GT(init[1].toInteger(), 0) << "the port number";
  EXPECT_EQ(init[2].toInteger(), 5);
  EXPECT_EQ(init[3].toInteger(), -1);
  EXPECT_EQ(init[4].toInteger(), 0);

  EXPECT_EQ(calls[1].value("fn"_L1).toString(), u"vn_core_link_runtime_set_env"_s);
  EXPECT_EQ(args(calls[1]), (QJsonArray{u"vn.env.modules.dir"_s, 3, modulesDir(), 18}));
  EXPECT_EQ(calls[2].value("fn"_L1).toString(), u"vn_core_link_set_iniconfig"_s);
  EXPECT_EQ(args(calls[2]), (QJsonArray{true, configIni()}));
  EXPECT_TRUE(calls[0].value("main_thread"_L1).toBool());

  ASSERT_TRUE(probe.finish());
  const auto uninit = probe.callsOf(u"vn_core_link_uninit"_s);
  ASSERT_EQ(uninit.size(), 1);
  EXPECT_EQ(args(uninit[0]), QJsonArray{5});
}

TEST(CoreLinkProbeTest, WindowIdFromArgumentsAndMode) {
  struct Case {
    QStringList arguments;
    qint64 windowId;
  };
  const Case cases[] = {{{u"--window-id"_s, u"abc"_s}, -1},
                        {{}, -1},
                        {{u"--window-id"_s, u"5"_s, u"--helper-mode"_s}, 0}};
  for (const auto& c : cases) {
    ProbeRun probe(c.arguments);
    ASSERT_TRUE(probe.started());
    ASSERT_TRUE(probe.waitForCalls(1));
    EXPECT_EQ(args(probe.calls()[0])[2].toInteger(), c.windowId) << c.arguments.join(u' ').toStdString();
    EXPECT_TRUE(probe.finish());
  }
}

TEST(CoreLinkProbeTest, SslAuthModeAndWarmup) {
  ProbeRun probe({u"--window-id"_s, u"5"_s});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.waitForCalls(3));
  probe.write("ssl-auth true");
  probe.write("ssl-auth false");
  probe.write("warmup");
  ASSERT_TRUE(probe.waitFor([&] { return probe.calls().size() >= 6; }));
  ASSERT_TRUE(probe.finish());

  QList<QJsonArray> ssl;
  for (const auto& call : probe.callsOf(u"vn_core_link_runtime_set_env"_s)) {
    if (args(call)[0].toString() == u"vn.env.ssl.authmode"_s) {
      ssl.append(args(call));
    }
  }
  ASSERT_EQ(ssl.size(), 2);
  EXPECT_EQ(ssl[0], (QJsonArray{u"vn.env.ssl.authmode"_s, 3, u"0"_s, 19}));
  EXPECT_EQ(ssl[1], (QJsonArray{u"vn.env.ssl.authmode"_s, 3, u"1"_s, 19}));

  const auto warmup = probe.callsOf(u"vn_core_link_warmup"_s);
  ASSERT_EQ(warmup.size(), 1);
  EXPECT_EQ(args(warmup[0]), (QJsonArray{modulesDir(), configIni()}));
  EXPECT_FALSE(warmup[0].value("main_thread"_L1).toBool());
}

TEST(CoreLinkProbeTest, PostedMessagesReachTheListeners) {
  ProbeRun probe({u"--window-id"_s, u"5"_s, u"--core-id"_s, u"9"_s});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.waitForCalls(3));
  ASSERT_TRUE(probe.connectControl());

  const QJsonObject ok{{u"ok"_s, true}};
  // Console cursor, header given as raw bytes, delivered as a byte list.
  EXPECT_EQ(probe.command({{u"cmd"_s, u"post"_s},
                           {u"header_hex"_s, u"05000000060000000900000000000000"
                                             u"5000190003000400" u"78002C0107000000"
                                             u"000000004F001800" u"0000000000000000"_s}}),
            ok);
  // The same kind of message through a native address.
  EXPECT_EQ(probe.command({{u"cmd"_s, u"post"_s},
                           {u"element0"_s, u"address"_s},
                           {u"header"_s, QJsonObject{{u"scope"_s, 2}, {u"type"_s, 5}, {u"id"_s, 9},
                                                     {u"args"_s, QJsonArray{QJsonObject{{u"h"_s, 1920},
                                                                                        {u"l"_s, 1080}}}}}}}),
            ok);
  // Payload text.
  EXPECT_EQ(probe.command({{u"cmd"_s, u"post"_s},
                           {u"header"_s, QJsonObject{{u"scope"_s, 2}, {u"type"_s, 21}, {u"id"_s, 9}}},
                           {u"payload"_s, QJsonArray{QJsonObject{{u"text"_s, u"hello"_s}}}}}),
            ok);
  // A message for another plug-in id reaches nobody.
  EXPECT_EQ(probe.command({{u"cmd"_s, u"post"_s},
                           {u"header"_s, QJsonObject{{u"scope"_s, 2}, {u"type"_s, 1}, {u"id"_s, 10}}}}),
            ok);
  // Connector message: routed by args[0].h.
  EXPECT_EQ(probe.command({{u"cmd"_s, u"post"_s},
                           {u"header"_s, QJsonObject{{u"scope"_s, 1},
                                                     {u"args"_s, QJsonArray{QJsonObject{{u"h"_s, 9},
                                                                                        {u"l"_s, 3}}}}}}}),
            ok);
  ASSERT_TRUE(probe.waitForStdoutLines(4));
  EXPECT_EQ(probe.stdoutLines(),
            (QStringList{u"ControlCMDListener.onChangeCursor(Coord(X: 80, Y: 25), Coord(X: 3, Y: 4), "
                         u"Coord(X: 120, Y: 300), SmallRect(L: 0, T: 0, R: 79, B: 24), 7)"_s,
                         u"ControlDesktopListener.onDisplayChanged(1920, 1080)"_s,
                         u"ControlDesktopListener.onReceivedChatMessage(\"hello\")"_s,
                         u"ConnectorListener.onEvent(3, 0)"_s}));
  ASSERT_TRUE(probe.finish());
  EXPECT_FALSE(probe.stderrText().contains(u"hdr type"_s)) << probe.stderrText().toStdString();
  EXPECT_TRUE(probe.stderrText().contains(u" [native-log][dispatch] pluginid 9, state 3, error 0"_s));
}

TEST(CoreLinkProbeTest, BadInputIsAnsweredAndNothingBreaks) {
  ProbeRun probe({u"--window-id"_s, u"5"_s});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.waitForCalls(3));
  ASSERT_TRUE(probe.connectControl());

  EXPECT_TRUE(probe.rawCommand("this is not json").contains("error"_L1));
  EXPECT_TRUE(probe.rawCommand(R"({"cmd":"fly"})").contains("error"_L1));
  EXPECT_TRUE(probe.rawCommand(R"({"cmd":"post","header_hex":"zz"})").contains("error"_L1));
  EXPECT_TRUE(probe.rawCommand(R"({"cmd":"post","header":{"scope":"two"}})").contains("error"_L1));
  // Messages the app must reject: 47 header bytes, an empty list, a text header, scope 9.
  const QJsonObject ok{{u"ok"_s, true}};
  EXPECT_EQ(probe.rawCommand(QByteArray(R"({"cmd":"post","header_hex":")") + QByteArray(94, '0') + "\"}"), ok);
  EXPECT_EQ(probe.rawCommand(R"({"cmd":"post","element0":"none"})"), ok);
  EXPECT_EQ(probe.rawCommand(R"({"cmd":"post","element0":"text","text0":"x"})"), ok);
  EXPECT_EQ(probe.rawCommand(R"({"cmd":"post","header":{"scope":9}})"), ok);
  EXPECT_EQ(probe.rawCommand(R"({"cmd":"post","header":{"scope":2,"type":21,"id":7},"payload":[{"bytes":[1,2]}]})"), ok);
  EXPECT_EQ(probe.rawCommand(R"({"cmd":"post","header":{"scope":2,"type":1,"id":7}})"), ok);
  ASSERT_TRUE(probe.waitForStdoutLines(1));
  EXPECT_EQ(probe.stdoutLines(), QStringList{u"ControlDesktopListener.onNewFrameEvent()"_s});
  ASSERT_TRUE(probe.finish());
  const QString console = probe.stderrText();
  EXPECT_TRUE(console.contains(u"[native-msg] invalid msg size 47"_s)) << console.toStdString();
  EXPECT_TRUE(console.contains(u"[native-msg] invalid msg, empty array"_s));
  EXPECT_TRUE(console.contains(u"Uncaught error: "_s));
  EXPECT_TRUE(console.contains(u" [native-msg] scope 9 type 0 id 0"_s));
  EXPECT_TRUE(console.contains(u"][Lumo]["_s));
}

TEST(CoreLinkProbeTest, ScriptedResultsAndQuit) {
  ProbeRun probe({u"--window-id"_s, u"5"_s});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.waitForCalls(3));
  ASSERT_TRUE(probe.connectControl());
  EXPECT_TRUE(probe.rawCommand(R"({"cmd":"answer","fn":"vn_core_link_init"})").contains("error"_L1));
  EXPECT_EQ(probe.rawCommand(R"({"cmd":"answer","fn":"vn_core_link_init","results":[3]})"),
            (QJsonObject{{u"ok"_s, true}}));
  EXPECT_EQ(probe.rawCommand(R"({"cmd":"quit"})"), (QJsonObject{{u"ok"_s, true}}));
  EXPECT_TRUE(probe.waitFor([&] { return !QFileInfo::exists(probe.base() + u".sock"_s); }));
  ASSERT_TRUE(probe.finish());
}

}  // namespace
