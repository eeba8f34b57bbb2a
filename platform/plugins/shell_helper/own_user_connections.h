#pragma once

#include <functional>

class QLocalServer;
class QObject;

namespace vn::toolkit {
class PeerConnection;
}

namespace vn::plugins::shell_helper {

// Takes every pending connection of `server`. A peer of another user is dropped before it is
// read: the socket folder is private, but a socket passed on by a process of the user is not.
// Each other peer becomes a frame connection owned by `owner` and is handed to `accept`.
void acceptOwnUserConnections(QLocalServer& server, QObject* owner,
                              const std::function<void(vn::toolkit::PeerConnection*)>& accept);

}  // namespace vn::plugins::shell_helper
