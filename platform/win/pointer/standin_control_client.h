#pragma once

// Sends one command line to a stand-in's control socket and returns the answer line (empty when
// the socket cannot be reached). For tests and tools; blocks until the answer arrives.
#include "standin_control_server.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace vn::standin {

inline QByteArray sendControlCommand(const QString& socketName, const QByteArray& line) {
  const QByteArray path = QFile::encodeName(runtimeDir() + QLatin1Char('/') + socketName);
  sockaddr_un address{};
  if (static_cast<size_t>(path.size()) >= sizeof(address.sun_path)) {
    return {};
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return {};
  }
  QByteArray reply;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    const QByteArray out = line + '\n';
    if (::send(fd, out.constData(), static_cast<size_t>(out.size()), MSG_NOSIGNAL) == out.size()) {
      char c = 0;
      while (::recv(fd, &c, 1, 0) == 1 && c != '\n') {
        reply.append(c);
      }
    }
  }
  ::close(fd);
  return reply;
}

}  // namespace vn::standin
