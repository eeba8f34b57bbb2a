#include "own_user_connections.h"

#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <unistd.h>

#include "peer_connection.h"

namespace vn::plugins::shell_helper {

void acceptOwnUserConnections(QLocalServer& server, QObject* owner,
                              const std::function<void(vn::toolkit::PeerConnection*)>& accept) {
  while (QLocalSocket* socket = server.nextPendingConnection()) {
    if (vn::toolkit::peerUid(socket->socketDescriptor()) != qint64(::getuid())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    accept(new vn::toolkit::PeerConnection(socket, owner));
  }
}

}  // namespace vn::plugins::shell_helper
