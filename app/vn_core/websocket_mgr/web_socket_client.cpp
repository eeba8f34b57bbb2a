#include "web_socket_client.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QSslSocket>

#include <qcoro/qcoroabstractsocket.h>
#include <qcoro/qcorosignal.h>

#include "http_connection_client.h"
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

// Ends the wait for an encrypted link on success, on an error or after the time-out.
QCoro::Task<bool> waitEncrypted(QSslSocket* socket, qint64 timeoutMs) {
  if (socket->isEncrypted()) co_return true;
  WsWaitSignal waiter;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &waiter, &WsWaitSignal::fire);
  QObject::connect(socket, &QSslSocket::encrypted, &waiter, &WsWaitSignal::fire);
  QObject::connect(socket, &QAbstractSocket::errorOccurred, &waiter, &WsWaitSignal::fire);
  timer.start(static_cast<int>(timeoutMs));
  co_await qCoro(&waiter, &WsWaitSignal::finished);
  co_return socket->isEncrypted();
}

// Ends the wait for the connection on success, on an error or after the time-out: a refused
// connection (the loopback back end gone) is reported at once, not after the whole time-out.
QCoro::Task<bool> waitConnected(QAbstractSocket* socket, qint64 timeoutMs) {
  if (socket->state() == QAbstractSocket::ConnectedState) co_return true;
  if (socket->state() == QAbstractSocket::UnconnectedState) co_return false;
  WsWaitSignal waiter;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &waiter, &WsWaitSignal::fire);
  QObject::connect(socket, &QAbstractSocket::connected, &waiter, &WsWaitSignal::fire);
  QObject::connect(socket, &QAbstractSocket::errorOccurred, &waiter, &WsWaitSignal::fire);
  timer.start(static_cast<int>(timeoutMs));
  co_await qCoro(&waiter, &WsWaitSignal::finished);
  co_return socket->state() == QAbstractSocket::ConnectedState;
}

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
  if (tls) static_cast<QSslSocket*>(socket.get())->connectToHostEncrypted(parsed.host(), quint16(port));
  else socket->connectToHost(parsed.host(), quint16(port));
  const bool connected = co_await waitConnected(socket.get(), kConnectTimeoutMs);
  if (!connected) throw std::runtime_error(QString(u"connection failed: "_s + socket->errorString()).toStdString());
  if (tls) {
    const bool encrypted = co_await waitEncrypted(static_cast<QSslSocket*>(socket.get()), kConnectTimeoutMs);
    if (!encrypted) throw std::runtime_error(QString(u"TLS failed: "_s + socket->errorString()).toStdString());
  }

  QByteArray target = parsed.path(QUrl::FullyEncoded).toUtf8();
  if (target.isEmpty()) target = "/";
  if (parsed.hasQuery()) target += "?" + parsed.query(QUrl::FullyEncoded).toUtf8();
  QByteArray text = "GET " + target + " HTTP/1.1\r\nHost: " + parsed.host().toUtf8() +
                    (parsed.port() > 0 ? ":" + QByteArray::number(port) : QByteArray()) + "\r\n";
  for (const auto& [name, value] : request) text += name + ": " + value + "\r\n";
  text += "\r\n";
  socket->write(text);

  QByteArray received;
  qsizetype end = -1;
  while ((end = received.indexOf("\r\n\r\n")) < 0) {
    if (received.size() > 64 * 1024) throw std::runtime_error("handshake answer too large");
    if (socket->bytesAvailable() == 0) {
      const bool more = co_await qCoro(socket.get()).waitForReadyRead(std::chrono::milliseconds(kConnectTimeoutMs));
      if (!more && socket->bytesAvailable() == 0)
        throw std::runtime_error("connection closed before the handshake answer");
    }
    received += socket->readAll();
  }
  const QByteArray head = received.left(end);
  const QByteArray leftover = received.mid(end + 4);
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
