#pragma once

// A stand-in's control tool: sends one JSON command line to the stand-in's control socket in the
// runtime folder and prints the answer line.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vn::standin {

inline int runControlTool(int argc, char** argv, const char* name, const char* socketName,
                          const char* help) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::printf("Usage: %s '<json command>'\n\nSends the command to %s in $VN_RUNTIME_DIR "
                "(else $XDG_RUNTIME_DIR/vornic) and prints the answer.\n%s\n",
                name, socketName, help);
    return argc == 2 ? 0 : 2;
  }
  std::string dir;
  if (const char* runtime = std::getenv("VN_RUNTIME_DIR"); runtime != nullptr && *runtime != 0) {
    dir = runtime;
  } else if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && *xdg != 0) {
    dir = std::string(xdg) + "/vornic";
  } else {
    std::fprintf(stderr, "%s: no runtime folder (VN_RUNTIME_DIR)\n", name);
    return 1;
  }
  const std::string path = dir + "/" + socketName;
  sockaddr_un address{};
  if (path.size() >= sizeof(address.sun_path)) {
    std::fprintf(stderr, "%s: socket path too long\n", name);
    return 1;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    std::fprintf(stderr, "%s: cannot reach %s\n", name, path.c_str());
    return 1;
  }
  const std::string line = std::string(argv[1]) + "\n";
  if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
    return 1;
  }
  std::string reply;
  char c = 0;
  while (::recv(fd, &c, 1, 0) == 1 && c != '\n') {
    reply.push_back(c);
  }
  ::close(fd);
  std::printf("%s\n", reply.c_str());
  return reply.find("\"ok\":true") != std::string::npos ? 0 : 1;
}

}  // namespace vn::standin
