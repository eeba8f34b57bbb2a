#include <QtCore/QCborArray>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtNetwork/QLocalServer>
#include <QtCore/QtEndian>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <signal.h>
#include <sys/stat.h>

#include "await_task.h"
#include "wait_until.h"
#include "cbor_frame.h"
#include "multi_window_client.h"
#include "multi_window_hub.h"
#include "stranger_peer.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::toolkit;
using vn::test::awaitTask;

namespace {

bool hubWaitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  return vn::test::waitUntil(done, timeoutMs);
}

// A hub whose sub-windows are fake engines.
class WindowHubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Window ids start at 1 for every hub; what earlier hubs' engines wrote must not be read.
    const QStringList stale = QDir(dumpDir()).entryList({u"launch-*"_s, u"pid-*"_s}, QDir::Files);
    for (const QString& name : stale) QFile::remove(dumpDir() + u'/' + name);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"FAKE_ENGINE_DUMP"_s, dumpDir());
    hub.setAppPath(QString::fromUtf8(FAKE_ENGINE_PATH));
    hub.setChildEnvironment(environment);
    QString error;
    ASSERT_TRUE(hub.listen(&error)) << error.toStdString();
    QObject::connect(&hub, &MultiWindowHub::windowConnected, [this](qint64 id) { connected.append(id); });
    hub.setMethodReceiver([this](QString method, QCborValue arguments, qint64 from) {
      return receive(std::move(method), std::move(arguments), from);
    });
  }
  static QString dumpDir() { return qEnvironmentVariable("VN_RUNTIME_DIR"); }
  QCoro::Task<QCborValue> receive(QString method, QCborValue arguments, qint64 from) {
    received.append(method + u'@' + QString::number(from));
    if (method == u"answerError"_s) throw WindowAnswerError(u"main says no"_s);
    co_return cborMap(u"from"_s, from, u"payload"_s, arguments);
  }
  qint64 createConnected() {
    const qint64 id = awaitTask(hub.createWindow(u"{}"_s));
    EXPECT_TRUE(hubWaitUntil([&] { return connected.contains(id); }));
    return id;
  }
  qint64 createSilent() {
    qputenv("FAKE_ENGINE_MODE", "silent");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"FAKE_ENGINE_DUMP"_s, dumpDir());
    hub.setChildEnvironment(environment);
    const qint64 id = awaitTask(hub.createWindow(u"{}"_s));
    qunsetenv("FAKE_ENGINE_MODE");
    environment.remove(u"FAKE_ENGINE_MODE"_s);
    hub.setChildEnvironment(environment);
    EXPECT_TRUE(hubWaitUntil([&] { return QFile::exists(dumpDir() + u"/launch-"_s + QString::number(id)); }));
    return id;
  }
  SubWindowLaunch launchOf(qint64 id) {
    QFile file(dumpDir() + u"/launch-"_s + QString::number(id));
    file.open(QIODevice::ReadOnly);
    return parseSubWindowLaunch(file.readAll());
  }
  // A raw peer: connects, sends `frames`, and reports whether the hub closed the connection.
  bool closedAfter(const QList<QByteArray>& frames, QLocalSocket& socket) {
    socket.connectToServer(hub.address());
    if (!hubWaitUntil([&] { return socket.state() == QLocalSocket::ConnectedState; })) return false;
    for (const QByteArray& frame : frames) socket.write(frame);
    socket.flush();
    return hubWaitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 3000);
  }

  MultiWindowHub hub;
  QList<qint64> connected;
  QStringList received;
};

// The lines the hub logs while it lives, for tests that look for a refusal line.
class WarningCapture {
 public:
  WarningCapture() {
    gLines = &_lines;
    gPrevious = qInstallMessageHandler(&WarningCapture::handle);
  }
  ~WarningCapture() {
    qInstallMessageHandler(gPrevious);
    gLines = nullptr;
  }
  const QStringList& lines() const { return _lines; }
  bool contains(const QString& part) const {
    for (const QString& line : _lines) {
      if (line.contains(part)) return true;
    }
    return false;
  }

 private:
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (gLines != nullptr) gLines->append(message);
    if (gPrevious != nullptr) gPrevious(type, context, message);
  }
  static inline QStringList* gLines = nullptr;
  static inline QtMessageHandler gPrevious = nullptr;
  QStringList _lines;
};

// One end of a window socket played by the test: a sub-window admitted with the secret of a silent
// engine, or the hub's end of a client's connection.
class RawWindow {
 public:
  RawWindow() : _socket(std::make_unique<QLocalSocket>()) {}
  explicit RawWindow(QLocalSocket* accepted) : _socket(accepted) {}

