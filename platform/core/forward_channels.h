#pragma once

#include <cstdint>
#include <string>

// The stand-in's port-forward channels: each listens on 127.0.0.1 and relays every accepted
// connection to its target, as the core's channels do through the remote host.
namespace vn::core_standin::forward_channels {

// A listener at `localPort` (a free port for 0, or when that one is taken) relaying to `target`
// ("host:port"); its id, above 0, or 0 when the target is malformed or nothing can be bound.
int32_t open(const std::string& target, int localPort);
// "127.0.0.1:<port>" of an open channel; empty for any other id.
std::string address(int32_t id);
// Stops listening and cuts the channel's relayed connections; false for an unknown id.
bool close(int32_t id);

}  // namespace vn::core_standin::forward_channels
