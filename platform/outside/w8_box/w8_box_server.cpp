#include "w8_box_server.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

using namespace Qt::Literals::StringLiterals;

namespace vn::w8_box {

namespace {

// A line longer than this is no call of the channel.
constexpr qint64 kMaxLine = 1 << 20;

void send(QLocalSocket* socket, const QJsonValue& id, const W8Reply& reply) {
  QJsonObject answer{{u"id"_s, id}};
  if (reply.error) {
    answer.insert(u"error"_s, *reply.error);
  } else {
    answer.insert(u"result"_s, reply.result);
  }
  socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
}

}  // namespace

W8BoxServer::W8BoxServer(QObject* parent) : QObject(parent), _server(std::make_unique<QLocalServer>()) {}

W8BoxServer::~W8BoxServer() = default;

bool W8BoxServer::listen(const QString& socketPath, const QString& callLogPath) {
  QLocalServer::removeServer(socketPath);
  _server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!_server->listen(socketPath)) return false;
  _log.open(callLogPath);
  QObject::connect(_server.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = _server->nextPendingConnection()) serve(socket);
  });
  return true;
}

void W8BoxServer::serve(QLocalSocket* socket) {
  socket->setParent(this);
  QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
    while (socket->canReadLine()) answerLine(socket, socket->readLine().trimmed());
    if (socket->bytesAvailable() > kMaxLine) socket->disconnectFromServer();
  });
}

void W8BoxServer::answerLine(QLocalSocket* socket, const QByteArray& line) {
  if (line.isEmpty()) return;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(line, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    send(socket, {}, {{}, u"a line is one JSON object"_s});
    return;
  }
  const QJsonObject request = document.object();
  const QJsonValue id = request.value(u"id"_s);
  const QJsonObject arguments = request.value(u"arguments"_s).toObject();
  if (request.value(u"control"_s).isString()) {
    send(socket, id, _box.control(request.value(u"control"_s).toString(), arguments));
    return;
  }
  if (!request.value(u"method"_s).isString()) {
    send(socket, id, {{}, u"no method"_s});
    return;
  }
  const QString method = request.value(u"method"_s).toString();
  const W8Reply reply = _box.call(method, arguments);
  QJsonObject logLine{{u"method"_s, method}, {u"arguments"_s, arguments}};
  if (reply.error) {
    logLine.insert(u"error"_s, *reply.error);
  } else {
    logLine.insert(u"result"_s, reply.result);
  }
  _log.write(logLine);
  if (method == u"release"_s && _box.releaseDelayMs() > 0) {
    // A slow capture close: the state changed at once, the answer comes late.
    QTimer::singleShot(_box.releaseDelayMs(), socket, [socket = QPointer<QLocalSocket>(socket), id, reply] {
      if (socket) send(socket, id, reply);
    });
    return;
  }
  send(socket, id, reply);
}

}  // namespace vn::w8_box
