#include "rdp_tunnels.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <cstdlib>
#include <map>
#include <mutex>

#include "forward_channels.h"
#include "standin_core.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin::rdp_tunnels {

namespace {

struct RdpTunnelState {
  std::mutex mutex;
  std::string target;
  std::map<uint32_t, int32_t> channels;
};

RdpTunnelState& rdpTunnelState() {
  static RdpTunnelState* state = [] {
    auto* made = new RdpTunnelState;
    if (const char* fromEnvironment = std::getenv("VN_CORE_STANDIN_RDP_TARGET")) made->target = fromEnvironment;
    return made;
  }();
  return *state;
}

[[maybe_unused]] const bool kRdpTargetCommandRegistered = [] {
  extraCommands().insert(u"rdp-target"_s, [](const QJsonObject& command) -> QString {
    const QString target = command.value(u"target"_s).toString();
    if (!target.contains(u':')) return u"rdp-target needs a \"target\" host:port"_s;
    setTarget(target.toStdString());
    return {};
  });
  return true;
}();

}  // namespace

void setTarget(const std::string& target) {
  RdpTunnelState& state = rdpTunnelState();
  const std::lock_guard lock(state.mutex);
  state.target = target;
}

std::string target() {
  RdpTunnelState& state = rdpTunnelState();
  const std::lock_guard lock(state.mutex);
  return state.target;
}

std::string open(uint32_t plugin) {
  const std::string to = target();
  if (to.empty()) return {};
  close(plugin);
  const int32_t channel = forward_channels::open(to, 0);
  if (channel <= 0) return {};
  RdpTunnelState& state = rdpTunnelState();
  const std::lock_guard lock(state.mutex);
  state.channels[plugin] = channel;
  return forward_channels::address(channel);
}

std::string address(uint32_t plugin) {
  RdpTunnelState& state = rdpTunnelState();
  const std::lock_guard lock(state.mutex);
  const auto it = state.channels.find(plugin);
  return it == state.channels.end() ? std::string() : forward_channels::address(it->second);
}

bool close(uint32_t plugin) {
  int32_t channel = 0;
  {
    RdpTunnelState& state = rdpTunnelState();
    const std::lock_guard lock(state.mutex);
    const auto it = state.channels.find(plugin);
    if (it == state.channels.end()) return false;
    channel = it->second;
    state.channels.erase(it);
  }
  return forward_channels::close(channel);
}

}  // namespace vn::core_standin::rdp_tunnels