  bool connect(const QString& address, qint64 id, const QByteArray& secret);
  void send(const QCborMap& envelope) { sendBytes(encodeCborFrame(envelope)); }
  void sendBytes(const QByteArray& bytes) {
    _socket->write(bytes);
    _socket->flush();
  }
  // The next envelope from the other end, or an empty map after the time-out.
  QCborMap next(int timeoutMs = 5000) {
    std::optional<QCborValue> value;
    vn::test::waitUntil([&] {
      _reader.append(_socket->readAll());
      value = _reader.next();
      return value.has_value();
    }, timeoutMs);
    return value ? value->toMap() : QCborMap();
  }
  bool isConnected() const { return _socket->state() == QLocalSocket::ConnectedState; }

 private:
  std::unique_ptr<QLocalSocket> _socket;
  CborFrameReader _reader;
};

QByteArray hello(qint64 id, const QByteArray& secret) {
  return encodeCborFrame(cborMap(u"k"_s, u"hello"_s, u"w"_s, id, u"s"_s, secret));
}

QByteArray call(qint64 from) {
  return encodeCborFrame(cborMap(u"k"_s, u"call"_s, u"c"_s, 1, u"t"_s, 0, u"m"_s, u"m"_s, u"f"_s, from));
}

bool RawWindow::connect(const QString& address, qint64 id, const QByteArray& secret) {
  _socket->connectToServer(address);
  if (!vn::test::waitUntil([&] { return isConnected(); })) return false;
  sendBytes(hello(id, secret));
  return true;
}

// Waits for a call's result and keeps it, so that a test can see it is still open.
struct CallResult {
  bool done = false;
  QCborValue value;
  QString error;
};

QCoro::Task<> collect(QCoro::Task<QCborValue> call, std::shared_ptr<CallResult> result) {
  try {
    result->value = co_await std::move(call);
  } catch (const std::exception& error) {
    result->error = QString::fromUtf8(error.what());
  }
  result->done = true;
}

}  // namespace

