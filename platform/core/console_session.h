#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include <vterm.h>


namespace vn::core_standin {

// One shell on a pseudo-terminal and the console screen it draws (see LiveConsole). Its reader
// thread feeds the shell's output through libvterm and posts the screen after each piece.
class ConsoleSession final {
 public:
  explicit ConsoleSession(uint32_t pluginId);
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // Forks the shell; false (with the reason on standard error) when it could not start.
  bool start();
  bool write(const QByteArray& bytes);
  // Posts the whole window now.
  void report();
  // Ends the shell and its reader; reports nothing more.
  void stop();

 private:
  static int pushLine(int cols, const VTermScreenCell* cells, void* user);
  void readLoop();
  void feed(const QByteArray& bytes);
  void postWindowLocked();
  QByteArray windowCellsLocked() const;

  uint32_t _pluginId;
  int _master = -1;
  int _child = -1;
  std::thread _reader;
  std::atomic<bool> _stopping{false};
  std::atomic<bool> _stopped{false};
  // The shell ended by itself.
  std::atomic<bool> _ended{false};
  std::mutex _mutex;
  VTerm* _vt = nullptr;
  VTermScreen* _screen = nullptr;
  int _windowTop = 0;
  int _scrolledSinceReport = 0;
  bool _rectReported = false;
  int _reportedTop = -1;
};

}  // namespace vn::core_standin
