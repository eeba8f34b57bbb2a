#pragma once
// A WebSocket server from the system's python3-websockets library, scripted per test (the steps
// are described in ws_peer.py beside this file). It chooses its own port, so no port race.

#include "peer_process.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vn::test::peers {

class WebSocketPeer {
 public:
  WebSocketPeer();
  ~WebSocketPeer();
  WebSocketPeer(const WebSocketPeer&) = delete;
  WebSocketPeer& operator=(const WebSocketPeer&) = delete;

  // `scriptJson` as ws_peer.py takes it.
  bool start(const std::string& scriptJson);
  bool stop() { return _process.stop(); }
  uint16_t port() const { return _port; }
  std::string url(const std::string& path = "/push") const;
  // The lines of events.jsonl so far.
  std::vector<std::string> events() const;
  // An event line contains `part` (for waits that must keep an event loop running).
  bool hasEvent(const std::string& part) const;
  // Waits until an event line contains `part`.
  bool waitForEvent(const std::string& part, int timeoutMs = 5000) const;
  PeerProcess& process() { return _process; }

  static std::string python();

 private:
  std::string _folder;
  uint16_t _port = 0;
  PeerProcess _process;
};

}  // namespace vn::test::peers