TEST_F(WindowHubTest, RuntimeFolderIsPrivate) {
  struct stat folder {};
  ASSERT_EQ(::stat(qgetenv("VN_RUNTIME_DIR").constData(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_TRUE(hub.address().startsWith(qEnvironmentVariable("VN_RUNTIME_DIR")));
  // The socket itself is its owner's only, whatever the process's file-mode mask.
  struct stat socket {};
  ASSERT_EQ(::stat(QFile::encodeName(hub.address()).constData(), &socket), 0);
  EXPECT_TRUE(S_ISSOCK(socket.st_mode));
  EXPECT_EQ(socket.st_mode & 077, 0u);
}

TEST_F(WindowHubTest, CallsKeepValueKindsAndCarryTheAuthenticatedSender) {
  const qint64 first = createConnected();
  const qint64 second = createConnected();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(hub.openWindowIds(), (QList<qint64>{1, 2}));
  const QCborMap payload = cborMap(u"i"_s, 1, u"d"_s, 1.5, u"b"_s, QByteArray("\x01", 1), u"t"_s,
                                   u"1"_s, u"n"_s, QCborValue(QCborValue::Null));
  const QCborMap echoed = awaitTask(hub.invokeMethod(first, u"echo"_s, payload)).toMap();
  EXPECT_EQ(echoed.value(u"from"_s).toInteger(), 0);
  EXPECT_EQ(echoed.value(u"payload"_s).toMap(), payload);
  EXPECT_EQ(echoed.value(u"kinds"_s).toArray(),
            (QCborArray{int(QCborValue::Integer), int(QCborValue::Double), int(QCborValue::ByteArray),
                        int(QCborValue::String), int(QCborValue::Null)}));
  // A sub-window's call reaches the main receiver and a sibling with its own id as sender.
  const QCborMap viaMain = awaitTask(hub.invokeAs(second, 0, u"hello"_s, QCborMap())).toMap();
  EXPECT_EQ(viaMain.value(u"from"_s).toInteger(), 2);
  const QCborMap relayed = awaitTask(hub.invokeMethod(
      second, u"callMain"_s, cborMap(u"m"_s, u"fromChild"_s, u"p"_s, 5))).toMap();
  EXPECT_EQ(relayed.value(u"from"_s).toInteger(), second);
  EXPECT_TRUE(received.contains(u"fromChild@2"_s));
  const QCborMap sibling = awaitTask(hub.invokeAs(second, first, u"echo"_s, QCborMap())).toMap();
  EXPECT_EQ(sibling.value(u"from"_s).toInteger(), 2);
}

// An error answer is the handler's own answer: every route carries it as such, with its message,
// while any other handler error stays a failed call.
TEST_F(WindowHubTest, ErrorAnswersReachTheCallerApartFromResultsAndFailures) {
  const qint64 first = createConnected();
  const qint64 second = createConnected();
  auto answerOf = [](QCoro::Task<QCborValue> call) -> std::pair<QString, QString> {
    try {
      awaitTask(std::move(call));
      return {u"value"_s, QString()};
    } catch (const WindowAnswerError& answer) {
      return {u"answer"_s, answer.message()};
    } catch (const MultiWindowError& error) {
      return {u"failed"_s, error.message()};
    }
  };
  const QCborMap message = cborMap(u"message"_s, u"timed out after 5 s"_s);
  EXPECT_EQ(answerOf(hub.invokeMethod(first, u"answerError"_s, message)),
            std::make_pair(u"answer"_s, u"timed out after 5 s"_s));
  EXPECT_EQ(answerOf(hub.invokeAs(second, first, u"answerError"_s, message)),
            std::make_pair(u"answer"_s, u"timed out after 5 s"_s));
  EXPECT_EQ(answerOf(hub.invokeMethod(second, u"callMain"_s, cborMap(u"m"_s, u"answerError"_s))),
            std::make_pair(u"answer"_s, u"main says no"_s));
  EXPECT_EQ(answerOf(hub.invokeMethod(first, u"answerError"_s, cborMap(u"message"_s, QString()))),
            std::make_pair(u"answer"_s, QString()));
  EXPECT_EQ(answerOf(hub.invokeMethod(first, u"fail"_s, QCborMap())).first, u"failed"_s);
  EXPECT_EQ(answerOf(hub.invokeMethod(first, u"echo"_s, QCborMap())).first, u"value"_s);
}

TEST_F(WindowHubTest, CallsAreNotSerialised) {
  const qint64 id = createConnected();
  QString slow;
  auto pending = [](MultiWindowHub* h, qint64 target, QString* out) -> QCoro::Task<> {
    *out = (co_await h->invokeMethod(target, u"slow"_s, QCborMap())).toString();
  }(&hub, id, &slow);
  // A quick call overtakes the slow one that is still running in the same engine.
  EXPECT_FALSE(awaitTask(hub.invokeMethod(id, u"echo"_s, QCborMap())).isNull());
  EXPECT_TRUE(slow.isEmpty());
  EXPECT_TRUE(hubWaitUntil([&] { return !slow.isEmpty(); }));
}

TEST_F(WindowHubTest, UndeliverableCallsFailInsteadOfHanging) {
  EXPECT_THROW(awaitTask(hub.invokeMethod(9, u"echo"_s, QCborMap())), MultiWindowError);
  const qint64 silent = createSilent();
  EXPECT_THROW(awaitTask(hub.invokeMethod(silent, u"echo"_s, QCborMap())), MultiWindowError);
  const qint64 id = createConnected();
  EXPECT_THROW(awaitTask(hub.invokeMethod(id, u"exit"_s, QCborMap())), MultiWindowError);
  EXPECT_TRUE(hubWaitUntil([&] { return !hub.openWindowIds().contains(id); }));
  EXPECT_THROW(awaitTask(hub.invokeMethod(id, u"echo"_s, QCborMap())), MultiWindowError);
}

TEST_F(WindowHubTest, OperationsSentBeforeTheEngineConnectsAreCarriedOutAfterwards) {
  const qint64 id = awaitTask(hub.createWindow(u"{}"_s));
  EXPECT_FALSE(connected.contains(id));
  awaitTask(hub.windowOperation(id, u"setSize"_s, cborMap(u"w"_s, 150, u"h"_s, 90)));
  EXPECT_TRUE(connected.contains(id));
  EXPECT_FALSE(awaitTask(hub.windowOperation(id, u"isMinimized"_s, {})).toBool());
}

// A notice sizes itself at its start while its creator's starting frame is still waiting for the
// engine: the creator's earlier frame must reach the window first, never undo the window's own.
TEST_F(WindowHubTest, AWindowsOwnSizeAtItsStartIsNotUndoneByItsCreatorsEarlierFrame) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"FAKE_ENGINE_DUMP"_s, dumpDir());
  environment.insert(u"FAKE_ENGINE_OWN_SIZE"_s, u"222x111"_s);
  hub.setChildEnvironment(environment);
  const qint64 id = awaitTask(hub.createWindow(u"{}"_s));
  ASSERT_FALSE(connected.contains(id));
  awaitTask(hub.windowOperation(id, u"setSize"_s, cborMap(u"w"_s, 150, u"h"_s, 90)));
  const QString ownSizeSet = u"ownSizeSet@"_s + QString::number(id);
  ASSERT_TRUE(hubWaitUntil([&] { return received.contains(ownSizeSet); }));
  const QCborMap frame = awaitTask(hub.windowOperation(id, u"frame"_s, {})).toMap();
  EXPECT_EQ(frame.value(u"width"_s).toDouble(), 222);
  EXPECT_EQ(frame.value(u"height"_s).toDouble(), 111);
}

TEST_F(WindowHubTest, VisibilityFollowsShowAndHide) {
  const qint64 id = createConnected();
  awaitTask(hub.windowOperation(id, u"show"_s, {}));
  EXPECT_TRUE(awaitTask(hub.windowOperation(id, u"isVisible"_s, {})).toBool());
  awaitTask(hub.windowOperation(id, u"hide"_s, {}));
  EXPECT_FALSE(awaitTask(hub.windowOperation(id, u"isVisible"_s, {})).toBool());
}

TEST_F(WindowHubTest, RequestedCloseIsAUserCloseOfThatEngine) {
  const qint64 id = createConnected();
  awaitTask(hub.windowOperation(id, u"requestClose"_s, {}));
  ASSERT_TRUE(hubWaitUntil([&] { return !received.isEmpty(); }));
  EXPECT_EQ(received, QStringList{u"closeRequested@"_s + QString::number(id)});
  EXPECT_TRUE(hub.openWindowIds().contains(id));  // the engine decides; nothing closed it
}

TEST_F(WindowHubTest, SubWindowCannotCloseTheMainWindow) {
  const qint64 id = createConnected();
  EXPECT_THROW(awaitTask(hub.invokeMethod(id, u"closeMain"_s, QCborMap())), MultiWindowError);
}

TEST_F(WindowHubTest, PeersWithoutTheirOwnSecretAreDroppedBeforeAnyHandler) {
  const qint64 first = createSilent();
  const qint64 second = createSilent();
  const SubWindowLaunch firstLaunch = launchOf(first);
  ASSERT_TRUE(firstLaunch.valid);
  QByteArray wrong = firstLaunch.secret;
  wrong[0] = char(wrong[0] ^ 1);
  struct Case {
    const char* name;
    QList<QByteArray> frames;
  };
  const QList<Case> cases = {
      {"wrongSecret", {hello(first, wrong), call(first)}},
      {"anotherWindowsSecret", {hello(second, firstLaunch.secret), call(second)}},
      {"noHello", {call(first)}},
      {"unknownWindow", {hello(42, firstLaunch.secret), call(42)}},
      {"emptySecret", {hello(first, QByteArray()), call(first)}},
  };
  for (const Case& c : cases) {
    QLocalSocket socket;
    EXPECT_TRUE(closedAfter(c.frames, socket)) << c.name;
  }
  EXPECT_TRUE(received.isEmpty());
  // The right secret is still accepted afterwards, and the envelope's claimed sender is ignored.
  QLocalSocket good;
  good.connectToServer(hub.address());
  ASSERT_TRUE(hubWaitUntil([&] { return good.state() == QLocalSocket::ConnectedState; }));
  good.write(hello(first, firstLaunch.secret) + call(77));
  ASSERT_TRUE(hubWaitUntil([&] { return !received.isEmpty(); }));
  EXPECT_EQ(received, QStringList{u"m@1"_s});
}

TEST_F(WindowHubTest, MalformedFramesCloseOnlyTheirOwnConnection) {
  const qint64 id = createConnected();
  QByteArray oversized(4, '\0');
  oversized[0] = char(0x7f);  // announces far more than the limit
  QByteArray notCbor("\x00\x00\x00\x02\xff\xff", 6);
  QByteArray notAnEnvelope = encodeCborFrame(QCborValue(u"text"_s));
  for (const QByteArray& frame : {oversized, notCbor, notAnEnvelope}) {
    QLocalSocket socket;
    EXPECT_TRUE(closedAfter({frame}, socket));
  }
  EXPECT_FALSE(awaitTask(hub.invokeMethod(id, u"echo"_s, QCborMap())).isNull());
}

// Before its hello a peer is a stranger: it may send small frames only, and only a few strangers
// wait at once, so that connecting peers cannot make the main window hold much memory. An admitted
// window's large frames still pass.
TEST_F(WindowHubTest, StrangersGetSmallFramesAndFewPlaces) {
  WarningCapture warnings;
  const qint64 id = createSilent();
  const SubWindowLaunch launch = launchOf(id);
  ASSERT_TRUE(launch.valid);
  // A frame announcing just over 64 KiB before the hello closes the connection at its length.
  QByteArray bigHello(4, '\0');
  qToBigEndian<quint32>(64 * 1024 + 1, bigHello.data());
  {
    QLocalSocket socket;
    EXPECT_TRUE(closedAfter({bigHello + QByteArray(1024, 'x')}, socket));
  }
  std::vector<std::unique_ptr<QLocalSocket>> waiting;
  for (int i = 0; i < 16; ++i) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(hub.address());
    ASSERT_TRUE(hubWaitUntil([&] { return socket->state() == QLocalSocket::ConnectedState; }));
    waiting.push_back(std::move(socket));
  }
  QLocalSocket seventeenth;
  EXPECT_TRUE(closedAfter({}, seventeenth));
  EXPECT_TRUE(warnings.contains(u"16 peers are waiting for their hello"_s)) << warnings.lines().join(u'\n').toStdString();
  for (const auto& socket : waiting) EXPECT_EQ(socket->state(), QLocalSocket::ConnectedState);
  // Strangers that leave free their places (the hub hears of it in its own time); the window with
  // its secret is then admitted and may send a large call.
  waiting.clear();
  QCborMap big{{u"k"_s, u"call"_s}, {u"c"_s, 1}, {u"m"_s, u"m"_s}, {u"t"_s, 0},
               {u"p"_s, QCborMap{{u"blob"_s, QByteArray(1024 * 1024, 'b')}}}};
  QLocalSocket good;
  bool admitted = false;
  for (int attempt = 0; attempt < 20 && !admitted; ++attempt) {
    good.abort();
    good.connectToServer(hub.address());
    ASSERT_TRUE(hubWaitUntil([&] { return good.state() == QLocalSocket::ConnectedState; }));
    good.write(hello(id, launch.secret) + encodeCborFrame(big));
    admitted = hubWaitUntil([&] { return !received.isEmpty(); }, 500);
  }
  ASSERT_TRUE(admitted);
  EXPECT_EQ(good.state(), QLocalSocket::ConnectedState);
}

