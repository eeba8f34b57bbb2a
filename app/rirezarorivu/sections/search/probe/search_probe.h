#pragma once

#include <memory>

class HostProbe;
class SearchProbeHardware;
class SearchProvider;

// The host search over a host probe's cache, with a hardware list the commands give and a
// history account the commands name, driven by the commands of registerSearchCommands.
class SearchProbe final {
 public:
  explicit SearchProbe(HostProbe& probe);
  ~SearchProbe();

  HostProbe& probe() { return _probe; }
  SearchProvider& provider() { return *_provider; }
  SearchProbeHardware& hardware() { return *_hardware; }
  int jumps = 0;

 private:
  HostProbe& _probe;
  std::shared_ptr<SearchProbeHardware> _hardware;
  std::unique_ptr<SearchProvider> _provider;
};

// search <text>, settle, more {"tab","section"}, hardware [devices], searchAccount {"name","data"},
// history {"op": "save"|"load"|"remove", "position"}, tabIndex, highlight {"tab","section","row",
// "hover"} (search_probe_commands.cpp).
void registerSearchCommands(SearchProbe& search);
