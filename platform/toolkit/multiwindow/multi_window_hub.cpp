/*
 * Starts sub-window engines as child processes and routes calls and window operations between them
 * and the main window. launch enters a child with a fresh secret in _children and writes its start
 * data; the child then connects, and authenticate ties the connection to its window id. From there
 * onFrame sorts envelopes into calls, host requests and replies. Whatever goes to a child passes
 * through dispatch, which records the awaited reply and its target in _pending until
 * completePending settles it or the window's end fails it. Operations for a child that has not
 * connected wait in its own queue.
 */
#include "multi_window_hub.h"

#include <QtCore/QCborArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QWidget>

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "child_descriptors.h"
#include "connectivity_info.h"
#include "peer_connection.h"
#include "runtime_dir.h"
#include "window_envelope.h"
#include "window_operations.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

namespace {

// How long a peer may hold a connection without being admitted.
constexpr int kHelloTimeoutMs = 5000;
// How long a window operation waits for an engine that has started but not yet connected.
constexpr int kConnectWaitMs = 15000;
// Must stay a multiple of 4, because newSecret fills the buffer as 32-bit words: 32 bytes are 8
// words, and 64 hex digits on the child's input.
constexpr qsizetype kSecretBytes = 32;

QByteArray newSecret() {
  QByteArray secret(kSecretBytes, Qt::Uninitialized);
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(secret.data()),
                                       reinterpret_cast<quint32*>(secret.data() + secret.size()));
  return secret;
}

// Same running time whatever the first differing byte is.
bool secretsEqual(const QByteArray& expected, const QByteArray& given) {
  // The length is compared first, so the loop can index both arrays. An empty expected secret
  // matches nothing, not even an empty one.
  if (expected.size() != given.size() || expected.isEmpty()) return false;
  unsigned char difference = 0;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    // Collects every differing bit: equal bytes add 0, while 0x41 against 0x43 leaves 0x02 set to
    // the end of the loop.
    difference |= static_cast<unsigned char>(expected[i] ^ given[i]);
  }
  return difference == 0;
}

QCborMap replyEnvelope(const QCborValue& callId) {
  return cborMap(u"k"_s, u"reply"_s, u"c"_s, callId);
}

}  // namespace

MultiWindowHub::MultiWindowHub(QObject* parent) : QObject(parent) { _clock.start(); }

// Ends the children one after another, each with up to 2 seconds to leave by itself and 1 more
// after the kill. The signals are disconnected first, since onChildFinished would erase from
// _children during this loop.
MultiWindowHub::~MultiWindowHub() {
  for (auto& [id, child] : _children) {
    if (child.process == nullptr) continue;
    child.process->disconnect(this);
    if (child.process->state() != QProcess::NotRunning) {
      child.process->terminate();
      if (!child.process->waitForFinished(2000)) child.process->kill();
      child.process->waitForFinished(1000);
    }
  }
}

// Has to succeed before the first launch, which hands the address on to the child. The process id
// in the name keeps several main processes in one runtime directory apart.
bool MultiWindowHub::listen(QString* error) {
  _runtimeDir = ensureRuntimeDir(error);
  if (_runtimeDir.isEmpty()) return false;
  _address = _runtimeDir + u"/windows-"_s + QString::number(QCoreApplication::applicationPid()) +
             u".sock"_s;
  // A socket file left by an ended process that had the same id would otherwise make listening
  // fail.
  QLocalServer::removeServer(_address);
  _server = new QLocalServer(this);
  if (!listenPrivately(*_server, _address, error)) return false;
  connect(_server, &QLocalServer::newConnection, this, &MultiWindowHub::onNewConnection);
  _testSeam = createHubTap(*this, _runtimeDir);
  if (_testSeam) {
    connect(this, &MultiWindowHub::connectivityInjected, &ConnectivityInfo::instance(),
            &ConnectivityInfo::inject);
  }
  return true;
}

