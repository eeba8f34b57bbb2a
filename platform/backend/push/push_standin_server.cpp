#include "push_standin_server.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QtEndian>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslServer>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpSocket>

#include "channel.pb.h"
#include "frame_dto.pb.h"
#include "standin_secrets_qt.h"
#include "std_error.pb.h"
#include "ws_wire.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace {

constexpr qsizetype kMaxUpgradeHead = 64 * 1024;
// The ping interval a greeting asks for (the client pings at nine tenths of it).
constexpr int kGreetingTtlMs = 30000;

QByteArray bytesOfMessage(const google::protobuf::MessageLite& m) {
  const std::string s = m.SerializeAsString();
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

struct PushStandinServer::ReaderHolder {
  vn::ws::FrameReader reader;
  QByteArray fragments;
};

QByteArray PushStandinServer::Upgrade::header(const QByteArray& name) const {
  for (const auto& [n, v] : headers)
    if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
  return {};
}

PushStandinServer::PushStandinServer(QObject* parent) : QObject(parent) {}

PushStandinServer::~PushStandinServer() {
  if (_client) _client->abort();
}

bool PushStandinServer::listen(const QString& certPem, const QString& keyPem, quint16 port) {
  _tls = !certPem.isEmpty() && !keyPem.isEmpty();
  if (_tls) {
    auto ssl = std::make_unique<QSslServer>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QFile cert(certPem);
    QFile key(keyPem);
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) return false;
    config.setLocalCertificateChain(QSslCertificate::fromData(cert.readAll(), QSsl::Pem));
    const QByteArray keyBytes = key.readAll();
    QSslKey privateKey(keyBytes, QSsl::Ec, QSsl::Pem);
    if (privateKey.isNull()) privateKey = QSslKey(keyBytes, QSsl::Rsa, QSsl::Pem);
    config.setPrivateKey(privateKey);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    ssl->setSslConfiguration(config);
    _server = std::move(ssl);
    connect(static_cast<QSslServer*>(_server.get()), &QSslServer::startedEncryptionHandshake, this, [] {});
  } else {
    _server = std::make_unique<QTcpServer>();
  }
  connect(_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (QTcpSocket* s = _server->nextPendingConnection()) onConnection(s);
  });
  return _server->listen(QHostAddress::LocalHost, port);
}

void PushStandinServer::reset() {
  _refusal.reset();
  _deflate = false;
  _noContext = false;
  _badAccept = false;
  _withholdPongs = false;
  _holdOpens = false;
  _openAnswers.clear();
  _heldOpens.clear();
  _controlError.reset();
  _upgrades.clear();
  _received.clear();
  _pings = 0;
}

quint16 PushStandinServer::port() const { return _server ? _server->serverPort() : 0; }

QString PushStandinServer::url() const {
  return (_tls ? u"wss://127.0.0.1:"_s : u"ws://127.0.0.1:"_s) + QString::number(port()) + u"/ws"_s;
}

void PushStandinServer::onConnection(QTcpSocket* socket) {
  socket->setParent(this);
  auto buffer = std::make_shared<QByteArray>();
  connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
    if (socket == _client) return;
    buffer->append(socket->readAll());
    const qsizetype end = buffer->indexOf("\r\n\r\n");
    if (end < 0) {
      if (buffer->size() > kMaxUpgradeHead) {
        note({{u"event"_s, u"protocolError"_s}, {u"error"_s, u"upgrade request head too long"_s}});
        socket->abort();
      }
      return;
    }
    const QByteArray head = buffer->left(end);
    const QList<QByteArray> lines = head.split('\n');
    Upgrade up;
    up.requestLine = lines.value(0).trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const qsizetype colon = line.indexOf(':');
      if (colon > 0) up.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    _upgrades.append(up);
    QJsonObject logged;
    for (const auto& [n, v] : up.headers) {
      const QString name = QString::fromLatin1(n);
      // Cookies beside every secret name: the values never reach a log in the clear.
      const bool secret = name.compare(u"cookie"_s, Qt::CaseInsensitive) == 0 ||
                          vn::standin_secrets::qt::isSecretName(name);
      logged.insert(name, secret ? vn::standin_secrets::qt::digest(v) : QString::fromUtf8(v));
    }
    note({{u"event"_s, u"upgrade"_s},
          {u"requestLine"_s, QString::fromUtf8(up.requestLine)},
          {u"headers"_s, logged}});
    if (_refusal) {
      note({{u"event"_s, u"refused"_s}, {u"status"_s, _refusal->first}});
      QByteArray answer = "HTTP/1.1 " + QByteArray::number(_refusal->first) + " Refused\r\nContent-Length: 0\r\n";
      for (const auto& [n, v] : _refusal->second) answer += n + ": " + v + "\r\n";
      socket->write(answer + "Connection: close\r\n\r\n");
      socket->disconnectFromHost();
      Q_EMIT upgraded();
      return;
    }
    QByteArray accept = vn::ws::acceptFor(up.header("Sec-WebSocket-Key"));
    if (_badAccept) accept = QByteArray(20, 'x').toBase64();
    QByteArray answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Accept: " + accept + "\r\n";
    _deflateActive = _deflate && up.header("Sec-WebSocket-Extensions").contains("permessage-deflate");
    if (_deflateActive)
      answer += QByteArray("Sec-WebSocket-Extensions: permessage-deflate") +
                (_noContext ? "; server_no_context_takeover" : "") + "\r\n";
    socket->write(answer + "\r\n");
    note({{u"event"_s, u"accepted"_s}, {u"deflate"_s, _deflateActive}, {u"badAccept"_s, _badAccept}});
    if (_badAccept) {
      socket->disconnectFromHost();
      Q_EMIT upgraded();
      return;
    }
    if (_client) _client->abort();
    _client = socket;
    _reader = std::make_unique<ReaderHolder>();
    _reader->reader.append(buffer->mid(end + 4));
    connect(socket, &QTcpSocket::readyRead, this, &PushStandinServer::onFrameData);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      if (socket == _client) {
        _client = nullptr;
        note({{u"event"_s, u"linkClosed"_s}});
        Q_EMIT linkClosed();
      }
      socket->deleteLater();
    });
    Q_EMIT upgraded();
    if (_sessionOnOpen) {
      ++_sessions;
      sendBrokerSession(u"standin-session-"_s + QString::number(_sessions), kGreetingTtlMs, false);
    }
    onFrameData();
  });
}