// Strangers holding every place a stranger may have keep no window the hub started from
// connecting: its process is the hub's own child. The refusals of further strangers reach the log
// at most once a second, with their count.
TEST_F(WindowHubTest, AWindowTheHubStartedIsAdmittedWhileStrangersHoldEveryPlace) {
  WarningCapture warnings;
  std::vector<std::unique_ptr<QLocalSocket>> strangers;
  for (int i = 0; i < 16; ++i) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(hub.address());
    ASSERT_TRUE(hubWaitUntil([&] { return socket->state() == QLocalSocket::ConnectedState; }));
    strangers.push_back(std::move(socket));
  }
  const auto refusalLines = [&] {
    return std::count_if(warnings.lines().begin(), warnings.lines().end(), [](const QString& line) {
      return line.contains(u"peers are waiting for their hello"_s);
    });
  };
  QElapsedTimer flood;
  flood.start();
  for (int i = 0; i < 40; ++i) {
    QLocalSocket refused;
    ASSERT_TRUE(closedAfter({}, refused)) << "stranger " << i << " was let in";
  }
  const qint64 floodMs = flood.elapsed();
  EXPECT_LE(refusalLines(), floodMs / 1000 + 2) << "over " << floodMs << " ms: "
                                                 << warnings.lines().join(u'\n').toStdString();
  EXPECT_GE(refusalLines(), 1);

  const qint64 id = awaitTask(hub.createWindow(u"{}"_s));
  ASSERT_TRUE(hubWaitUntil([&] { return connected.contains(id); }, 4000))
      << "the started window was refused: " << warnings.lines().join(u'\n').toStdString();
  const QCborMap echoed = awaitTask(hub.invokeMethod(id, u"echo"_s, cborMap(u"v"_s, 1))).toMap();
  EXPECT_EQ(echoed.value(u"payload"_s).toMap().value(u"v"_s).toInteger(), 1);
  // The refusals held back are told within the second that follows, with how many there were.
  EXPECT_TRUE(hubWaitUntil([&] { return warnings.contains(u"such refusals in the last second"_s); }, 2500))
      << warnings.lines().join(u'\n').toStdString();
}