// Moves the event filter that drives followParent from the old window to the new one; nullptr only
// removes it. The end of a drag is routed as a call from window 0 to itself, so it reaches the
// main window's receiver and the call log like any other call.
void MultiWindowHub::setMainWindow(QWidget* window) {
  if (_mainWindow) _mainWindow->removeEventFilter(this);
  _mainWindow = window;
  if (_mainWindow) _mainWindow->installEventFilter(this);
  setWindowDragEndHandler([hub = QPointer<MultiWindowHub>(this)](QWidget&) {
    if (!hub) return;
    // Passed as a parameter, which the coroutine copies; a capture would not outlive this
    // temporary lambda once the call waits.
    [](QPointer<MultiWindowHub> self) -> QCoro::Task<> {
      try {
        co_await self->route(0, 0, u"onDragEnd"_s, QCborMap());
      } catch (const std::exception& error) {
        qWarning().noquote() << u"[multi_window_hub] [onDragEnd] "_s + QString::fromUtf8(error.what());
      }
    }(hub);
  });
}

void MultiWindowHub::onNewConnection() {
  while (QLocalSocket* socket = _server->nextPendingConnection()) {
    // The user id comes from the socket, not from anything the peer writes, so it can be checked
    // before a single frame is read.
    const qint64 uid = peerUid(socket->socketDescriptor());
    if (uid != qint64(getuid())) {
      logRefusal(u"uid"_s, u"[multi_window_hub] [onNewConnection] refused a peer of uid "_s + QString::number(uid));
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // A process this hub started and still expects is not counted among the unadmitted peers, so a
    // full waiting list cannot shut out a real window. It must still give its secret in the hello.
    const bool child = isUnconnectedChild(peerPid(socket->socketDescriptor()));
    if (!child && _unadmitted.size() >= kMaxUnadmittedPeers) {
      logRefusal(u"full"_s, u"[multi_window_hub] [onNewConnection] refused a peer: "_s +
                                QString::number(kMaxUnadmittedPeers) + u" peers are waiting for their hello"_s);
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto* connection = new PeerConnection(socket, this);
    // Small until the hello is accepted, so an unknown peer cannot make the hub buffer a large
    // frame; authenticate raises the limit.
    connection->setFrameLimit(kMaxHelloFrameBytes);
    if (!child) _unadmitted.insert(connection);
    connect(connection, &PeerConnection::frameReceived, this,
            [this, connection](const QCborMap& envelope) { onFrame(connection, envelope); });
    connect(connection, &PeerConnection::closed, this,
            [this, connection] { onConnectionClosed(connection); });
    // A negative window id marks a peer not yet admitted. The connection is the timer's context,
    // so nothing fires once it is deleted.
    QTimer::singleShot(kHelloTimeoutMs, connection, [connection] {
      if (connection->windowId() < 0) connection->abort();
    });
  }
}

bool MultiWindowHub::isUnconnectedChild(qint64 pid) const {
  // A process that is not running reports the id 0, which a failed lookup must not match.
  if (pid <= 0) return false;
  return std::any_of(_children.begin(), _children.end(), [pid](const auto& entry) {
    const Child& child = entry.second;
    return child.process != nullptr && !child.connection && qint64(child.process->processId()) == pid;
  });
}

// Writes at most about one line per kind and second. With a refusal logged at 5000 ms, one at 5200
// is held back and arms a timer for 800 ms, one at 5300 is only counted, and near 6000
// flushRefusals writes the latest line with "2 more". A negative lastLoggedMs stands for nothing
// logged yet.
void MultiWindowHub::logRefusal(const QString& kind, const QString& line) {
  RefusalLog& log = _refusalLogs[kind];
  const qint64 now = _clock.elapsed();
  log.lastLine = line;
  if (log.lastLoggedMs >= 0 && now - log.lastLoggedMs < 1000) {
    ++log.heldBack;
    if (!log.flushArmed) {
      log.flushArmed = true;
      QTimer::singleShot(int(1000 - (now - log.lastLoggedMs)), this, [this, kind] { flushRefusals(kind); });
    }
    return;
  }
  // Reached with held-back lines when a refusal arrives after the second is over but before the
  // timer has run. This line then reports them together with itself, hence the + 1, and the flush
  // finds nothing left.
  const int heldBack = std::exchange(log.heldBack, 0);
  log.lastLoggedMs = now;
  qWarning().noquote() << (heldBack > 0 ? line + u" ("_s + QString::number(heldBack + 1) +
                                              u" such refusals in the last second)"_s
                                        : line);
}

void MultiWindowHub::flushRefusals(const QString& kind) {
  RefusalLog& log = _refusalLogs[kind];
  log.flushArmed = false;
  if (log.heldBack == 0) return;
  const int heldBack = std::exchange(log.heldBack, 0);
  log.lastLoggedMs = _clock.elapsed();
  qWarning().noquote() << log.lastLine + u" ("_s + QString::number(heldBack) +
                              u" more such refusals in the last second)"_s;
}

void MultiWindowHub::onFrame(PeerConnection* connection, const QCborMap& envelope) {
  // Until a connection has a window id, each of its frames is treated as a hello, so no call or
  // reply gets past this point unadmitted.
  if (connection->windowId() < 0) {
    authenticate(connection, envelope);
    return;
  }
  const QString kind = envelope.value(u"k"_s).toString();
  if (kind == u"call"_s) {
    serveCall(connection, envelope);
  } else if (kind == u"host"_s) {
    serveHostRequest(connection, envelope);
  } else if (kind == u"reply"_s) {
    completePending(connection, envelope);
  } else {
    qWarning().noquote() << u"[multi_window_hub] [onFrame] dropping window "_s +
                                QString::number(connection->windowId()) +
                                u": unknown envelope kind"_s;
    connection->abort();
  }
}

// The tests run in this order because the later ones read the child entry, which exists only once
// the claimed id was found. A claim that is no integer ends as "no such window". The peer is told
// no reason; it only sees the connection close, while the log names it.
void MultiWindowHub::authenticate(PeerConnection* connection, const QCborMap& envelope) {
  const std::optional<qint64> claimed = integerIn(envelope.value(u"w"_s));
  QString reason;
  auto child = claimed ? _children.find(*claimed) : _children.end();
  if (envelope.value(u"k"_s).toString() != u"hello"_s) {
    reason = u"no hello"_s;
  } else if (child == _children.end()) {
    reason = u"no such window"_s;
  } else if (child->second.connection) {
    reason = u"window already connected"_s;
  } else if (!secretsEqual(child->second.secret, envelope.value(u"s"_s).toByteArray())) {
    reason = u"secret does not match"_s;
  }
  if (!reason.isEmpty()) {
    logRefusal(u"hello"_s, u"[multi_window_hub] [authenticate] refused a peer claiming window "_s +
                              (claimed ? QString::number(*claimed) : u"?"_s) + u": "_s + reason);
    connection->abort();
    return;
  }
  // Taken from the table's key. From here on the id of the connection, not a field of an envelope,
  // says who is speaking.
  connection->setWindowId(child->first);
  connection->setFrameLimit(CborFrameReader::kMaxFrameBytes);
  _unadmitted.remove(connection);
  child->second.connection = connection;
  const auto queued = std::exchange(child->second.queuedOperations, {});
  // Sent now, not when their askers resume (a later turn of the loop): the frames the engine sent
  // with its hello are read right after this one and must find these already on their way.
  for (const auto& operation : queued) {
    // An operation that already failed is not sent, since nobody waits for its answer any more.
    if (!operation.reply->isDone()) dispatch(child->first, *connection, operation.envelope, operation.reply);
  }
  Q_EMIT windowConnected(child->first);
}

// The child entry stays, because the process may still be running; onChildFinished removes it. A
// peer that was never admitted has no calls to fail.
void MultiWindowHub::onConnectionClosed(PeerConnection* connection) {
  _unadmitted.remove(connection);
  const qint64 id = connection->windowId();
  connection->deleteLater();
  if (id < 0) return;
  auto child = _children.find(id);
  if (child != _children.end() && child->second.connection == connection) {
    child->second.connection = nullptr;
  }
  failPendingFor(id, u"window "_s + QString::number(id) + u" ended during the call"_s);
}

void MultiWindowHub::onChildFinished(qint64 windowId, int exitCode) {
  auto child = _children.find(windowId);
  if (child == _children.end()) return;
  child->second.process->deleteLater();
  if (child->second.connection) child->second.connection->abort();
  // Taken out before the entry is erased, because the queue lives in it. These operations were
  // never sent, so they get another message than the calls in _pending that were waiting for an
  // answer.
  const auto queued = std::exchange(child->second.queuedOperations, {});
  _children.erase(child);
  for (const auto& operation : queued) {
    operation.reply->fail(u"window "_s + QString::number(windowId) + u" ended before it connected"_s);
  }
  failPendingFor(windowId, u"window "_s + QString::number(windowId) + u" ended during the call"_s);
  Q_EMIT windowExited(windowId, exitCode);
}

// Removes the matching entries first and fails their replies afterwards, so that nothing a failure
// sets off can touch the table while it is being walked.
void MultiWindowHub::failPendingFor(qint64 windowId, const QString& reason) {
  QList<std::shared_ptr<PendingReply>> failed;
  for (auto it = _pending.begin(); it != _pending.end();) {
    if (it->target == windowId) {
      failed.append(it->reply);
      it = _pending.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& reply : failed) reply->fail(reason);
}

void MultiWindowHub::completePending(PeerConnection* connection, const QCborMap& envelope) {
  // Only the window a call went to may answer it: any admitted window can write a reply, and
  // the answer to one window's call must not come from another.
  const qint64 from = connection->windowId();
  // An envelope without a usable call id looks up 0, which newCallId never gives out.
  const auto it = _pending.find(integerIn(envelope.value(u"c"_s)).value_or(0));
  if (it == _pending.end()) {
    qWarning().noquote() << u"[multi_window_hub] [completePending] dropping a reply from window "_s +
                                QString::number(from) + u": no such call"_s;
    return;
  }
  if (it->target != from) {
    qWarning().noquote() << u"[multi_window_hub] [completePending] dropping a reply from window "_s +
                                QString::number(from) + u" to a call sent to window "_s +
                                QString::number(it->target);
    return;
  }
  const std::shared_ptr<PendingReply> reply = it->reply;
  _pending.erase(it);
  settleFromEnvelope(*reply, envelope);
}

// Random, so that what one window sees of its own calls tells it nothing about another's.
qint64 MultiWindowHub::newCallId() const {
  qint64 id = 0;
  while (id == 0 || _pending.contains(id)) {
    id = qint64(QRandomGenerator::system()->generate64() >> 1);
  }
  return id;
}

// Needs an open connection and throws otherwise; operate queues for a child that has not connected
// before it gets here. The envelope is sent before the first wait, so callers that do not await
// the task still get it sent.
QCoro::Task<QCborValue> MultiWindowHub::sendToChild(qint64 windowId, QCborMap envelope) {
  const auto child = _children.find(windowId);
  if (child == _children.end()) {
    throw MultiWindowError(u"window "_s + QString::number(windowId) + u" is not open"_s);
  }
  if (!child->second.connection || !child->second.connection->isOpen()) {
    throw MultiWindowError(u"window "_s + QString::number(windowId) + u" has no receiver yet"_s);
  }
  auto reply = std::make_shared<PendingReply>();
  dispatch(windowId, *child->second.connection, std::move(envelope), reply);
  co_return co_await PendingReply::wait(reply);
}

void MultiWindowHub::dispatch(qint64 windowId, PeerConnection& connection, QCborMap envelope,
                              const std::shared_ptr<PendingReply>& reply) {
  const qint64 callId = newCallId();
  envelope.insert(u"c"_s, callId);
  // Recorded before sending, so the reply finds its entry. The target is kept with it so that
  // completePending can compare it with the window that answers.
  _pending.insert(callId, Pending{reply, windowId});
  connection.send(envelope);
}

// The one path for method calls, whoever makes them: 0 runs the main window's receiver in this
// process, any other id goes over that child's connection. An id that names no window, such as the
// -1 serveCall uses for a missing target, fails in sendToChild as not open.
QCoro::Task<QCborValue> MultiWindowHub::route(qint64 fromWindowId, qint64 targetWindowId,
                                              QString method, QCborValue arguments) {
  if (_testSeam) _testSeam->logCall(fromWindowId, targetWindowId, method, arguments);
  QCborValue answer;
  if (targetWindowId == 0) {
    if (!_receiver) throw MultiWindowError(u"the main window has no receiver yet"_s);
    // A copy, so that the receiver outlives its own call even if setMethodReceiver replaces it
    // meanwhile.
    const WindowMethodReceiver receiver = _receiver;
    answer = co_await receiver(method, arguments, fromWindowId);
  } else {
    QCborMap call = cborMap(u"k"_s, u"call"_s, u"f"_s, fromWindowId, u"m"_s, method, u"p"_s, arguments);
    QCoro::Task<QCborValue> sending = sendToChild(targetWindowId, std::move(call));
    answer = co_await std::move(sending);
  }
  if (_testSeam) _testSeam->logAnswer(fromWindowId, targetWindowId, method, answer);
  co_return answer;
}

QCoro::Task<> MultiWindowHub::serveCall(QPointer<PeerConnection> origin, QCborMap envelope) {
  // Read before the first wait, because the caller's connection may be gone afterwards. In that
  // case the call still runs to its end and only the reply is dropped.
  const qint64 from = origin->windowId();
  const qint64 target = integerIn(envelope.value(u"t"_s)).value_or(-1);
  const QString method = envelope.value(u"m"_s).toString();
  const QCborValue payload = envelope.value(u"p"_s);
  auto answered = replyOf(replyEnvelope(envelope.value(u"c"_s)), [this, from, target, method, payload] {
    return route(from, target, method, payload);
  });
  const QCborMap reply = co_await std::move(answered);
  if (origin) origin->send(reply);
}

// Answers every host request with either "v" or "e": whatever is thrown below, by a refused
// creation, a failed launch or an unknown operation, becomes the error text of the reply. Only
// "window" waits; the others finish at once.
QCoro::Task<> MultiWindowHub::serveHostRequest(QPointer<PeerConnection> origin, QCborMap envelope) {
  const qint64 from = origin->windowId();
  const QString operation = envelope.value(u"o"_s).toString();
  const QCborMap arguments = envelope.value(u"a"_s).toMap();
  QCborMap reply = replyEnvelope(envelope.value(u"c"_s));
  try {
    QCborValue value;
    if (operation == u"list"_s) {
      QCborArray ids;
      // The ids include windows that have started but not connected yet.
      for (const qint64 id : openWindowIds()) ids.append(id);
      // This branch must stay ahead of the two creation branches. When a check is installed and
      // refuses, they are never reached; without one, creation goes on.
      value = ids;
    } else if ((operation == u"create"_s || operation == u"createAttached"_s) && _creationCheck &&
               !_creationCheck(from, arguments.value(u"json"_s).toString())) {
      qWarning().noquote() << u"[multi_window_hub] [serveHostRequest] refused "_s + operation +
                                  u" to window "_s + QString::number(from);
      throw MultiWindowError(u"window "_s + QString::number(from) + u" may not start this window"_s);
    } else if (operation == u"create"_s) {
      value = launch(from, arguments.value(u"json"_s).toString(), {}, false, {});
    } else if (operation == u"createAttached"_s) {
      AttachedWindowOptions options;
      // A missing parent means the main window. Missing flags take the same defaults as
      // AttachedWindowOptions: following the parent on, the others off.
      options.parentId = integerIn(arguments.value(u"parent"_s)).value_or(0);
      options.argumentsJson = arguments.value(u"json"_s).toString();
      options.width = arguments.value(u"w"_s).toDouble();
      options.height = arguments.value(u"h"_s).toDouble();
      options.spacing = arguments.value(u"spacing"_s).toDouble();
      options.followParentMove = arguments.value(u"follow"_s).toBool(true);
      options.showTitleBar = arguments.value(u"titleBar"_s).toBool(false);
      options.draggable = arguments.value(u"draggable"_s).toBool(false);
      options.resizable = arguments.value(u"resizable"_s).toBool(false);
      value = launchAttached(from, options);
    } else if (operation == u"window"_s) {
      value = co_await operate(from, integerIn(arguments.value(u"w"_s)).value_or(-1),
                               arguments.value(u"o"_s).toString(), arguments.value(u"a"_s).toMap());
    } else {
      throw MultiWindowError(u"unknown host request "_s + operation);
    }
    reply.insert(u"v"_s, value);
  } catch (const std::exception& error) {
    reply.insert(u"e"_s, QString::fromUtf8(error.what()));
  }
  if (origin) origin->send(reply);
}

namespace {

bool isLoggedOperation(const QString& operation) {
  static const QStringList logged{u"setAlignmentPosition"_s, u"setTitleBarHidden"_s, u"setTop"_s,
                                  u"setFrame"_s,             u"setSize"_s,           u"frame"_s,
                                  u"setCornerRadius"_s,      u"setDragDashedBox"_s,  u"startDragging"_s,
                                  u"setCanHook"_s};
  return logged.contains(operation);
}

}  // namespace

// Carries out one operation on a window in one of four ways: directly on the main window, by
// ending a child that never connected, by queueing for a child without a connection, or by sending
// it. An unknown id falls through to sendToChild, which throws.
QCoro::Task<QCborValue> MultiWindowHub::operate(qint64 fromWindowId, qint64 windowId,
                                                QString operation, QCborMap arguments) {
  // The main process itself may close its window this way; only requests from a sub-window are
  // refused.
  if ((operation == u"close"_s || operation == u"requestClose"_s) && windowId == 0 &&
      fromWindowId != 0) {
    throw MultiWindowError(u"a sub-window may not close the main window"_s);
  }
  // The pointer's crossings of a session picture, the game mouse's capture and cursor lock, the
  // placements and the frame of a notice, and the keyboard hook's switch, are what tests check
  // from outside; other operations stay out of the call log.
  if (_testSeam && (operation == u"pointerEnter"_s || operation == u"pointerLeave"_s ||
                    operation == u"startInputCapture"_s || operation == u"lockCursor"_s)) {
    _testSeam->logCall(fromWindowId, windowId, operation, arguments);
  } else if (_testSeam && isLoggedOperation(operation)) {
    _testSeam->logCall(fromWindowId, windowId, u"op:"_s + operation, arguments);
  }
  if (_testSeam) {
    if (const std::optional<QString> failure = _testSeam->scriptedFailure(operation)) {
      throw MultiWindowError(*failure);
    }
  }
  // A child process cannot read the main window's position, so it travels along as "ref". A main
  // window at 100, 50 of 800 by 600 gives l 100, t 50, w 800, h 600, replacing any "ref" the
  // sender put there.
  if (integerIn(arguments.value(u"placement"_s)) == qint64(MonitorPlacement::window) && _mainWindow) {
    const QRect main = _mainWindow->geometry();
    arguments.insert(u"ref"_s, cborMap(u"l"_s, main.left(), u"t"_s, main.top(), u"w"_s, main.width(), u"h"_s, main.height()));
  }
  if (windowId == 0) {
    if (!_mainWindow) throw MultiWindowError(u"the main window is not set"_s);
    if (operation == u"close"_s) {
      _mainWindow->close();
      co_return QCborValue(QCborValue::Null);
    }
    co_return runWindowOperation(*_mainWindow, operation, arguments);
  }
  const auto child = _children.find(windowId);
  if (child != _children.end() && operation == u"close"_s && !child->second.connection) {
    // The entry is not removed here. The end of the process brings onChildFinished, which erases
    // it and fails what is still queued.
    child->second.process->terminate();  // started but never connected: nothing to ask
    co_return QCborValue(QCborValue::Null);
  }
  // The window exists for its creator from the moment it was created: what the creator asks of it
  // before its engine has connected is carried out once it has, before anything asked later.
  QCborMap envelope = cborMap(u"k"_s, u"op"_s, u"o"_s, operation, u"a"_s, arguments);
  if (child != _children.end() && !child->second.connection) {
    auto reply = std::make_shared<PendingReply>();
    child->second.queuedOperations.append({std::move(envelope), reply});
    // Only an operation still waiting for the hello times out here; one sent waits for its answer.
    QTimer::singleShot(kConnectWaitMs, reply.get(), [self = QPointer<MultiWindowHub>(this), waitingReply = reply.get(), windowId] {
      if (!self) return;
      const auto waiting = self->_children.find(windowId);
      if (waiting == self->_children.end()) return;
      auto& queued = waiting->second.queuedOperations;
      const auto stillQueued = std::find_if(queued.begin(), queued.end(),
                                            [waitingReply](const auto& entry) { return entry.reply.get() == waitingReply; });
      if (stillQueued == queued.end()) return;
      queued.erase(stillQueued);
      waitingReply->fail(u"window "_s + QString::number(windowId) + u" did not connect in time"_s);
    });
    co_return co_await PendingReply::wait(reply);
  }
  co_return co_await sendToChild(windowId, std::move(envelope));
}

QCoro::Task<qint64> MultiWindowHub::createWindow(QString argumentsJson) {
  co_return launch(0, argumentsJson, {}, false, {});
}

// Places the window flush right of the main window's frame, tops aligned. QRect::right() is the
// last pixel inside, hence the + 1: a frame from 100 that is 800 wide has right() 899, so a
// spacing of 10 gives x 910. Without a main window only the size is set.
QCborMap MultiWindowHub::attachedPlacement(const AttachedWindowOptions& attach) const {
  QCborMap placement{{u"w"_s, attach.width}, {u"h"_s, attach.height}};
  if (_mainWindow) {
    const QRect parent = _mainWindow->frameGeometry();
    placement.insert(u"x"_s, double(parent.right() + 1) + attach.spacing);
    placement.insert(u"y"_s, double(parent.top()));
  }
  return placement;
}

QCoro::Task<qint64> MultiWindowHub::createAttachedWindow(AttachedWindowOptions options) {
  co_return launchAttached(0, options);
}

qint64 MultiWindowHub::launchAttached(qint64 creatorId, const AttachedWindowOptions& options) {
  if (options.parentId != 0) {
    throw MultiWindowError(u"a window can be attached to the main window only"_s);
  }
  // These options travel to the child on its input, and setWindow there applies them before it
  // installs its handlers.
  QCborMap host = attachedPlacement(options);
  host.insert(u"titleBar"_s, options.showTitleBar);
  host.insert(u"draggable"_s, options.draggable);
  host.insert(u"resizable"_s, options.resizable);
  host.insert(u"parentHandle"_s, _mainWindow ? qint64(_mainWindow->internalWinId()) : qint64(0));
  return launch(creatorId, options.argumentsJson, host, true, options);
}

// Returns the id as soon as the process runs, long before its engine need be connected; operate
// bridges that gap with its queue. Blocks up to 10 seconds while the process starts. An id is used
// up even when the start fails.
qint64 MultiWindowHub::launch(qint64 creatorId, const QString& argumentsJson, const QCborMap& hostOptions,
                              bool attached, const AttachedWindowOptions& attach) {
  if (_address.isEmpty()) throw MultiWindowError(u"the window hub is not listening"_s);
  const qint64 id = ++_nextWindowId;
  auto* process = new QProcess(this);
  process->setProgram(_appPath.isEmpty() ? QCoreApplication::applicationFilePath() : _appPath);
  process->setArguments({u"multi_window"_s, QString::number(id), u"-"_s});
  process->setProcessEnvironment(_childEnvironment.isEmpty()
                                     ? QProcessEnvironment::systemEnvironment()
                                     : _childEnvironment);
  const QString stderrPath = _testSeam ? _testSeam->childStderrPath(id) : QString();
  if (!stderrPath.isEmpty()) {
    // Forwards standard output only, since standard error goes to the file.
    process->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process->setStandardErrorFile(stderrPath);
  } else {
    process->setProcessChannelMode(QProcess::ForwardedChannels);
  }
  // Entered before the child can connect, because both isUnconnectedChild and authenticate look it
  // up here.
  Child& child = _children[id];
  child.process = process;
  child.secret = newSecret();
  child.attached = attached;
  child.attach = attach;
  connect(process, &QProcess::finished, this,
          [this, id](int exitCode, QProcess::ExitStatus) { onChildFinished(id, exitCode); });
  // A window engine gets its start data and secret on its standard input, and none of this
  // engine's own descriptors.
  vn::keepOnlyNamedDescriptors(*process);
  process->start();
  if (!process->waitForStarted(10000)) {
    const QString error = process->errorString();
    // Disconnected before the entry goes, so no late signal reaches the hub for a window that was
    // never reported as created.
    process->disconnect(this);
    process->deleteLater();
    _children.erase(id);
    throw MultiWindowError(u"cannot start window "_s + QString::number(id) + u": "_s + error);
  }
  // Must match the order parseSubWindowLaunch reads. The options are written compactly because
  // they have to fit on one line; the start data comes last because it may contain line breaks.
  QByteArray input = QFile::encodeName(_address) + '\n' + child.secret.toHex() + '\n' +
                     QJsonDocument(hostOptions.toJsonObject()).toJson(QJsonDocument::Compact) + '\n' +
                     argumentsJson.toUtf8();
  // Emitted before the input is written. The child learns the hub's address only from that input,
  // so listeners know the window before it can connect.
  Q_EMIT windowCreated(id, creatorId, argumentsJson);
  process->write(input);
  // Closes the pipe once the data is written, which gives the child the end of its input.
  process->closeWriteChannel();
  return id;
}

QCoro::Task<QList<qint64>> MultiWindowHub::getAllSubWindowIds() { co_return openWindowIds(); }

QList<qint64> MultiWindowHub::openWindowIds() const {
  QList<qint64> ids;
  for (const auto& [id, child] : _children) ids.append(id);
  return ids;
}

QCoro::Task<QCborValue> MultiWindowHub::invokeMethod(qint64 targetWindowId, QString method,
                                                     QCborValue arguments) {
  co_return co_await route(0, targetWindowId, std::move(method), std::move(arguments));
}

QCoro::Task<QCborValue> MultiWindowHub::invokeAs(qint64 fromWindowId, qint64 targetWindowId,
                                                 QString method, QCborValue arguments) {
  co_return co_await route(fromWindowId, targetWindowId, std::move(method), std::move(arguments));
}

void MultiWindowHub::setMethodReceiver(WindowMethodReceiver receiver) {
  _receiver = std::move(receiver);
}

QCoro::Task<QCborValue> MultiWindowHub::windowOperation(qint64 windowId, QString operation,
                                                        QCborMap arguments) {
  co_return co_await operate(0, windowId, std::move(operation), std::move(arguments));
}

// Recomputes the place next to the main window for each attached window that follows it. Windows
// without a connection are skipped instead of queued, so a long drag does not pile up outdated
// frames for them.
void MultiWindowHub::followParent() {
  for (auto& [id, child] : _children) {
    if (!child.attached || !child.attach.followParentMove || !child.connection) continue;
    const QCborMap placement = attachedPlacement(child.attach);
    // Not awaited: a window that ends meanwhile only fails its own future.
    sendToChild(id, cborMap(u"k"_s, u"op"_s, u"o"_s, u"setFrame"_s, u"a"_s, cborMap(u"l"_s, placement.value(u"x"_s), u"t"_s, placement.value(u"y"_s), u"w"_s, child.attach.width, u"h"_s, child.attach.height, u"placement"_s, int(MonitorPlacement::root))));
  }
}

// Only watches: the event still goes on to the main window. A resize counts too, because it can
// shift the right edge the attached windows sit against.
bool MultiWindowHub::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _mainWindow && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
    followParent();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vn::toolkit
