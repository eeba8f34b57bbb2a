#include "push_standin_control.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QLocalSocket>

#include <stdexcept>

#include "push_message_catalog.h"
#include "standin_test_ca.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace {

// A command argument that is not what it must be.
class BadArgument : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

QJsonObject failure(const QString& error) { return {{u"ok"_s, false}, {u"error"_s, error}}; }

// 64-bit numbers come as decimal text or as a JSON number (exact below 2^53).
qint64 int64Of(const QJsonObject& request, const QString& key, qint64 fallback = 0) {
  const QJsonValue value = request.value(key);
  if (value.isUndefined() || value.isNull()) return fallback;
  if (value.isDouble()) return value.toInteger();
  bool ok = false;
  const qint64 number = value.toString().toLongLong(&ok);
  if (!value.isString() || !ok) throw BadArgument(QString(key + u" must be an integer"_s).toStdString());
  return number;
}

quint64 uint64Of(const QJsonObject& request, const QString& key) {
  const QJsonValue value = request.value(key);
  if (value.isDouble() && value.toDouble() >= 0) return static_cast<quint64>(value.toInteger());
  bool ok = false;
  const quint64 number = value.toString().toULongLong(&ok);
  if (!value.isString() || !ok) throw BadArgument(QString(key + u" must be an unsigned integer"_s).toStdString());
  return number;
}

QByteArray base64Of(const QJsonObject& request, const QString& key) {
  const auto decoded = QByteArray::fromBase64Encoding(request.value(key).toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!request.value(key).isString() || !decoded) throw BadArgument(QString(key + u" must be Base64 text"_s).toStdString());
  return *decoded;
}

PushStandinServer::OpenAnswer openAnswerOf(const QJsonObject& request) {
  PushStandinServer::OpenAnswer answer;
  if (request.value(u"error"_s).isObject()) {
    const QJsonObject error = request.value(u"error"_s).toObject();
    answer.error = std::pair{static_cast<int>(int64Of(error, u"stdCode"_s)), error.value(u"message"_s).toString()};
    return answer;
  }
  answer.controlId = uint64Of(request, u"controlId"_s);
  answer.keepAliveTtl = static_cast<int>(int64Of(request, u"keepAliveTtl"_s));
  return answer;
}

}  // namespace

PushStandinControl::PushStandinControl(QString folder, QObject* parent) : QObject(parent), _folder(std::move(folder)) {}

bool PushStandinControl::start(const Options& options, QString* error) {
  if (!QDir().mkpath(_folder)) {
    *error = u"cannot create "_s + _folder;
    return false;
  }
  _log = std::make_unique<StandinCallLog>(_folder + u"/calls.jsonl"_s);
  if (!_log->isOpen()) {
    *error = u"cannot open the call log"_s;
    return false;
  }
  connect(&_server, &PushStandinServer::logged, this, [this](const QJsonObject& entry) { _log->append(entry); });
  QString cert;
  QString key;
  if (options.tls || options.untrusted) {
    StandinTestCa ca(options.tlsFolder.isEmpty() ? _folder + u"/tls"_s : options.tlsFolder);
    if (!ca.ensure(error)) return false;
    cert = ca.serverCert(options.untrusted);
    key = ca.serverKey(options.untrusted);
    _caPem = options.untrusted ? ca.untrustedCaPem() : ca.caPem();
  }
  _server.setSessionOnOpen(options.sessionOnOpen);
  if (!_server.listen(cert, key, options.port)) {
    *error = u"cannot listen on 127.0.0.1"_s;
    return false;
  }
  const QString controlPath = _folder + u"/control.sock"_s;
  QLocalServer::removeServer(controlPath);
  _control.setSocketOptions(QLocalServer::UserAccessOption);
  if (!_control.listen(controlPath)) {
    *error = u"cannot open the control socket: "_s + _control.errorString();
    return false;
  }
  connect(&_control, &QLocalServer::newConnection, this, &PushStandinControl::onControlConnection);
  return true;
}

QJsonObject PushStandinControl::readyInfo() const {
  return {{u"ready"_s, true},
          {u"url"_s, _server.url()},
          {u"port"_s, _server.port()},
          {u"scheme"_s, _server.url().section(u':', 0, 0)},
          {u"control"_s, _control.fullServerName()},
          {u"callLog"_s, QString(_folder + u"/calls.jsonl"_s)},
          {u"ca"_s, _caPem}};
}

QJsonObject PushStandinControl::state() const {
  QJsonArray held;
  for (const qint64 serial : _server.heldOpens()) held.append(QString::number(serial));
  return {{u"ok"_s, true},
          {u"hasClient"_s, _server.hasClient()},
          {u"upgrades"_s, _server.upgrades().size()},
          {u"received"_s, _server.received().size()},
          {u"pings"_s, _server.pingsReceived()},
          {u"deflateActive"_s, _server.deflateActive()},
          {u"heldOpens"_s, held}};
}