// Another local user reaches neither the hub's socket (its folder and the socket are this user's
// alone) nor, with both opened to it, the hub itself: its peer is dropped by uid before a frame is
// read, even with a window's own secret. That window's engine, of this user, still gets in.
TEST_F(WindowHubTest, AnotherLocalUsersClientIsRefusedEvenWithAWindowsSecret) {
  if (::geteuid() != 0) GTEST_SKIP() << "running a client as another local user needs root";
  const uid_t stranger = vn::test::unusedUid();
  ASSERT_NE(stranger, 0u);
  WarningCapture warnings;
  const qint64 id = createSilent();
  const SubWindowLaunch launch = launchOf(id);
  ASSERT_TRUE(launch.valid);
  const QByteArray frames = hello(id, launch.secret) + call(id);
  const vn::test::StrangerTarget socketPath{hub.address()};

  const vn::test::StrangerOutcome shut = vn::test::talkAsStranger(socketPath, frames, 500, stranger);
  ASSERT_TRUE(shut.ran);
  EXPECT_FALSE(shut.connected);
  EXPECT_EQ(shut.connectError, EACCES);

  {
    const vn::test::ScopedMode folder(dumpDir(), 0711);
    const vn::test::ScopedMode socket(hub.address(), 0777);
    const vn::test::StrangerOutcome refused = vn::test::talkAsStranger(socketPath, frames, 3000, stranger);
    ASSERT_TRUE(refused.ran);
    EXPECT_TRUE(refused.connected) << "connect failed with errno " << refused.connectError;
    EXPECT_TRUE(refused.closedByServer);
    EXPECT_TRUE(refused.received.isEmpty());
  }
  EXPECT_TRUE(received.isEmpty());
  EXPECT_FALSE(connected.contains(id));
  EXPECT_TRUE(warnings.contains(u"refused a peer of uid "_s + QString::number(stranger)))
      << warnings.lines().join(u'\n').toStdString();

  RawWindow own;
  ASSERT_TRUE(own.connect(hub.address(), id, launch.secret));
  own.sendBytes(call(id));
  ASSERT_TRUE(hubWaitUntil([&] { return !received.isEmpty(); }));
  EXPECT_EQ(received, QStringList{u"m@"_s + QString::number(id)});
  EXPECT_TRUE(own.isConnected());
}

