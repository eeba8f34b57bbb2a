#include "standin_control.h"

#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <unistd.h>

#include <stdexcept>

#include "cbor_frame.h"
#include "peer_connection.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::shell_helper {

StandinControl::StandinControl(const QString& path, Serve serve, QObject* parent)
    : QObject(parent), _serve(std::move(serve)), _server(new QLocalServer(this)) {
  _server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!_server->listen(path)) {
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(500)) {
      qWarning().noquote() << u"[standin_control] [StandinControl] another process serves "_s + path;
      return;
    }
    QLocalServer::removeServer(path);
    if (!_server->listen(path)) {
      qWarning().noquote() << u"[standin_control] [StandinControl] cannot listen: "_s + _server->errorString();
      return;
    }
  }
  connect(_server, &QLocalServer::newConnection, this, &StandinControl::onConnection);
}

bool StandinControl::isListening() const { return _server->isListening(); }

void StandinControl::onConnection() {
  while (QLocalSocket* socket = _server->nextPendingConnection()) {
    if (vn::toolkit::peerUid(socket->socketDescriptor()) != qint64(::getuid())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto* connection = new vn::toolkit::PeerConnection(socket, this);
    connect(connection, &vn::toolkit::PeerConnection::frameReceived, this, [this, connection](const QCborMap& request) {
      QCborMap reply = vn::toolkit::cborMap(u"k"_s, u"ctl-reply"_s);
      try {
        if (request.value(u"k"_s).toString() != u"ctl"_s) throw std::runtime_error("not a control request");
        reply.insert(u"v"_s, _serve(request));
      } catch (const std::exception& error) {
        reply.insert(u"e"_s, QString::fromUtf8(error.what()));
      }
      connection->send(reply);
    });
    connect(connection, &vn::toolkit::PeerConnection::closed, connection, &QObject::deleteLater);
  }
}

}  // namespace vn::plugins::shell_helper
