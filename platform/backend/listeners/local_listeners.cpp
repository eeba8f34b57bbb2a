#include "local_listeners.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vn::local_listeners {

std::set<std::string> socketsListeningOn(uint16_t port) {
  // The kernel's table: "slot local remote state queues timer retransmits uid timeout inode ...".
  std::set<std::string> sockets;
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode)) {
      continue;
    }
    const std::size_t colon = local.find(':');
    if (state != "0A" || colon == std::string::npos) continue;
    if (std::strtoul(local.c_str() + colon + 1, nullptr, 16) != port) continue;
    sockets.insert("socket:[" + inode + "]");
  }
  return sockets;
}

bool holdsOneOf(pid_t pid, const std::set<std::string>& sockets) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = ::opendir(fds.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    char target[64] = {};
    const std::string link = fds + "/" + entry->d_name;
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n > 0 && sockets.count(std::string(target, static_cast<std::size_t>(n))) != 0) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool listensOn(pid_t pid, uint16_t port) {
  const std::set<std::string> sockets = socketsListeningOn(port);
  return !sockets.empty() && holdsOneOf(pid, sockets);
}

}  // namespace vn::local_listeners