// An engine that ends without a word (killed) leaves the hub's windows at once, reported as ended.
TEST_F(WindowHubTest, AKilledEngineIsReportedEndedAtOnce) {
  QList<qint64> ended;
  QObject::connect(&hub, &MultiWindowHub::windowExited, [&ended](qint64 id, int) { ended.append(id); });
  const qint64 id = createConnected();
  const qint64 other = createConnected();
  QFile pidFile(dumpDir() + u"/pid-"_s + QString::number(id));
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const pid_t pid = pid_t(pidFile.readAll().toLongLong());
  ASSERT_GT(pid, 0);
  QElapsedTimer since;
  since.start();
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  EXPECT_TRUE(hubWaitUntil([&] { return ended.contains(id); }, 1000)) << "no end reported within 1 s";
  EXPECT_LT(since.elapsed(), 1500);
  EXPECT_FALSE(hub.openWindowIds().contains(id));
  EXPECT_TRUE(hub.openWindowIds().contains(other));
  EXPECT_THROW(awaitTask(hub.invokeMethod(id, u"echo"_s, QCborMap())), MultiWindowError);
}

TEST_F(WindowHubTest, AttachedWindowsStartBesideTheMainWindow) {
  QWidget mainWindow;
  mainWindow.setGeometry(100, 50, 1000, 640);
  hub.setMainWindow(&mainWindow);
  AttachedWindowOptions options;
  options.argumentsJson = uR"({"rootType":"homeRightAd"})"_s;
  options.width = 220;
  options.height = 640;
  options.spacing = 8;
  const qint64 id = awaitTask(hub.createAttachedWindow(options));
  ASSERT_TRUE(hubWaitUntil([&] { return QFile::exists(dumpDir() + u"/launch-"_s + QString::number(id)); }));
  const SubWindowLaunch launch = launchOf(id);
  EXPECT_EQ(launch.startJson, options.argumentsJson);
  const QRect frame = mainWindow.frameGeometry();
  EXPECT_EQ(launch.hostOptions.value(u"x"_s).toDouble(), frame.right() + 1 + 8);
  EXPECT_EQ(launch.hostOptions.value(u"y"_s).toDouble(), frame.top());
  EXPECT_EQ(launch.hostOptions.value(u"w"_s).toDouble(), 220);
  EXPECT_EQ(launch.hostOptions.value(u"h"_s).toDouble(), 640);
  EXPECT_TRUE(launch.hostOptions.contains(u"parentHandle"_s));
  // No title bar, not draggable, not resizable unless the creator asks.
  EXPECT_FALSE(launch.hostOptions.value(u"titleBar"_s).toBool(true));
  EXPECT_FALSE(launch.hostOptions.value(u"draggable"_s).toBool(true));
  EXPECT_FALSE(launch.hostOptions.value(u"resizable"_s).toBool(true));
  options.parentId = 3;
  EXPECT_THROW(awaitTask(hub.createAttachedWindow(options)), MultiWindowError);
  hub.setMainWindow(nullptr);
}

// Window 1 is a whole fake engine; windows 2 and 3 are engines that never connect themselves, and
// the test speaks for them with their secrets: window 2 is the one the main engine calls, window 3
// the one that forges.
class ForgingWindowTest : public WindowHubTest {
 protected:
  void SetUp() override {
    WindowHubTest::SetUp();
    engine = createConnected();
    target = createSilent();
    forger = createSilent();
    ASSERT_TRUE(targetWindow.connect(hub.address(), target, launchOf(target).secret));
    ASSERT_TRUE(forgerWindow.connect(hub.address(), forger, launchOf(forger).secret));
    ASSERT_TRUE(hubWaitUntil([&] { return connected.contains(target) && connected.contains(forger); }));
  }

