/*
 * Runs a sub-window engine's end of the hub socket: it reads the launch data, introduces itself
 * with the secret and then exchanges CBOR envelopes whose "k" names their kind. Outgoing requests
 * get a call id and wait in _pending until onFrame finds the matching reply; incoming calls go to
 * the receiver and incoming operations to the window. Envelopes sent before the connection stands
 * wait in _outbox behind the hello. Once _lost is set, by shutdown or by a closed connection,
 * waiting requests fail and new ones throw.
 */
#include "multi_window_client.h"

#include <QtCore/QCborArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QWidget>

#include "peer_connection.h"
#include "window_envelope.h"
#include "window_management.h"
#include "window_operations.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

namespace {

qint64 windowIdOf(const QCborValue& answer) {
  const std::optional<qint64> id = integerIn(answer, 1);
  if (!id) throw MultiWindowError(u"the window hub answered no window id"_s);
  return *id;
}

}  // namespace

// Splits at the first three line breaks only. For "/s\nab\n{}\n{"a":1}" they sit at 2, 5 and 8,
// which gives the address "/s", the secret byte 0xab, empty options and the rest from 9 as start
// data.
SubWindowLaunch parseSubWindowLaunch(const QByteArray& input) {
  SubWindowLaunch launch;
  const qsizetype first = input.indexOf('\n');
  const qsizetype second = first < 0 ? -1 : input.indexOf('\n', first + 1);
  if (second < 0) return launch;
  qsizetype third = input.indexOf('\n', second + 1);
  // Without a third line break the options run to the end of the input and the start data stays
  // empty.
  if (third < 0) third = input.size();
  launch.hubAddress = QFile::decodeName(input.left(first));
  launch.secret = QByteArray::fromHex(input.mid(first + 1, second - first - 1));
  launch.hostOptions =
      QCborValue::fromJsonValue(QJsonDocument::fromJson(input.mid(second + 1, third - second - 1))
                                    .object())
          .toMap();
  launch.startJson = QString::fromUtf8(input.mid(third + 1));
  // Only the address and the secret decide validity. Options that do not parse as a JSON object
  // just become an empty map.
  launch.valid = !launch.hubAddress.isEmpty() && !launch.secret.isEmpty();
  return launch;
}

MultiWindowClient::MultiWindowClient(qint64 windowId, SubWindowLaunch launch, QObject* parent)
    : QObject(parent), _windowId(windowId), _launch(std::move(launch)) {}

MultiWindowClient::~MultiWindowClient() = default;

void MultiWindowClient::connectToHub() {
  _socket = new QLocalSocket(this);
  connect(_socket, &QLocalSocket::connected, this, [this] {
    _connection = new PeerConnection(_socket, this);
    _connection->setWindowId(0);  // the hub speaks for the main window
    connect(_connection, &PeerConnection::frameReceived, this, &MultiWindowClient::onFrame);
    connect(_connection, &PeerConnection::closed, this, &MultiWindowClient::onClosed);
    // The hello must be the first frame, because the hub takes a connection's first frame as its
    // introduction and aborts on anything else. The outbox follows in the order it was filled.
    _connection->send(cborMap(u"k"_s, u"hello"_s, u"w"_s, _windowId, u"s"_s, _launch.secret));
    // The secret has done its work; it is not kept in memory longer than needed.
    _launch.secret.fill('\0');
    _launch.secret.clear();
    const QList<QCborMap> outbox = std::exchange(_outbox, {});
    for (const QCborMap& envelope : outbox) _connection->send(envelope);
  });
  connect(_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError) {
    // Before the connection object exists a socket error is the only sign of failure; afterwards
    // its closed signal reports the end.
    if (_connection == nullptr) onClosed();
  });
  _socket->connectToServer(_launch.hubAddress);
}

