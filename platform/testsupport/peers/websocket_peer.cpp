/*
 * Runs the WebSocket script as a child process and talks to it through files in a folder of its
 * own. start() writes the steps there and waits for the port file, and events() reads the log
 * again on each call, so a test sees lines added since the last one. url() and port() mean
 * something only after start() has returned true.
 */
#include "websocket_peer.h"

#include <chrono>
#include <sstream>
#include <thread>

namespace vn::test::peers {

// The system's interpreter: the websockets package is installed for it, not for others on PATH.
std::string WebSocketPeer::python() { return findProgram({"/usr/bin/python3"}); }

WebSocketPeer::WebSocketPeer() : _folder(makeTempFolder("vn-wspeer-")) {}

WebSocketPeer::~WebSocketPeer() {
  // The process goes first, as it works in the folder that is removed next.
  _process.stop();
  removeTree(_folder);
}

bool WebSocketPeer::start(const std::string& scriptJson) {
  const std::string interpreter = python();
  if (interpreter.empty() || _folder.empty()) return false;
  const std::string script = _folder + "/script.json";
  if (!writeText(script, scriptJson)) return false;
  if (!_process.start({interpreter, VN_WS_PEER_SCRIPT, _folder, script}, _folder, _folder + "/stdout.log")) {
    return false;
  }
  // The script picks its port, so a port file with content is the sign that it is ready.
  const bool ready = waitReady(_process, [this] { return !readText(_folder + "/port").empty(); }, 10000);
  if (!ready) return false;
  _port = static_cast<uint16_t>(std::stoi(readText(_folder + "/port")));
  return true;
}

std::string WebSocketPeer::url(const std::string& path) const {
  return "ws://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<std::string> WebSocketPeer::events() const {
  std::vector<std::string> lines;
  std::istringstream in(readText(_folder + "/events.jsonl"));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

bool WebSocketPeer::hasEvent(const std::string& part) const {
  for (const std::string& line : events()) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

bool WebSocketPeer::waitForEvent(const std::string& part, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Looks once before checking the time, so a time-out of 0 still finds an event already logged.
  do {
    if (hasEvent(part)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

}  // namespace vn::test::peers
