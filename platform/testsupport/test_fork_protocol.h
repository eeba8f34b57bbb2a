// What a test program's launcher and the resident copy of its shared test program say to each
// other. A test process spends most of its start in the loader (mapping some sixty libraries and
// relocating them) and in the font configuration, the same work for every test of the program;
// the resident copy does it once and forks a fresh process for each test, which then runs main as
// an exec'd one would, with the launcher's arguments, environment, folder and standard streams.
// Only the C library: the launcher links nothing else.
#pragma once

#include <errno.h>
#include <stdint.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace vn::test::fork_protocol {

constexpr uint32_t kMagic = 0x564e4632;

// Sent first, with the launcher's standard input, output and error as SCM_RIGHTS; `bytes` of
// NUL-ended strings follow: the folder, then the arguments. The environment is not sent: a
// resident copy serves only launchers of the environment it was started with (the socket's name
// holds its digest), and keeps what its own start made of it (a variable set before main, say).
struct Request {
  uint32_t magic;
  uint32_t argc;
  uint32_t umask;
  uint32_t reserved;
  uint64_t bytes;
};

enum class ReplyKind : uint32_t { started = 1, ended = 2, refused = 3 };

// `value`: the test process's pid once started, its wait status once ended.
struct Reply {
  uint32_t kind;
  int32_t value;
};

// After the start the launcher writes an int32_t signal number for each signal it is sent, which
// the resident copy passes to the test's process group.

inline bool writeAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

inline bool readAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The request's header with three descriptors beside it.
inline bool sendHeader(int fd, const Request& request, const int (&fds)[3]) {
  char control[CMSG_SPACE(sizeof fds)];
  memset(control, 0, sizeof control);
  iovec part{const_cast<Request*>(&request), sizeof request};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof fds);
  memcpy(CMSG_DATA(header), fds, sizeof fds);
  for (;;) {
    const ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    return n == static_cast<ssize_t>(sizeof request);
  }
}

// Receives the header and its descriptors (set to -1 where none came; the caller closes them).
inline bool receiveHeader(int fd, Request& request, int (&fds)[3]) {
  for (int& received : fds) received = -1;
  char control[CMSG_SPACE(sizeof fds)];
  iovec part{&request, sizeof request};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
        header->cmsg_len == CMSG_LEN(sizeof fds)) {
      memcpy(fds, CMSG_DATA(header), sizeof fds);
    }
  }
  if (n <= 0) return false;
  if (static_cast<size_t>(n) < sizeof request &&
      !readAll(fd, reinterpret_cast<char*>(&request) + n, sizeof request - static_cast<size_t>(n))) {
    return false;
  }
  return request.magic == kMagic && fds[0] >= 0 && fds[1] >= 0 && fds[2] >= 0;
}

}  // namespace vn::test::fork_protocol
