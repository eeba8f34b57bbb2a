#include "web_socket_client.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QSslSocket>

#include <qcoro/qcorosignal.h>

#include "http_connection_client.h"
#include "time_source.h"
#include "vn_logger.h"
#include "vn_web_socket.h"
#include "ws_wait_signal.h"
#include "ws_wire.h"

using namespace Qt::Literals::StringLiterals;

QByteArray WsHandshakeResponse::header(const QByteArray& lowerName) const {
  for (const auto& [name, value] : headers)
    if (name == lowerName) return value;
  return {};
}

QList<QByteArray> WsHandshakeResponse::values(const QByteArray& lowerName) const {
  QList<QByteArray> out;
  for (const auto& [name, value] : headers) {
    if (name != lowerName) continue;
    for (const QByteArray& v : value.split(',')) out.append(v.trimmed());
  }
  return out;
}

namespace {

// The answer's head and what came after it, or why the attempt ended.
struct HandshakeOutcome {
  QByteArray head;
  QByteArray leftover;
  QString failure;
};

// Reads the upgrade answer from signals alone: the UI thread never waits on the socket, and a
// close, reset or error at any byte ends the attempt at once. The deadline covers the whole
// exchange, so a server that trickles its answer cannot hold the channel down.
class HandshakeRun final {
 public:
  HandshakeRun(QTcpSocket* socket, bool tls, QByteArray request, qint64 deadlineMs)
      : _socket(socket), _tls(tls), _request(std::move(request)) {
    _deadline = vn::toolkit::singleShot(deadlineMs, [this, deadlineMs] {
      end(u"no complete handshake answer within %1 ms"_s.arg(deadlineMs));
    });
    _connections << QObject::connect(socket, &QAbstractSocket::errorOccurred, &_waiter,
                                     [this](QAbstractSocket::SocketError error) { onError(error); });
    _connections << QObject::connect(socket, &QAbstractSocket::disconnected, &_waiter,
                                     [this] { end(closedText()); });
    _connections << QObject::connect(socket, &QIODevice::readyRead, &_waiter, [this] { onReadyRead(); });
    _connections << QObject::connect(socket, &QAbstractSocket::connected, &_waiter, [this] {
      _connected = true;
      if (!_tls) sendRequest();
    });
    if (tls) {
      _connections << QObject::connect(static_cast<QSslSocket*>(socket), &QSslSocket::encrypted, &_waiter,
                                       [this] { sendRequest(); });
    }
  }
  ~HandshakeRun() { detach(); }
  HandshakeRun(const HandshakeRun&) = delete;
  HandshakeRun& operator=(const HandshakeRun&) = delete;

  WsWaitSignal& waiter() { return _waiter; }
  const HandshakeOutcome& outcome() const { return _outcome; }
  // A failure seen before the caller started waiting (a socket that fails while connecting).
  void checkState() {
    if (_socket->state() == QAbstractSocket::UnconnectedState && !_finished)
      end(u"connection failed: "_s + _socket->errorString());
  }

 private:
  static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

  QString closedText() const {
    if (!_sent) return u"connection closed before the handshake"_s;
    if (_received.isEmpty()) return u"connection closed before the handshake answer"_s;
    return u"connection closed after %1 bytes of the handshake answer"_s.arg(_received.size());
  }

  void onError(QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError) {
      end(closedText());
      return;
    }
    const QString what = _sent ? u"handshake failed: "_s : (_connected ? u"TLS failed: "_s : u"connection failed: "_s);
    end(what + _socket->errorString() + (_received.isEmpty() ? QString() : u" after %1 bytes of the answer"_s.arg(_received.size())));
  }

  void sendRequest() {
    if (_finished || _sent) return;
    _sent = true;
    _socket->write(_request);
  }

