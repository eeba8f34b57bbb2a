#include "standin_control_server.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vn::standin {

namespace control_server_detail {

constexpr qsizetype kMaxLine = 1024 * 1024;

struct Client {
  int fd = -1;
  QByteArray buffer;
};

bool sendAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += n;
  }
  return true;
}

}  // namespace control_server_detail

QString runtimeDir() {
  QString dir = qEnvironmentVariable("VN_RUNTIME_DIR");
  if (dir.isEmpty()) {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (xdg.isEmpty()) {
      return {};
    }
    dir = xdg + QStringLiteral("/vornic");
  }
  const QByteArray path = QFile::encodeName(dir);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
    return {};
  }
  return dir;
}

ControlServer::ControlServer(QString socketName, Handler handler) : _handler(std::move(handler)) {
  const QString dir = runtimeDir();
  if (!dir.isEmpty()) {
    _path = dir + QLatin1Char('/') + socketName;
  }
}

ControlServer::~ControlServer() { stop(); }

bool ControlServer::start() {
  if (_path.isEmpty() || _thread.joinable()) {
    return _thread.joinable();
  }
  const QByteArray path = QFile::encodeName(_path);
  sockaddr_un address{};
  if (static_cast<size_t>(path.size()) >= sizeof(address.sun_path)) {
    return false;
  }
  _listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (_listenFd < 0) {
    return false;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  ::unlink(path.constData());
  if (::bind(_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(path.constData(), 0600) != 0 || ::listen(_listenFd, 8) != 0 || ::pipe2(_wake, O_CLOEXEC) != 0) {
    ::close(_listenFd);
    _listenFd = -1;
    return false;
  }
  _thread = std::thread([this] { run(); });
  return true;
}

void ControlServer::stop() {
  if (!_thread.joinable()) {
    return;
  }
  const char wake = 'q';
  [[maybe_unused]] const ssize_t n = ::write(_wake[1], &wake, 1);
  _thread.join();
  ::close(_wake[0]);
  ::close(_wake[1]);
  ::close(_listenFd);
  _listenFd = -1;
  ::unlink(QFile::encodeName(_path).constData());
}

void ControlServer::run() {
  using control_server_detail::Client;
  std::vector<Client> clients;
  for (;;) {
    std::vector<pollfd> fds{{_wake[0], POLLIN, 0}, {_listenFd, POLLIN, 0}};
    for (const Client& client : clients) {
      fds.push_back({client.fd, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    if (fds[0].revents != 0) {
      break;
    }
    if ((fds[1].revents & POLLIN) != 0) {
      const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        clients.push_back({fd, {}});
      }
    }
    for (size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents == 0) {
        continue;
      }
      Client& client = clients[i - 2];
      char chunk[4096];
      const ssize_t n = ::recv(client.fd, chunk, sizeof chunk, 0);
      bool drop = n <= 0;
      if (n > 0) {
        client.buffer.append(chunk, n);
        qsizetype end = 0;
        while ((end = client.buffer.indexOf('\n')) >= 0) {
          const QByteArray line = client.buffer.left(end);
          client.buffer.remove(0, end + 1);
          if (!control_server_detail::sendAll(client.fd, _handler(line) + '\n')) {
            drop = true;
            break;
          }
        }
        if (client.buffer.size() > control_server_detail::kMaxLine) {
          control_server_detail::sendAll(client.fd, QByteArrayLiteral("{\"ok\":false,\"error\":\"line too long\"}\n"));
          drop = true;
        }
      }
      if (drop) {
        ::close(client.fd);
        client.fd = -1;
      }
    }
    std::erase_if(clients, [](const Client& client) { return client.fd < 0; });
  }
  for (const Client& client : clients) {
    ::close(client.fd);
  }
}

}  // namespace vn::standin
