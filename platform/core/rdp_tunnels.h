#pragma once

#include <cstdint>
#include <string>

// The stand-in's RDP tunnels: once an RDP target is set ("host:port", from the control command
// {"cmd":"rdp-target","target":...} or VN_CORE_STANDIN_RDP_TARGET at load), each RDP plug-in that
// connects gets a port-forward listener on 127.0.0.1 relaying to it, and its connect request names
// that port, as the core's tunnel through the remote host does. Without a target the request
// names the scripted address only.
namespace vn::core_standin::rdp_tunnels {

void setTarget(const std::string& target);
std::string target();
// Opens the plug-in's tunnel; its "127.0.0.1:<port>", or "" without a target or on failure.
std::string open(uint32_t plugin);
// The open tunnel's address; "" when the plug-in has none.
std::string address(uint32_t plugin);
// Closes the plug-in's tunnel; false when it had none.
bool close(uint32_t plugin);

}  // namespace vn::core_standin::rdp_tunnels