void PushStandinServer::onFrameData() {
  if (!_client || !_reader) return;
  _reader->reader.append(_client->readAll());
  try {
    while (auto frame = _reader->reader.next()) {
      using vn::ws::Opcode;
      if (frame->opcode == Opcode::ping) {
        ++_pings;
        note({{u"event"_s, u"ping"_s}, {u"answered"_s, !_withholdPongs}});
        if (!_withholdPongs) _client->write(vn::ws::encodeFrame({true, false, Opcode::pong, frame->payload}, false));
        continue;
      }
      if (frame->opcode == Opcode::close) {
        _client->write(vn::ws::encodeFrame({true, false, Opcode::close, frame->payload.left(2)}, false));
        _client->disconnectFromHost();
        return;
      }
      if (frame->opcode == Opcode::pong) continue;
      _reader->fragments.append(frame->payload);
      if (!frame->fin) continue;
      const QByteArray message = std::move(_reader->fragments);
      _reader->fragments = {};
      handleRequest(message);
    }
  } catch (const vn::ws::ProtocolError& e) {
    note({{u"event"_s, u"protocolError"_s}, {u"error"_s, QString::fromUtf8(e.what())}});
    _client->abort();
  }
}

void PushStandinServer::handleRequest(const QByteArray& frame) {
  Received r;
  if (frame.size() >= 18) {
    r.serialNumber = qFromBigEndian<qint64>(frame.constData());
    r.msgType = static_cast<qint8>(frame[8]);
    const qint32 n = qFromBigEndian<qint32>(frame.constData() + 14);
    dto::FlexibleHeader header;
    if (n >= 0 && n <= frame.size() - 18 && header.ParseFromArray(frame.constData() + 18, n)) {
      r.dispatchTarget = QString::fromStdString(header.dispatchtarget());
      r.sessionId = QString::fromStdString(header.sessionid());
      dto::Payload payload;
      if (payload.ParseFromArray(frame.constData() + 18 + n, static_cast<int>(frame.size() - 18 - n)))
        r.body = QByteArray::fromStdString(payload.body());
    }
  }
  namespace cdto = pexa::vornic::channel::service::dto;
  QJsonObject decoded{{u"serialNumber"_s, r.serialNumber}, {u"msgType"_s, r.msgType},
                      {u"dispatchTarget"_s, r.dispatchTarget}, {u"sessionId"_s, r.sessionId}};
  if (r.dispatchTarget.endsWith(u"/ControlOpen")) {
    cdto::ControlOpenRequest open;
    open.ParseFromArray(r.body.constData(), static_cast<int>(r.body.size()));
    decoded.insert(u"remoteId"_s, qint64(open.remoteid()));
    decoded.insert(u"fastcode"_s, QString::fromStdString(open.fastcode()));
    decoded.insert(u"plugin"_s, QString::fromStdString(cdto::Plugin_Name(open.plugin())));
    decoded.insert(u"sid"_s, QString::fromStdString(open.sid()));
  } else if (r.dispatchTarget.endsWith(u"/ControlClose")) {
    cdto::ControlCloseRequest close;
    close.ParseFromArray(r.body.constData(), static_cast<int>(r.body.size()));
    decoded.insert(u"controlId"_s, QString::number(close.controlid()));
  }
  r.decoded = QString::fromUtf8(QJsonDocument(decoded).toJson(QJsonDocument::Compact));
  QJsonObject entry = decoded;
  entry.insert(u"event"_s, u"received"_s);
  note(entry);
  _received.append(r);
  Q_EMIT frameReceived();

  if (r.dispatchTarget.endsWith(u"/ControlOpen")) {
    if (_holdOpens) {
      _heldOpens.append(r.serialNumber);
    } else if (!_openAnswers.isEmpty()) {
      answerOpen(r.serialNumber, _openAnswers.takeFirst());
    }
  } else if (r.dispatchTarget.endsWith(u"/ControlClose") || r.dispatchTarget.endsWith(u"/ControlKeepAlive")) {
    if (_controlError) {
      sendStdErr(r.serialNumber, _controlError->first, _controlError->second);
    } else {
      sendFrame(frameOf(r.serialNumber, 2, QString(), {}));
    }
  }
}

