#include "forward_channels.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace vn::core_standin::forward_channels {

namespace {

// Shared by the channel's threads, which are detached: the last one to let go frees it, so
// neither the table nor process exit ever waits on a relay.
struct Channel {
  int listenFd = -1;
  int wakeRead = -1;
  int wakeWrite = -1;
  std::string host;
  std::string port;
  uint16_t localPort = 0;
  std::atomic<bool> closed{false};
  std::mutex mutex;
  std::set<int> relayed;  // sockets of live relays, cut on close

  ~Channel() {
    if (listenFd >= 0) ::close(listenFd);
    if (wakeRead >= 0) ::close(wakeRead);
    if (wakeWrite >= 0) ::close(wakeWrite);
  }
};

struct Table {
  std::mutex mutex;
  int32_t nextId = 1;
  std::map<int32_t, std::shared_ptr<Channel>> channels;
};

Table& table() {
  static Table* t = new Table;  // never destroyed: detached threads may outlive static teardown
  return *t;
}

int connectTo(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = 0;  // IPv4 or IPv6, whichever the name has
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* at = found; at; at = at->ai_next) {
    fd = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, at->ai_addr, at->ai_addrlen) == 0) break;
    ::close(fd);
    fd = -1;
  }
  ::freeaddrinfo(found);
  return fd;
}

bool track(Channel& channel, int fd) {
  std::lock_guard lock(channel.mutex);
  if (channel.closed) return false;
  channel.relayed.insert(fd);
  return true;
}

void untrackAndClose(Channel& channel, int fd) {
  {
    std::lock_guard lock(channel.mutex);
    channel.relayed.erase(fd);
  }
  ::close(fd);
}

// Copies both ways until either side ends; a half-close is passed on.
void relay(std::shared_ptr<Channel> channel, int client) {
  const int target = connectTo(channel->host, channel->port);
  if (target < 0 || !track(*channel, target)) {
    if (target >= 0) ::close(target);
    untrackAndClose(*channel, client);
    return;
  }
  const int sockets[2] = {client, target};
  pollfd fds[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
  bool open[2] = {true, true};
  char buffer[16384];
  while (open[0] || open[1]) {
    if (::poll(fds, 2, -1) < 0) break;
    bool failed = false;
    for (int side = 0; side < 2 && !failed; ++side) {
      if (!open[side] || !(fds[side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t got = ::recv(sockets[side], buffer, sizeof buffer, 0);
      const int other = sockets[1 - side];
      if (got <= 0) {
        open[side] = false;
        fds[side].fd = -1;  // poll leaves out an ended side
        ::shutdown(other, SHUT_WR);
        if (got < 0) failed = true;
        continue;
      }
      for (ssize_t sent = 0; sent < got;) {
        const ssize_t wrote = ::send(other, buffer + sent, size_t(got - sent), MSG_NOSIGNAL);
        if (wrote <= 0) {
          failed = true;
          break;
        }
        sent += wrote;
      }
    }
    if (failed) break;
  }
  untrackAndClose(*channel, target);
  untrackAndClose(*channel, client);
}

void acceptLoop(std::shared_ptr<Channel> channel) {
  pollfd fds[2] = {{channel->listenFd, POLLIN, 0}, {channel->wakeRead, POLLIN, 0}};
  while (!channel->closed) {
    if (::poll(fds, 2, -1) < 0) continue;
    if (channel->closed || (fds[1].revents & POLLIN)) break;
    if (!(fds[0].revents & POLLIN)) continue;
    const int client = ::accept4(channel->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    if (!track(*channel, client)) {
      ::close(client);
      break;
    }
    std::thread(relay, channel, client).detach();
  }
}

int listenOn(int localPort, uint16_t* bound) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(uint16_t(localPort));
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  *bound = ntohs(address.sin_port);
  return fd;
}

}  // namespace

int32_t open(const std::string& target, int localPort) {
  const size_t colon = target.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == target.size() || localPort < 0 || localPort > 65535) {
    return 0;
  }
  std::string host = target.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  auto channel = std::make_shared<Channel>();
  channel->host = host;
  channel->port = target.substr(colon + 1);
  channel->listenFd = listenOn(localPort, &channel->localPort);
  // A port someone else holds would fail the whole rule; the address reports where it listens.
  if (channel->listenFd < 0 && localPort != 0) channel->listenFd = listenOn(0, &channel->localPort);
  int wake[2];
  if (channel->listenFd < 0 || ::pipe2(wake, O_CLOEXEC) != 0) return 0;
  channel->wakeRead = wake[0];
  channel->wakeWrite = wake[1];
  Table& t = table();
  int32_t id = 0;
  {
    std::lock_guard lock(t.mutex);
    id = t.nextId++;
    t.channels[id] = channel;
  }
  std::thread(acceptLoop, channel).detach();
  return id;
}

std::string address(int32_t id) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  const auto found = t.channels.find(id);
  if (found == t.channels.end()) return {};
  return "127.0.0.1:" + std::to_string(found->second->localPort);
}

bool close(int32_t id) {
  std::shared_ptr<Channel> channel;
  {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const auto found = t.channels.find(id);
    if (found == t.channels.end()) return false;
    channel = found->second;
    t.channels.erase(found);
  }
  std::lock_guard lock(channel->mutex);
  channel->closed = true;
  const char wake = 1;
  [[maybe_unused]] const ssize_t woke = ::write(channel->wakeWrite, &wake, 1);
  // The listener stops taking connections now, not when its thread gets round to it.
  ::shutdown(channel->listenFd, SHUT_RDWR);
  for (const int fd : channel->relayed) ::shutdown(fd, SHUT_RDWR);
  return true;
}

}  // namespace vn::core_standin::forward_channels