  WarningCapture warnings;
  qint64 engine = 0;
  qint64 target = 0;
  qint64 forger = 0;
  RawWindow targetWindow;
  RawWindow forgerWindow;
};

TEST_F(ForgingWindowTest, RepliesCountOnlyFromTheWindowTheCallWasSentTo) {
  auto slow = std::make_shared<CallResult>();
  collect(hub.invokeMethod(engine, u"slow"_s, QCborMap()), slow);
  auto call = std::make_shared<CallResult>();
  collect(hub.invokeMethod(target, u"question"_s, cborMap(u"q"_s, 1)), call);
  const QCborMap sent = targetWindow.next();
  ASSERT_EQ(sent.value(u"m"_s).toString(), u"question"_s);
  const qint64 callId = sent.value(u"c"_s).toInteger();

  // The exact id of the other window's call, and its neighbours for the engine's call.
  for (const qint64 id : {callId, callId - 1, callId + 1}) {
    forgerWindow.send(cborMap(u"k"_s, u"reply"_s, u"c"_s, id, u"v"_s, u"forged-by-window-3"_s));
  }
  const QString dropped = u"dropping a reply from window "_s + QString::number(forger) +
                          u" to a call sent to window "_s + QString::number(target);
  hubWaitUntil([&] { return warnings.contains(dropped) || call->done; });
  EXPECT_FALSE(call->done) << call->value.toString().toStdString();
  EXPECT_TRUE(warnings.contains(dropped)) << warnings.lines().join(u'\n').toStdString();
  for (const QString& line : warnings.lines()) EXPECT_FALSE(line.contains(u"forged"_s)) << line.toStdString();

  targetWindow.send(cborMap(u"k"_s, u"reply"_s, u"c"_s, callId, u"v"_s, u"true answer"_s));
  ASSERT_TRUE(hubWaitUntil([&] { return call->done; }));
  EXPECT_EQ(call->value.toString().toStdString(), "true answer");
  ASSERT_TRUE(hubWaitUntil([&] { return slow->done; }));
  EXPECT_EQ(slow->value.toString().toStdString(), "slow done") << slow->error.toStdString();

  // The forger stays connected and the hub goes on.
  EXPECT_TRUE(forgerWindow.isConnected());
  EXPECT_EQ(hub.openWindowIds(), (QList<qint64>{engine, target, forger}));
  // Ids of later calls cannot be told from earlier ones.
  auto again = std::make_shared<CallResult>();
  collect(hub.invokeMethod(target, u"again"_s, QCborMap()), again);
  const qint64 nextId = targetWindow.next().value(u"c"_s).toInteger();
  EXPECT_NE(nextId, callId + 1);
  EXPECT_GT(nextId, 0);
  targetWindow.send(cborMap(u"k"_s, u"reply"_s, u"c"_s, nextId, u"v"_s, 2));
  EXPECT_TRUE(hubWaitUntil([&] { return again->done; }));
}

QByteArray frame(const QCborMap& envelope) { return encodeCborFrame(envelope); }

TEST_F(ForgingWindowTest, NumbersThatAreNoWholeNumberInRangeRefuseOnlyTheirFrame) {
  auto call = std::make_shared<CallResult>();
  collect(hub.invokeMethod(target, u"question"_s, QCborMap()), call);
  const qint64 callId = targetWindow.next().value(u"c"_s).toInteger();
  ASSERT_GT(callId, 0);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const QList<Case> cases = {
      // {"k":"reply","c":NaN} with a half-precision NaN, as a fuzzer found it.
      {"replyWithNaNId", QByteArray::fromHex("0000000ea2616b657265706c796163f97e00")},
      {"replyWithFractionalId", frame(cborMap(u"k"_s, u"reply"_s, u"c"_s, 1.5, u"v"_s, 1))},
      {"replyWithHugeId", frame(cborMap(u"k"_s, u"reply"_s, u"c"_s, 1e300, u"v"_s, 1))},
      {"replyWithTextId", frame(cborMap(u"k"_s, u"reply"_s, u"c"_s, u"1"_s, u"v"_s, 1))},
      {"replyWithoutId", frame(cborMap(u"k"_s, u"reply"_s, u"v"_s, 1))},
      {"callToAHugeWindow", frame(cborMap(u"k"_s, u"call"_s, u"c"_s, 7, u"t"_s, 1e300, u"m"_s, u"echo"_s))},
      {"callWithNaNId", frame(cborMap(u"k"_s, u"call"_s, u"c"_s, nan, u"t"_s, engine, u"m"_s, u"echo"_s))},
      {"windowRequestFarBelowZero",
       frame(cborMap(u"k"_s, u"host"_s, u"c"_s, 8, u"o"_s, u"window"_s, u"a"_s,
                     cborMap(u"w"_s, -1e300, u"o"_s, u"show"_s)))},
      {"attachedWindowOfEndlessWidth",
       frame(cborMap(u"k"_s, u"host"_s, u"c"_s, 9, u"o"_s, u"createAttached"_s, u"a"_s,
                     cborMap(u"parent"_s, 0, u"json"_s, u"{}"_s, u"w"_s, inf, u"h"_s, 10)))},
  };
  const QString refusal = u"[peer_connection] [onReadyRead] refused a frame from window "_s +
                          QString::number(forger) + u": "_s;
  auto refusals = [&] {
    return std::count_if(warnings.lines().begin(), warnings.lines().end(),
                         [&](const QString& line) { return line.startsWith(refusal); });
  };
  qsizetype expected = 0;
  for (const Case& c : cases) {
    forgerWindow.sendBytes(c.bytes);
    ++expected;
    EXPECT_TRUE(hubWaitUntil([&] { return refusals() == expected; }, 3000))
        << c.name << "\n" << warnings.lines().join(u'\n').toStdString();
  }
  EXPECT_FALSE(call->done);
  EXPECT_EQ(hub.openWindowIds(), (QList<qint64>{engine, target, forger}));

  // The forger's connection goes on, and the first answer it gets is to its next sound request.
  forgerWindow.send(cborMap(u"k"_s, u"host"_s, u"c"_s, 10, u"o"_s, u"list"_s));
  const QCborMap listed = forgerWindow.next();
  EXPECT_EQ(listed.value(u"c"_s).toInteger(), 10);
  EXPECT_EQ(listed.value(u"v"_s).toArray().size(), 3);

  targetWindow.send(cborMap(u"k"_s, u"reply"_s, u"c"_s, callId, u"v"_s, u"true answer"_s));
  ASSERT_TRUE(hubWaitUntil([&] { return call->done; }));
  EXPECT_EQ(call->value.toString().toStdString(), "true answer");
}