QJsonObject PushStandinControl::push(const QJsonObject& request) {
  QByteArray body;
  if (request.value(u"message"_s).isObject()) {
    const QJsonObject message = request.value(u"message"_s).toObject();
    QString error;
    const auto encoded =
        encodePushMessage(message.value(u"type"_s).toString(),
                          QJsonDocument(message.value(u"json"_s).toObject()).toJson(QJsonDocument::Compact), &error);
    if (!encoded) return failure(error);
    body = *encoded;
  } else if (request.contains(u"body"_s)) {
    body = base64Of(request, u"body"_s);
  }
  _server.sendPush(request.value(u"description"_s).toString(), body, int64Of(request, u"serialNumber"_s),
                   static_cast<int>(int64Of(request, u"msgType"_s)), request.value(u"compress"_s).toBool());
  return {{u"ok"_s, true}, {u"bodySize"_s, body.size()}};
}

QJsonObject PushStandinControl::command(const QJsonObject& request) {
  const QString cmd = request.value(u"cmd"_s).toString();
  const bool on = request.value(u"on"_s).toBool(true);
  try {
    if (cmd == u"ping"_s) return {{u"ok"_s, true}};
    if (cmd == u"state"_s) return state();
    if (cmd == u"info"_s) {
      QJsonObject info = readyInfo();
      info.insert(u"ok"_s, true);
      info.insert(u"messageTypes"_s, QJsonArray::fromStringList(pushMessageTypes()));
      return info;
    }
    if (cmd == u"reset"_s) {
      _server.reset();
      return {{u"ok"_s, true}};
    }
    if (cmd == u"clearLog"_s) {
      _log->clear();
      return {{u"ok"_s, true}};
    }
    if (cmd == u"refuse"_s) {
      const int status = static_cast<int>(int64Of(request, u"status"_s));
      if (status < 100 || status > 599) return failure(u"status must be an HTTP status"_s);
      PushStandinServer::Headers headers;
      const QJsonObject given = request.value(u"headers"_s).toObject();
      for (auto it = given.begin(); it != given.end(); ++it)
        headers.append({it.key().toLatin1(), it.value().toString().toUtf8()});
      _server.setRefusal(std::pair{status, headers});
      return {{u"ok"_s, true}};
    }
    if (cmd == u"accept"_s) {
      _server.setRefusal(std::nullopt);
      return {{u"ok"_s, true}};
    }
    if (cmd == u"deflate"_s) {
      _server.setAcceptDeflate(on, request.value(u"noContextTakeover"_s).toBool());
      return {{u"ok"_s, true}};
    }
    if (cmd == u"badAccept"_s) {
      _server.setBadAccept(on);
      return {{u"ok"_s, true}};
    }
    if (cmd == u"withholdPongs"_s) {
      _server.setWithholdPongs(on);
      return {{u"ok"_s, true}};
    }
    if (cmd == u"holdOpens"_s) {
      _server.setHoldOpenAnswers(on);
      return {{u"ok"_s, true}};
    }
    if (cmd == u"queueOpenAnswer"_s) {
      _server.queueOpenAnswer(openAnswerOf(request));
      return {{u"ok"_s, true}};
    }
    // The rest talk to the connected client.
    const QStringList toClient{u"answerOpen"_s, u"push"_s, u"brokerSession"_s, u"stdErr"_s, u"frame"_s, u"drop"_s};
    if (!toClient.contains(cmd)) return failure(u"unknown command: "_s + cmd);
    if (!_server.hasClient()) return failure(u"no client is connected"_s);
    if (cmd == u"answerOpen"_s) {
      _server.answerOpen(int64Of(request, u"serialNumber"_s), openAnswerOf(request));
      return {{u"ok"_s, true}};
    }
    if (cmd == u"push"_s) return push(request);
    if (cmd == u"brokerSession"_s) {
      _server.sendBrokerSession(request.value(u"sessionId"_s).toString(),
                                static_cast<int>(int64Of(request, u"ttl"_s)), request.value(u"compress"_s).toBool());
      return {{u"ok"_s, true}};
    }
    if (cmd == u"stdErr"_s) {
      _server.sendStdErr(int64Of(request, u"serialNumber"_s), static_cast<int>(int64Of(request, u"stdCode"_s)),
                         request.value(u"message"_s).toString());
      return {{u"ok"_s, true}};
    }
    if (cmd == u"frame"_s) {
      _server.sendFrame(base64Of(request, u"bytes"_s), request.value(u"compress"_s).toBool());
      return {{u"ok"_s, true}};
    }
    _server.dropLink();
    return {{u"ok"_s, true}};
  } catch (const BadArgument& e) {
    return failure(QString::fromUtf8(e.what()));
  }
}

void PushStandinControl::onControlConnection() {
  while (QLocalSocket* socket = _control.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().trimmed();
        if (line.isEmpty()) continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        const QJsonObject answer = document.isObject() ? command(document.object()) : failure(u"not a JSON object"_s);
        socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
      }
    });
  }
}

}  // namespace vn::backend
