#pragma once
// Which process listens on a loopback port. A server told to take a port probed free a moment
// before may lose it to another program; a connection that is accepted there then proves nothing,
// so the stand-ins and the test peers ask whether their own process holds the listener.

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>

namespace vn::local_listeners {

// The sockets listening on the TCP port, as the processes' open files name them ("socket:[N]").
std::set<std::string> socketsListeningOn(uint16_t port);
// The process holds one of `sockets` open.
bool holdsOneOf(pid_t pid, const std::set<std::string>& sockets);
// The process itself holds a socket listening on the port.
bool listensOn(pid_t pid, uint16_t port);

}  // namespace vn::local_listeners
