#include "rdp_tunnels.h"

#include "plugin_tunnels.h"

namespace vn::core_standin::rdp_tunnels {

namespace {

// Never destroyed: session threads may still close a tunnel while the library unloads.
PluginTunnels& tunnels() {
  static PluginTunnels* made = new PluginTunnels("VN_CORE_STANDIN_RDP_TARGET", "rdp-target");
  return *made;
}

// The control command is there from load, before any plug-in connects.
[[maybe_unused]] const bool kTargetCommandRegistered = (tunnels(), true);

}  // namespace

void setTarget(const std::string& target) { tunnels().setTarget(target); }
std::string target() { return tunnels().target(); }
std::string open(uint32_t plugin) { return tunnels().open(plugin); }
std::string address(uint32_t plugin) { return tunnels().address(plugin); }
bool close(uint32_t plugin) { return tunnels().close(plugin); }

}  // namespace vn::core_standin::rdp_tunnels
