#include "live_bridges.h"

namespace passless_bridge {

LiveBridges& LiveBridges::instance() {
  static LiveBridges bridges;
  return bridges;
}

uint64_t LiveBridges::add(PasslessBridge* bridge) {
  std::lock_guard lock(_mutex);
  const uint64_t token = _next++;
  _entries.emplace(token, Entry{bridge, 0});
  return token;
}

void LiveBridges::retire(uint64_t token) {
  std::unique_lock lock(_mutex);
  const auto it = _entries.find(token);
  if (it == _entries.end()) {
    return;
  }
  it->second.bridge = nullptr;
  _idle.wait(lock, [&] { return _entries.at(token).running == 0; });
  _entries.erase(token);
}

bool LiveBridges::with(uint64_t token, const std::function<void(PasslessBridge*)>& fn) {
  PasslessBridge* bridge = nullptr;
  {
    std::lock_guard lock(_mutex);
    const auto it = _entries.find(token);
    if (it == _entries.end() || it->second.bridge == nullptr) {
      return false;
    }
    bridge = it->second.bridge;
    ++it->second.running;
  }
  fn(bridge);
  {
    std::lock_guard lock(_mutex);
    --_entries.at(token).running;
  }
  _idle.notify_all();
  return true;
}

}  // namespace passless_bridge
