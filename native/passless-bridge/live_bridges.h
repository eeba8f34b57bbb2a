#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace passless_bridge {

class PasslessBridge;

// The bridges that may still take callbacks from the outside library, by token. The library gets
// a token as its user data in place of the bridge's address, so a callback that comes after the
// bridge unloaded the library, or after the bridge is gone, finds nothing and is dropped.
class LiveBridges final {
 public:
  static LiveBridges& instance();

  uint64_t add(PasslessBridge* bridge);
  // Forgets `token`; returns once no callback for it runs any more.
  void retire(uint64_t token);
  // Runs `fn` with the bridge of `token` while it stays registered; false when there is none.
  bool with(uint64_t token, const std::function<void(PasslessBridge*)>& fn);

 private:
  struct Entry {
    PasslessBridge* bridge = nullptr;
    int running = 0;
  };
  std::mutex _mutex;
  std::condition_variable _idle;
  std::unordered_map<uint64_t, Entry> _entries;
  uint64_t _next = 1;
};

}  // namespace passless_bridge