void PushStandinServer::answerOpen(qint64 serialNumber, OpenAnswer answer) {
  if (answer.error) {
    sendStdErr(serialNumber, answer.error->first, answer.error->second);
    return;
  }
  pexa::vornic::channel::service::dto::ControlOpenResponse response;
  response.set_controlid(answer.controlId);
  response.set_keepalivettl(answer.keepAliveTtl);
  sendFrame(frameOf(serialNumber, 2, QString(), bytesOfMessage(response)));
}

QByteArray PushStandinServer::frameOf(qint64 serialNumber, int msgType, const QString& description,
                                      const QByteArray& body) {
  dto::Payload payload;
  payload.mutable_md()->set_datatype(dto::PROTOBUF);
  payload.mutable_md()->set_description(description.toStdString());
  payload.set_body(body.toStdString());
  QByteArray frame(14, '\0');
  qToBigEndian<qint64>(serialNumber, frame.data());
  frame[8] = char(msgType);
  frame[9] = 0;
  qToBigEndian<qint32>(0, frame.data() + 10);
  frame.append(bytesOfMessage(payload));
  return frame;
}

void PushStandinServer::note(const QJsonObject& entry) {
  qDebug().noquote() << "[push_standin]" << QJsonDocument(entry).toJson(QJsonDocument::Compact);
  Q_EMIT logged(entry);
}

void PushStandinServer::sendRaw(const QByteArray& wsMessage, bool compress) {
  if (!_client) return;
  const bool deflate = compress && _deflateActive;
  QJsonObject sent{{u"event"_s, u"sent"_s}, {u"size"_s, wsMessage.size()}, {u"compressed"_s, deflate}};
  if (wsMessage.size() >= 14) {
    sent.insert(u"serialNumber"_s, qFromBigEndian<qint64>(wsMessage.constData()));
    sent.insert(u"msgType"_s, static_cast<qint8>(wsMessage[8]));
    const qint32 make = qFromBigEndian<qint32>(wsMessage.constData() + 10);
    qsizetype offset = 14;
    if (make == 1 && wsMessage.size() >= 18) offset = 18 + qMax(0, qFromBigEndian<qint32>(wsMessage.constData() + 14));
    dto::Payload payload;
    if (offset <= wsMessage.size() &&
        payload.ParseFromArray(wsMessage.constData() + offset, static_cast<int>(wsMessage.size() - offset)))
      sent.insert(u"description"_s, QString::fromStdString(payload.md().description()));
  }
  note(sent);
  _client->write(vn::ws::encodeFrame({true, deflate, vn::ws::Opcode::binary,
                                      deflate ? vn::ws::deflateMessage(wsMessage) : wsMessage},
                                     false));
}

void PushStandinServer::sendFrame(const QByteArray& frame, bool compress) { sendRaw(frame, compress); }

void PushStandinServer::sendPush(const QString& description, const QByteArray& body, qint64 serialNumber, int msgType,
                                 bool compress) {
  sendRaw(frameOf(serialNumber, msgType, description, body), compress);
}

void PushStandinServer::sendBrokerSession(const QString& sessionId, int ttl, bool compress) {
  dto::Session session;
  session.set_sessionid(sessionId.toStdString());
  session.set_ttl(ttl);
  sendPush(u"broker/Session"_s, bytesOfMessage(session), 0, 0, compress);
}

void PushStandinServer::sendStdErr(qint64 serialNumber, int stdCode, const QString& message) {
  errors::StdError error;
  error.set_stdcode(stdCode);
  error.set_message(message.toStdString());
  sendPush(u"errors/StdErr"_s, bytesOfMessage(error), serialNumber, 0);
}

void PushStandinServer::dropLink() {
  if (_client) _client->abort();
}

}  // namespace vn::backend
