#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Small helpers over Unix-domain stream sockets shared by the stand-in library and service.
namespace vn::service_standin {

// A connected socket, or -1.
int connectUnix(const QString& path);
// A listening socket bound at `path` (mode 0600, an old socket file replaced), or -1.
int listenUnix(const QString& path);
// Writes every byte (no SIGPIPE); false when the peer is gone.
bool writeAll(int fd, const QByteArray& bytes);
// True when the peer of `fd` runs as this process's user.
bool peerIsSameUser(int fd);

}  // namespace vn::service_standin
