#pragma once

#include <cstdint>
#include <string>

// The stand-in's SSH tunnels: once an SSH target is set ("host:port", from the control command
// {"cmd":"ssh-target","target":...} or VN_CORE_STANDIN_SSH_TARGET at load), each SSH plug-in that
// connects gets a port-forward listener on 127.0.0.1 relaying to it, as the core's tunnel through
// the remote host does. Without a target the plug-ins report the scripted address only.
namespace vn::core_standin::ssh_tunnels {

void setTarget(const std::string& target);
std::string target();
// Opens the plug-in's tunnel; its "127.0.0.1:<port>", or "" without a target or on failure.
std::string open(uint32_t plugin);
// The open tunnel's address; "" when the plug-in has none.
std::string address(uint32_t plugin);
// Closes the plug-in's tunnel; false when it had none.
bool close(uint32_t plugin);

}  // namespace vn::core_standin::ssh_tunnels
