#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace vn::core_standin {

// One kind of plug-in's tunnels (SSH, RDP): once a target is set ("host:port", from a control
// command or an environment variable read at load), each plug-in of the kind that connects gets a
// port-forward listener on 127.0.0.1 relaying to it, as the core's tunnel through the remote host
// does.
class PluginTunnels {
 public:
  // `environment` names the variable read at load; `command` the control command that sets the
  // target ({"cmd": command, "target": ...}).
  PluginTunnels(const char* environment, const char* command);

  void setTarget(const std::string& target);
  std::string target();
  // Opens the plug-in's tunnel; its "127.0.0.1:<port>", or "" without a target or on failure.
  std::string open(uint32_t plugin);
  // The open tunnel's address; "" when the plug-in has none.
  std::string address(uint32_t plugin);
  // Closes the plug-in's tunnel; false when it had none.
  bool close(uint32_t plugin);

 private:
  std::mutex _mutex;
  std::string _target;
  std::map<uint32_t, int32_t> _channels;
};

}  // namespace vn::core_standin
