#pragma once

#include <QtCore/QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace vn::core_standin {

class ConsoleSession;

// The console feature's real work: a shell on a pseudo-terminal per console plug-in, read through
// libvterm into a 120-column window of 30 rows over a 9999-row buffer and reported as a hooked
// console reports its screen (scope 5: window rectangle, cursor, the window's rows as console
// cells, close when the shell ends).
//
// The shell is bash without rc files, prompt "C:\Users\demo>", a `dir` command, home and working
// folder VN_STANDIN_CONSOLE_HOME (the demo stack's console-home) or a fresh scratch folder.
// VN_STANDIN_CONSOLE_SHELL names another command line, run by /bin/sh; "none" turns the live
// console off, for tests that post every console event themselves.
class LiveConsole final {
 public:
  static LiveConsole& instance();
  ~LiveConsole();

  static constexpr int kColumns = 120;
  static constexpr int kRows = 30;
  static constexpr int kBufferLines = 9999;

  // Starts the plug-in's shell when none runs yet; reports its whole window either way.
  void enableHookMode(uint32_t pluginId);
  // Typed bytes for the plug-in's shell; false when none runs.
  bool write(uint32_t pluginId, const QByteArray& bytes);
  // What a Windows virtual-key code types (13 Enter, 8 Backspace, 37-40 the arrows); empty for
  // any other code.
  static QByteArray keyBytes(int virtualKey);
  // Ends the plug-in's shell without reporting a close.
  void stop(uint32_t pluginId);

 private:
  LiveConsole() = default;

  std::mutex _mutex;
  std::map<uint32_t, std::shared_ptr<ConsoleSession>> _sessions;
};

}  // namespace vn::core_standin