  void onReadyRead() {
    if (_finished) return;
    // Only what fits in the head limit is taken, so an endless answer cannot grow the buffer.
    _received += _socket->read(kMaxHeadBytes + 4 - _received.size());
    const qsizetype end = _received.indexOf("\r\n\r\n");
    if (end >= 0) {
      _outcome.head = _received.left(end);
      _outcome.leftover = _received.mid(end + 4);
      finish();
      return;
    }
    if (_received.size() > kMaxHeadBytes) this->end(u"handshake answer too large"_s);
  }

  void end(const QString& failure) {
    if (_finished) return;
    _outcome.failure = failure;
    finish();
  }

  void finish() {
    _finished = true;
    detach();
    // Resumed from the event loop, never inside a signal of the socket or timer it destroys.
    QMetaObject::invokeMethod(&_waiter, &WsWaitSignal::fire, Qt::QueuedConnection);
  }

  void detach() {
    for (const auto& c : std::as_const(_connections)) QObject::disconnect(c);
    _connections.clear();
    _deadline.reset();
  }

  QTcpSocket* _socket;
  bool _tls;
  QByteArray _request;
  QByteArray _received;
  bool _connected = false;
  bool _sent = false;
  bool _finished = false;
  HandshakeOutcome _outcome;
  WsWaitSignal _waiter;
  QList<QMetaObject::Connection> _connections;
  std::unique_ptr<vn::toolkit::Timer> _deadline;
};

QString maskedHeaderLine(const WsHeaders& headers) {
  QStringList parts;
  for (const auto& [name, value] : headers) {
    const bool secret = name.compare("EX-Client-Auth", Qt::CaseInsensitive) == 0 ||
                        name.compare("authorization", Qt::CaseInsensitive) == 0;
    parts.append(QString::fromLatin1(name) + u": "_s + (secret ? u"***"_s : QString::fromUtf8(value)));
  }
  return u"{"_s + parts.join(u", "_s) + u"}"_s;
}

}  // namespace

