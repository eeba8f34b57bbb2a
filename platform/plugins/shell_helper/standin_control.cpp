#include "standin_control.h"

#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <stdexcept>

#include "cbor_frame.h"
#include "own_user_connections.h"
#include "peer_connection.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::shell_helper {

StandinControl::StandinControl(const QString& path, Serve serve, QObject* parent)
    : QObject(parent), _serve(std::move(serve)), _server(new QLocalServer(this)) {
  _server->setSocketOptions(QLocalServer::UserAccessOption);
  // Asked first: with an access option the server binds elsewhere and renames its socket over the
  // path, so a listen would succeed and take the socket from a live process (the main window's,
  // when a sub-window engine installs the shell helper after it).
  {
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(500)) {
      qWarning().noquote() << u"[standin_control] [StandinControl] another process serves "_s + path;
      return;
    }
  }
  QLocalServer::removeServer(path);
  if (!_server->listen(path)) {
    qWarning().noquote() << u"[standin_control] [StandinControl] cannot listen: "_s + _server->errorString();
    return;
  }
  connect(_server, &QLocalServer::newConnection, this, &StandinControl::onConnection);
}

std::optional<QCborValue> StandinControl::request(const QString& path, const QCborMap& request, QString* error) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(5000)) {
    *error = u"cannot reach "_s + path;
    return std::nullopt;
  }
  socket.write(vn::toolkit::encodeCborFrame(request));
  vn::toolkit::CborFrameReader reader;
  while (true) {
    if (std::optional<QCborValue> reply = reader.next()) {
      const QCborMap map = reply->toMap();
      if (map.contains(u"e"_s)) {
        *error = map.value(u"e"_s).toString();
        return std::nullopt;
      }
      return map.value(u"v"_s);
    }
    if (reader.failed()) {
      *error = reader.error();
      return std::nullopt;
    }
    if (!socket.waitForReadyRead(10000)) {
      *error = u"no answer from the stand-in"_s;
      return std::nullopt;
    }
    reader.append(socket.readAll());
  }
}

bool StandinControl::isListening() const { return _server->isListening(); }

void StandinControl::onConnection() {
  acceptOwnUserConnections(*_server, this, [this](vn::toolkit::PeerConnection* connection) {
    connect(connection, &vn::toolkit::PeerConnection::frameReceived, this,
            [this, connection](const QCborMap& request) {
              QCborMap reply = vn::toolkit::cborMap(u"k"_s, u"ctl-reply"_s);
              try {
                if (request.value(u"k"_s).toString() != u"ctl"_s)
                  throw std::runtime_error("not a control request");
                reply.insert(u"v"_s, _serve(request));
              } catch (const std::exception& error) {
                reply.insert(u"e"_s, QString::fromUtf8(error.what()));
              }
              connection->send(reply);
            });
    connect(connection, &vn::toolkit::PeerConnection::closed, connection, &QObject::deleteLater);
  });
}

}  // namespace vn::plugins::shell_helper
