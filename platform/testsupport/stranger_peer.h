#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "wait_until.h"

namespace vn::test {

// What a client of another local user met at one of this user's local surfaces.
struct StrangerOutcome {
  bool ran = false;            // the client took the other identity (needs root)
  bool connected = false;      // its connect() went through
  int connectError = 0;        // errno of a failed connect()
  bool closedByServer = false;  // the server ended the connection before the wait was over
  QByteArray received;         // everything the server sent it
};

// A user id no account of this machine has: a process of it is nobody this user trusts.
inline uid_t unusedUid() {
  for (uid_t uid = 61000; uid < 65000; ++uid) {
    if (::getpwuid(uid) == nullptr && ::getgrgid(gid_t(uid)) == nullptr) return uid;
  }
  return 0;
}

// Gives a file or folder another mode for one scope, as a careless chmod or umask would, and puts
// the old one back.
class ScopedMode {
 public:
  ScopedMode(const QString& path, mode_t mode) : _path(QFile::encodeName(path)) {
    struct stat info {};
    _had = ::stat(_path.constData(), &info) == 0;
    _old = info.st_mode & 07777;
    if (_had) ::chmod(_path.constData(), mode);
  }
  ~ScopedMode() {
    if (_had) ::chmod(_path.constData(), _old);
  }
  ScopedMode(const ScopedMode&) = delete;
  ScopedMode& operator=(const ScopedMode&) = delete;

 private:
  QByteArray _path;
  bool _had = false;
  mode_t _old = 0;
};

// Where the client connects: a Unix-domain socket path, or a loopback TCP port.
struct StrangerTarget {
  QString unixPath;
  quint16 tcpPort = 0;
};

// Runs a client as `uid` (with that group and no others) in a child process: it connects to
// `target`, sends `bytes` and reads until the server closes or `waitMs` passes. The child makes
// only system calls between fork and _exit, as a forked copy of a threaded program must, and this
// thread keeps its event loop running meanwhile, since the server under test often lives on it.
inline StrangerOutcome talkAsStranger(const StrangerTarget& target, const QByteArray& bytes, int waitMs, uid_t uid) {
  StrangerOutcome outcome;
  if (::geteuid() != 0 || uid == 0) return outcome;
  sockaddr_un unixAddress{};
  sockaddr_in tcpAddress{};
  const bool viaUnix = !target.unixPath.isEmpty();
  if (viaUnix) {
    const QByteArray native = QFile::encodeName(target.unixPath);
    if (size_t(native.size()) >= sizeof unixAddress.sun_path) return outcome;
    unixAddress.sun_family = AF_UNIX;
    std::memcpy(unixAddress.sun_path, native.constData(), size_t(native.size()));
  } else {
    tcpAddress.sin_family = AF_INET;
    tcpAddress.sin_port = htons(target.tcpPort);
    tcpAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  int data[2];
  int status[2];
  if (::pipe2(data, O_CLOEXEC) != 0) return outcome;
  if (::pipe2(status, O_CLOEXEC) != 0) {
    ::close(data[0]);
    ::close(data[1]);
    return outcome;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(data[0]);
    ::close(status[0]);
    // phase: 0 identity refused, 1 connect failed, 2 connected and the wait ended, 3 server closed.
    int report[2] = {0, 0};
    const auto finish = [&] {
      [[maybe_unused]] const ssize_t n = ::write(status[1], report, sizeof report);
      ::_exit(0);
    };
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid_t(uid), gid_t(uid), gid_t(uid)) != 0 ||
        ::setresuid(uid, uid, uid) != 0) {
      finish();
    }
    const int fd = ::socket(viaUnix ? AF_UNIX : AF_INET, SOCK_STREAM, 0);
    const int connected =
        fd < 0 ? -1
        : viaUnix ? ::connect(fd, reinterpret_cast<const sockaddr*>(&unixAddress), sizeof unixAddress)
                  : ::connect(fd, reinterpret_cast<const sockaddr*>(&tcpAddress), sizeof tcpAddress);
    if (connected != 0) {
      report[0] = 1;
      report[1] = errno;
      finish();
    }
    report[0] = 2;
    qsizetype sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      sent += n;
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    char chunk[4096];
    while (true) {
      timespec now{};
      ::clock_gettime(CLOCK_MONOTONIC, &now);
      const long elapsed = long(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
      if (elapsed >= waitMs) break;
      pollfd readable{fd, POLLIN, 0};
      if (::poll(&readable, 1, int(waitMs - elapsed)) <= 0) continue;
      const ssize_t got = ::read(fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        report[0] = 3;
        break;
      }
      [[maybe_unused]] const ssize_t n = ::write(data[1], chunk, size_t(got));
    }
    finish();
  }
  ::close(data[1]);
  ::close(status[1]);
  if (child < 0) {
    ::close(data[0]);
    ::close(status[0]);
    return outcome;
  }
  ::fcntl(data[0], F_SETFL, O_NONBLOCK);
  const auto drain = [&] {
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(data[0], chunk, sizeof chunk)) > 0) outcome.received.append(chunk, got);
  };
  int childStatus = 0;
  const bool ended = vn::test::waitUntil(
      [&] {
        drain();
        return ::waitpid(child, &childStatus, WNOHANG) == child;
      },
      waitMs + 10000);
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &childStatus, 0);
  }
  drain();
  int report[2] = {0, 0};
  if (::read(status[0], report, sizeof report) == ssize_t(sizeof report)) {
    outcome.ran = true;
    outcome.connected = report[0] >= 2;
    outcome.connectError = report[0] == 1 ? report[1] : 0;
    outcome.closedByServer = report[0] == 3;
    if (report[0] == 0) outcome.ran = false;
  }
  ::close(data[0]);
  ::close(status[0]);
  return outcome;
}

}  // namespace vn::test