// May be called again with another window, or with nullptr to let go of the current one. The old
// window's filter and close handler are taken off first, the latter only while WindowManagement
// still refers to that window.
void MultiWindowClient::setWindow(QWidget* window) {
  WindowManagement& management = WindowManagement::instance();
  if (_window) {
    _window->removeEventFilter(this);
    if (management.window() == _window) {
      management.setCloseRequestHandler({});
      management.ensureInitialized(nullptr);
    }
  }
  _window = window;
  if (_window == nullptr) return;
  applyHostOptions(*_window, _launch.hostOptions);
  _window->installEventFilter(this);
  management.ensureInitialized(_window);
  management.setCloseRequestHandler([this] { requestClose(); });
  // The end of a move the engine started reaches its handlers as a call from the window itself,
  // through the hub like every other message, so that it is seen where the others are.
  setWindowDragEndHandler([client = QPointer<MultiWindowClient>(this)](QWidget&) {
    if (!client) return;
    // The pointer is passed as a parameter because a coroutine keeps copies of its parameters,
    // while captures would end with this temporary lambda at the first wait.
    [](QPointer<MultiWindowClient> self) -> QCoro::Task<> {
      try {
        const qint64 id = self->_windowId;
        co_await self->invokeMethod(id, u"onDragEnd"_s, QCborMap());
      } catch (const std::exception& error) {
        qWarning().noquote() << u"[multi_window_client] [onDragEnd] "_s + QString::fromUtf8(error.what());
      }
    }(client);
  });
}

void MultiWindowClient::requestClose() {
  if (!_receiver) return;
  // Calls a copy, so that a receiver which installs another one while it runs does not destroy
  // itself. The answer is not awaited; the receiver decides whether the window closes.
  const WindowMethodReceiver receiver = _receiver;
  receiver(u"closeWindow"_s, QCborMap(), _windowId);
}