// A sub-window engine's client against a hub played by the test.
TEST(WindowClientTest, FramesWithBadNumbersFromTheHubAreRefusedAndTheClientGoesOn) {
  WarningCapture warnings;
  QLocalServer server;
  const QString address = qEnvironmentVariable("VN_RUNTIME_DIR") + u"/fake-hub.sock"_s;
  ASSERT_TRUE(server.listen(address));
  SubWindowLaunch launch;
  launch.hubAddress = address;
  launch.secret = QByteArray("s");
  launch.valid = true;
  MultiWindowClient client(4, launch);
  client.setMethodReceiver([](QString, QCborValue, qint64 from) -> QCoro::Task<QCborValue> {
    co_return from;
  });
  client.connectToHub();
  ASSERT_TRUE(vn::test::waitUntil([&] { return server.hasPendingConnections(); }));
  RawWindow hubSide(server.nextPendingConnection());
  EXPECT_EQ(hubSide.next().value(u"k"_s).toString(), u"hello"_s);

  auto call = std::make_shared<CallResult>();
  collect(client.invokeMethod(0, u"ask"_s, QCborMap()), call);
  const qint64 callId = hubSide.next().value(u"c"_s).toInteger();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const QList<QCborMap> bad = {
      cborMap(u"k"_s, u"reply"_s, u"c"_s, nan, u"v"_s, u"bad"_s),
      cborMap(u"k"_s, u"reply"_s, u"c"_s, -1e300, u"v"_s, u"bad"_s),
      cborMap(u"k"_s, u"call"_s, u"c"_s, nan, u"f"_s, 0, u"m"_s, u"echo"_s),
      cborMap(u"k"_s, u"call"_s, u"c"_s, 5, u"f"_s, 1e300, u"m"_s, u"echo"_s),
      cborMap(u"k"_s, u"op"_s, u"c"_s, 2.5, u"o"_s, u"isMinimized"_s),
  };
  for (const QCborMap& envelope : bad) hubSide.send(envelope);
  hubSide.send(cborMap(u"k"_s, u"reply"_s, u"c"_s, callId, u"v"_s, u"good"_s));
  hubSide.send(cborMap(u"k"_s, u"call"_s, u"c"_s, 6, u"f"_s, 2, u"m"_s, u"echo"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return call->done; }));
  EXPECT_EQ(call->value.toString().toStdString(), "good");
  // Nothing answered the refused call and operation: the first reply is to the sound call.
  const QCborMap answered = hubSide.next();
  EXPECT_EQ(answered.value(u"c"_s).toInteger(), 6);
  EXPECT_EQ(answered.value(u"v"_s).toInteger(), 2);
  const auto refused = std::count_if(warnings.lines().begin(), warnings.lines().end(), [](const QString& line) {
    return line.startsWith(u"[peer_connection] [onReadyRead] refused a frame from window 0: "_s);
  });
  EXPECT_EQ(refused, bad.size()) << warnings.lines().join(u'\n').toStdString();
}