QCoro::Task<std::unique_ptr<VnWebSocket>> WebSocketClient::connectVnWebSocket(QString url, WsHeaders headers) {
  _lastResponse.reset();
  const QUrl parsed(url);
  const QString scheme = parsed.scheme();
  if (scheme != u"ws" && scheme != u"wss") throw WebSocketException(u"Unsupported URL scheme '"_s + scheme + u"'"_s);
  const bool tls = scheme == u"wss";
  QByteArray nonce(16, '\0');
  for (auto& c : nonce) c = char(QRandomGenerator::system()->bounded(256));
  const QByteArray key = nonce.toBase64();

  WsHeaders request;
  if (!parsed.userInfo().isEmpty())
    request.append(std::pair<QByteArray, QByteArray>("authorization", "Basic " + parsed.userInfo().toUtf8().toBase64()));
  request.append(headers);
  request.append(std::pair<QByteArray, QByteArray>("connection", "Upgrade"));
  request.append(std::pair<QByteArray, QByteArray>("upgrade", "websocket"));
  request.append(std::pair<QByteArray, QByteArray>("Sec-WebSocket-Key", key));
  request.append(std::pair<QByteArray, QByteArray>("Cache-Control", "no-cache"));
  request.append(std::pair<QByteArray, QByteArray>("Sec-WebSocket-Version", "13"));
  request.append(std::pair<QByteArray, QByteArray>("Sec-WebSocket-Extensions", "permessage-deflate; client_max_window_bits"));
  VnLogger::debug(u"WebSocket request headers : "_s + maskedHeaderLine(request));

  auto client = HttpClientFactoryRegistry::create(std::nullopt);
  std::unique_ptr<QTcpSocket> socket;
  const int port = parsed.port(tls ? 443 : 80);
  if (tls) {
    auto ssl = std::make_unique<QSslSocket>();
    ssl->setSslConfiguration(client->sslConfiguration());
    ssl->setPeerVerifyName(parsed.host());
    socket = std::move(ssl);
  } else {
    socket = std::make_unique<QTcpSocket>();
  }
  socket->setProxy(client->manager().proxy());
  QByteArray target = parsed.path(QUrl::FullyEncoded).toUtf8();
  if (target.isEmpty()) target = "/";
  if (parsed.hasQuery()) target += "?" + parsed.query(QUrl::FullyEncoded).toUtf8();
  QByteArray text = "GET " + target + " HTTP/1.1\r\nHost: " + parsed.host().toUtf8() +
                    (parsed.port() > 0 ? ":" + QByteArray::number(port) : QByteArray()) + "\r\n";
  for (const auto& [name, value] : request) text += name + ": " + value + "\r\n";
  text += "\r\n";

  HandshakeOutcome outcome;
  {
    HandshakeRun run(socket.get(), tls, text, kHandshakeDeadlineMs);
    if (tls) static_cast<QSslSocket*>(socket.get())->connectToHostEncrypted(parsed.host(), quint16(port));
    else socket->connectToHost(parsed.host(), quint16(port));
    run.checkState();
    // The end is always signalled through the event loop, so waiting here never misses it.
    auto finished = qCoro(&run.waiter(), &WsWaitSignal::finished);
    co_await std::move(finished);
    outcome = run.outcome();
  }
  if (!outcome.failure.isEmpty()) {
    socket->abort();
    throw std::runtime_error(outcome.failure.toStdString());
  }
  const QByteArray& head = outcome.head;
  const QByteArray& leftover = outcome.leftover;
  const QList<QByteArray> lines = head.split('\n');
  WsHandshakeResponse response;
  const QList<QByteArray> statusParts = lines.value(0).trimmed().split(' ');
  response.statusCode = statusParts.value(1).toInt();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    response.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
  }
  _lastResponse = response;

  bool upgradeInConnection = false;
  for (const QByteArray& v : response.values("connection"))
    if (v.compare("upgrade", Qt::CaseInsensitive) == 0) upgradeInConnection = true;
  const bool hasUpgrade = std::any_of(response.headers.cbegin(), response.headers.cend(),
                                      [](const auto& h) { return h.first == "upgrade"; });
  const QByteArray upgrade = response.header("upgrade");
  if (response.statusCode != 101 || !upgradeInConnection || !hasUpgrade || upgrade.toLower() != "websocket") {
    socket->abort();
    throw WebSocketException(u"Connection to '%1' was not upgraded to websocket statusCode %2 upgradeHeader %3"_s
                                 .arg(url).arg(response.statusCode).arg(hasUpgrade ? QString::fromUtf8(upgrade) : u"null"_s));
  }
  const bool hasAccept = std::any_of(response.headers.cbegin(), response.headers.cend(),
                                     [](const auto& h) { return h.first == "sec-websocket-accept"; });
  const QByteArray accept = response.header("sec-websocket-accept");
  const auto decoded = QByteArray::fromBase64Encoding(accept, QByteArray::AbortOnBase64DecodingErrors);
  const QByteArray expected = QByteArray::fromBase64(vn::ws::acceptFor(key));
  QString failure;
  if (!hasAccept) failure = u"Response did not contain a 'Sec-WebSocket-Accept' header"_s;
  else if (!decoded) failure = u"Invalid base64 in 'Sec-WebSocket-Accept' header"_s;
  else if (decoded.decoded.size() != expected.size()) failure = u"Response header 'Sec-WebSocket-Accept' is the wrong length"_s;
  else if (decoded.decoded != expected) failure = u"Bad response 'Sec-WebSocket-Accept' header"_s;
  std::optional<vn::ws::DeflateParams> deflate;
  if (failure.isEmpty()) {
    try {
      deflate = vn::ws::parseDeflateAnswer(response.header("sec-websocket-extensions"));
    } catch (const vn::ws::ProtocolError& e) {
      failure = u"Bad response 'Sec-WebSocket-Extensions' header: "_s + QString::fromUtf8(e.what());
    }
  }
  if (!failure.isEmpty()) {
    socket->abort();
    throw WebSocketException(failure);
  }
  co_return std::make_unique<VnWebSocket>(std::move(socket), leftover, deflate);
}