bool MultiWindowClient::eventFilter(QObject* watched, QEvent* event) {
  // Spontaneous events come from the window system. A close() made by the program itself is not
  // spontaneous and passes through.
  if (watched == _window && event->type() == QEvent::Close && event->spontaneous()) {
    event->ignore();
    requestClose();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void MultiWindowClient::send(const QCborMap& envelope) {
  if (_connection != nullptr) {
    _connection->send(envelope);
  } else {
    _outbox.append(envelope);
  }
}

// The reply is entered in _pending before the envelope leaves, so an answer always finds its
// entry. Call ids count from 1, which leaves 0 free to mean "no usable id" in onFrame.
QCoro::Task<QCborValue> MultiWindowClient::request(QCborMap envelope) {
  if (_lost) throw MultiWindowError(u"the window hub is gone"_s);
  const quint64 callId = ++_nextCallId;
  envelope.insert(u"c"_s, qint64(callId));
  auto reply = std::make_shared<PendingReply>();
  _pending.insert(callId, reply);
  send(envelope);
  co_return co_await PendingReply::wait(reply);
}

void MultiWindowClient::onFrame(const QCborMap& envelope) {
  const QString kind = envelope.value(u"k"_s).toString();
  if (kind == u"reply"_s) {
    // take removes the entry, so a second reply with the same id finds nothing and is dropped.
    const auto reply = _pending.take(quint64(integerIn(envelope.value(u"c"_s), 1).value_or(0)));
    if (!reply) return;
    settleFromEnvelope(*reply, envelope);
  } else if (kind == u"call"_s) {
    serveCall(envelope);
  } else if (kind == u"op"_s) {
    serveOperation(envelope);
  }
}

void MultiWindowClient::shutdown() {
  // Set before the waiting calls fail: a request made from now on throws, and onClosed returns
  // early without announcing hubLost.
  _lost = true;
  const auto pending = std::exchange(_pending, {});
  for (const auto& reply : pending) reply->fail(u"the window engine is ending"_s);
}

void MultiWindowClient::onClosed() {
  if (_lost) return;
  _lost = true;
  const auto pending = std::exchange(_pending, {});
  for (const auto& reply : pending) reply->fail(u"the window hub is gone"_s);
  Q_EMIT hubLost();
}

QCoro::Task<> MultiWindowClient::serveCall(QCborMap envelope) {
  QCborMap reply = cborMap(u"k"_s, u"reply"_s, u"c"_s, envelope.value(u"c"_s));
  if (!_receiver) {
    reply.insert(u"e"_s, QString(u"window "_s + QString::number(_windowId) + u" has no receiver yet"_s));
  } else {
    const WindowMethodReceiver receiver = _receiver;
    const QString method = envelope.value(u"m"_s).toString();
    const QCborValue payload = envelope.value(u"p"_s);
    // A missing sender becomes -1 and not 0, since 0 would name the main window.
    const qint64 from = integerIn(envelope.value(u"f"_s)).value_or(-1);
    auto answered = replyOf(reply, [receiver, method, payload, from] {
      return receiver(method, payload, from);
    });
    reply = co_await std::move(answered);
  }
  send(reply);
}

// Each path sends exactly one reply with the caller's call id, errors included, because the hub
// keeps the asker waiting until it arrives.
void MultiWindowClient::serveOperation(const QCborMap& envelope) {
  const QString operation = envelope.value(u"o"_s).toString();
  QCborMap reply = cborMap(u"k"_s, u"reply"_s, u"c"_s, envelope.value(u"c"_s));
  if (operation == u"close"_s) {
    reply.insert(u"v"_s, QCborValue(QCborValue::Null));
    send(reply);
    // The exit waits for a later turn of the event loop, after the reply has been handed to the
    // connection.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    return;
  }
  if (operation == u"requestClose"_s) {
    reply.insert(u"v"_s, QCborValue(QCborValue::Null));
    // Answered before the receiver is asked, so the reply says that the request arrived, not that
    // the window will close.
    send(reply);
    requestClose();
    return;
  }
  try {
    if (!_window) throw MultiWindowError(u"the window is not built yet"_s);
    reply.insert(u"v"_s, runWindowOperation(*_window, operation, envelope.value(u"a"_s).toMap()));
  } catch (const std::exception& error) {
    reply.insert(u"e"_s, QString::fromUtf8(error.what()));
  }
  send(reply);
}

QCoro::Task<qint64> MultiWindowClient::createWindow(QString argumentsJson) {
  const QCborValue id = co_await request(cborMap(u"k"_s, u"host"_s, u"o"_s, u"create"_s, u"a"_s, cborMap(u"json"_s, argumentsJson)));
  co_return windowIdOf(id);
}

QCoro::Task<qint64> MultiWindowClient::createAttachedWindow(AttachedWindowOptions options) {
  const QCborValue id = co_await request(
      cborMap(u"k"_s, u"host"_s, u"o"_s, u"createAttached"_s, u"a"_s, cborMap(u"parent"_s, options.parentId, u"json"_s, options.argumentsJson, u"w"_s, options.width, u"h"_s, options.height, u"spacing"_s, options.spacing, u"follow"_s, options.followParentMove, u"titleBar"_s, options.showTitleBar, u"draggable"_s, options.draggable, u"resizable"_s, options.resizable)));
  co_return windowIdOf(id);
}

QCoro::Task<QList<qint64>> MultiWindowClient::getAllSubWindowIds() {
  const QCborValue ids = co_await request(cborMap(u"k"_s, u"host"_s, u"o"_s, u"list"_s));
  QList<qint64> result;
  for (const QCborValue& id : ids.toArray()) {
    // Entries that are not usable ids are left out instead of failing the whole list.
    if (const std::optional<qint64> windowId = integerIn(id, 1)) result.append(*windowId);
  }
  co_return result;
}

// The target is not checked here; the hub resolves it. A window may name its own id, as the end of
// a drag does, and the call then comes back through serveCall.
QCoro::Task<QCborValue> MultiWindowClient::invokeMethod(qint64 targetWindowId, QString method,
                                                        QCborValue arguments) {
  co_return co_await request(cborMap(u"k"_s, u"call"_s, u"t"_s, targetWindowId, u"m"_s, method, u"p"_s, arguments));
}

void MultiWindowClient::setMethodReceiver(WindowMethodReceiver receiver) {
  _receiver = std::move(receiver);
}

QCoro::Task<QCborValue> MultiWindowClient::windowOperation(qint64 windowId, QString operation,
                                                           QCborMap arguments) {
  // Two layers: the outer "o" and "a" address the hub, the inner ones name the operation on window
  // "w" and its arguments.
  co_return co_await request(
      cborMap(u"k"_s, u"host"_s, u"o"_s, u"window"_s, u"a"_s, cborMap(u"w"_s, windowId, u"o"_s, operation, u"a"_s, arguments)));
}

}  // namespace vn::toolkit
