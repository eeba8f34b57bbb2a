#include "control_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vn::core_standin {

namespace {

// Longer lines are not commands; the connection is answered with an error and dropped.
constexpr qsizetype kMaxLine = 16 * 1024 * 1024;

struct Client {
  int fd = -1;
  QByteArray buffer;
};

bool writeAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done),
                             MSG_NOSIGNAL);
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

}  // namespace

ControlServer::ControlServer(QString path, Handler handler)
    : _path(std::move(path)), _handler(std::move(handler)) {}

ControlServer::~ControlServer() { stop(); }

void ControlServer::start() {
  const QByteArray path = _path.toLocal8Bit();
  sockaddr_un address{};
  if (static_cast<size_t>(path.size()) >= sizeof(address.sun_path)) {
    std::fprintf(stderr, "core stand-in: socket path too long: %s\n", path.constData());
    return;
  }
  const int listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd < 0) {
    return;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  ::unlink(path.constData());
  const int bound = ::bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // Only this user may drive the stand-in. The umask is left alone: it is process-wide and the
  // program's other threads may be creating files right now.
  if (bound != 0 || ::chmod(path.constData(), 0600) != 0 || ::listen(listenFd, 8) != 0 ||
      ::pipe2(_wakePipe, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "core stand-in: cannot serve %s: %s\n", path.constData(), std::strerror(errno));
    ::close(listenFd);
    return;
  }
  _thread = std::thread([this, listenFd] { run(listenFd); });
}

void ControlServer::stop() {
  if (_thread.joinable()) {
    const char wake = 'q';
    [[maybe_unused]] const ssize_t n = ::write(_wakePipe[1], &wake, 1);
    _thread.join();
  }
  for (int& fd : _wakePipe) {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
}

void ControlServer::run(int listenFd) {
  std::vector<Client> clients;
  bool quit = false;
  while (!quit) {
    std::vector<pollfd> fds;
    fds.push_back({listenFd, POLLIN, 0});
    fds.push_back({_wakePipe[0], POLLIN, 0});
    for (const Client& client : clients) {
      fds.push_back({client.fd, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    if (fds[1].revents != 0) {
      break;
    }
    std::vector<int> closed;
    for (size_t i = 2; i < fds.size() && !quit; ++i) {
      if (fds[i].revents == 0) {
        continue;
      }
      Client& client = clients[i - 2];
      char chunk[4096];
      const ssize_t n = ::recv(client.fd, chunk, sizeof chunk, 0);
      if (n <= 0) {
        closed.push_back(client.fd);
        continue;
      }
      client.buffer.append(chunk, n);
      qsizetype newline;
      while (!quit && (newline = client.buffer.indexOf('\n')) >= 0) {
        const QByteArray line = client.buffer.left(newline).trimmed();
        client.buffer.remove(0, newline + 1);
        if (line.isEmpty()) {
          continue;
        }
        if (!writeAll(client.fd, _handler(line, &quit))) {
          closed.push_back(client.fd);
          break;
        }
      }
      if (client.buffer.size() > kMaxLine) {
        writeAll(client.fd, QByteArrayLiteral("{\"error\":\"command line too long\"}\n"));
        closed.push_back(client.fd);
      }
    }
    std::sort(closed.begin(), closed.end());
    closed.erase(std::unique(closed.begin(), closed.end()), closed.end());
    for (int fd : closed) {
      ::close(fd);
      std::erase_if(clients, [fd](const Client& c) { return c.fd == fd; });
    }
    if (fds[0].revents & POLLIN) {
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        clients.push_back(Client{fd, {}});
      }
    }
  }
  for (const Client& client : clients) {
    ::close(client.fd);
  }
  ::close(listenFd);
  ::unlink(_path.toLocal8Bit().constData());
}

}  // namespace vn::core_standin
