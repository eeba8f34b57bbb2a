#pragma once

#include <QtCore/QByteArray>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "wait_until.h"

namespace vn::test {

// Connections of another local user (a child process of that identity) that each send a whole
// request head and then one body byte every `everyMs`, well inside the silence limit, until
// stop(). What each connection met is counted by the child and reported at the stop.
class StrangerTrickle {
 public:
  static constexpr int kMaxConnections = 256;

  struct Report {
    bool ran = false;        // the child took the identity and reported
    int connected = 0;
    int answered401 = 0;     // the connection's answer began "HTTP/1.1 401"
    int answeredOther = 0;   // any other answer
    int closedByServer = 0;  // the server ended the connection
  };

  StrangerTrickle(quint16 port, uid_t uid, const QByteArray& head, int count, int everyMs) {
    if (::geteuid() != 0 || uid == 0 || count > kMaxConnections) return;
    if (::pipe2(_control, O_CLOEXEC) != 0) return;
    if (::pipe2(_report, O_CLOEXEC) != 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _child = ::fork();
    if (_child == 0) runChild(address, uid, head, count, everyMs);
    ::close(_control[0]);
    ::close(_report[1]);
    _control[0] = _report[1] = -1;
    if (_child < 0) return;
    // The child says once every head is out.
    char ready = 0;
    pollfd readable{_report[0], POLLIN, 0};
    _ready = ::poll(&readable, 1, 20000) > 0 && ::read(_report[0], &ready, 1) == 1 && ready == 'R';
  }
  ~StrangerTrickle() { stop(); }
  StrangerTrickle(const StrangerTrickle&) = delete;
  StrangerTrickle& operator=(const StrangerTrickle&) = delete;

  bool ready() const { return _ready; }

  // Ends the child (it sees its control pipe close), waits for it by its pid, and gives its report.
  Report stop() {
    if (_child <= 0) return _last;
    ::close(_control[1]);
    _control[1] = -1;
    Report report;
    pollfd readable{_report[0], POLLIN, 0};
    if (::poll(&readable, 1, 20000) > 0 && ::read(_report[0], &report, sizeof report) == ssize_t(sizeof report)) {
      report.ran = true;
    } else {
      ::kill(_child, SIGKILL);
    }
    int status = 0;
    ::waitpid(_child, &status, 0);
    ::close(_report[0]);
    _report[0] = -1;
    _child = -1;
    _last = report;
    return report;
  }

 private:
  // Only system calls between fork and _exit, as a forked copy of a threaded program must.
  [[noreturn]] void runChild(const sockaddr_in& address, uid_t uid, const QByteArray& head, int count, int everyMs) {
    ::close(_control[1]);
    ::close(_report[0]);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid_t(uid), gid_t(uid), gid_t(uid)) != 0 ||
        ::setresuid(uid, uid, uid) != 0) {
      ::_exit(1);
    }
    int fds[kMaxConnections];
    bool done[kMaxConnections] = {};
    Report report;
    for (int i = 0; i < count; ++i) {
      fds[i] = ::socket(AF_INET, SOCK_STREAM, 0);
      if (fds[i] < 0 || ::connect(fds[i], reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        done[i] = true;
        continue;
      }
      ++report.connected;
      ::send(fds[i], head.constData(), size_t(head.size()), MSG_NOSIGNAL);
    }
    [[maybe_unused]] ssize_t n = ::write(_report[1], "R", 1);
    for (;;) {
      for (int i = 0; i < count; ++i) {
        if (done[i]) continue;
        char answer[16] = {};
        const ssize_t got = ::recv(fds[i], answer, sizeof answer, MSG_DONTWAIT);
        if (got > 0) {
          if (got >= 12 && std::memcmp(answer, "HTTP/1.1 401", 12) == 0) {
            ++report.answered401;
          } else {
            ++report.answeredOther;
          }
          done[i] = true;
          continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
          ++report.closedByServer;
          done[i] = true;
          continue;
        }
        ::send(fds[i], "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      }
      pollfd control{_control[0], POLLIN, 0};
      if (::poll(&control, 1, everyMs) != 0) break;
    }
    // What is still on its way when the test stops is waited for a little.
    for (int i = 0; i < count; ++i) {
      if (done[i]) continue;
      pollfd readable{fds[i], POLLIN, 0};
      if (::poll(&readable, 1, 2000) <= 0) continue;
      char answer[16] = {};
      const ssize_t got = ::recv(fds[i], answer, sizeof answer, 0);
      if (got >= 12 && std::memcmp(answer, "HTTP/1.1 401", 12) == 0) {
        ++report.answered401;
      } else if (got > 0) {
        ++report.answeredOther;
      } else {
        ++report.closedByServer;
      }
    }
    n = ::write(_report[1], &report, sizeof report);
    ::_exit(0);
  }

  pid_t _child = -1;
  int _control[2] = {-1, -1};
  int _report[2] = {-1, -1};
  bool _ready = false;
  Report _last;
};

}  // namespace vn::test
