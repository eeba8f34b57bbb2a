#include "live_console.h"

#include <cstdlib>
#include <cstring>

#include "console_session.h"

namespace vn::core_standin {

LiveConsole& LiveConsole::instance() {
  static LiveConsole console;
  return console;
}

LiveConsole::~LiveConsole() {
  std::map<uint32_t, std::shared_ptr<ConsoleSession>> sessions;
  {
    std::lock_guard lock(_mutex);
    sessions.swap(_sessions);
  }
  for (auto& [id, session] : sessions) session->stop();
}

void LiveConsole::enableHookMode(uint32_t pluginId) {
  const char* shell = std::getenv("VN_STANDIN_CONSOLE_SHELL");
  if (shell != nullptr && std::strcmp(shell, "none") == 0) return;
  std::shared_ptr<ConsoleSession> session;
  {
    std::lock_guard lock(_mutex);
    auto it = _sessions.find(pluginId);
    if (it == _sessions.end()) {
      auto made = std::make_shared<ConsoleSession>(pluginId);
      if (!made->start()) return;
      it = _sessions.emplace(pluginId, std::move(made)).first;
    }
    session = it->second;
  }
  session->report();
}

bool LiveConsole::write(uint32_t pluginId, const QByteArray& bytes) {
  std::shared_ptr<ConsoleSession> session;
  {
    std::lock_guard lock(_mutex);
    const auto it = _sessions.find(pluginId);
    if (it == _sessions.end()) return false;
    session = it->second;
  }
  return session->write(bytes);
}

QByteArray LiveConsole::keyBytes(int virtualKey) {
  switch (virtualKey) {
    case 13: return QByteArrayLiteral("\r");
    case 8: return QByteArrayLiteral("\x7f");
    case 37: return QByteArrayLiteral("\x1b[D");
    case 38: return QByteArrayLiteral("\x1b[A");
    case 39: return QByteArrayLiteral("\x1b[C");
    case 40: return QByteArrayLiteral("\x1b[B");
    default: return {};
  }
}

void LiveConsole::stop(uint32_t pluginId) {
  std::shared_ptr<ConsoleSession> session;
  {
    std::lock_guard lock(_mutex);
    const auto it = _sessions.find(pluginId);
    if (it == _sessions.end()) return;
    session = it->second;
    _sessions.erase(it);
  }
  session->stop();
}

}  // namespace vn::core_standin
