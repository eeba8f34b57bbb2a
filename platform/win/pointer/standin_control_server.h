#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <thread>

namespace vn::standin {

// The per-user runtime folder of the stand-ins: $VN_RUNTIME_DIR, else $XDG_RUNTIME_DIR/vornic
// (created with mode 0700). Empty when neither is set.
QString runtimeDir();

// A stand-in's control socket: a Unix-domain stream socket in the runtime folder, one JSON
// command a line, one answer line each. It serves on a thread of its own, so commands are handled
// there; a handler that must touch objects of another thread hands the work over.
class ControlServer final {
 public:
  using Handler = std::function<QByteArray(const QByteArray& line)>;

  ControlServer(QString socketName, Handler handler);
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Binds the socket (mode 0600) and starts serving; false when it cannot.
  bool start();
  // Stops serving and joins the thread. Not to be called from the serving thread.
  void stop();
  QString path() const { return _path; }

 private:
  void run();

  QString _path;
  Handler _handler;
  std::thread _thread;
  int _listenFd = -1;
  int _wake[2] = {-1, -1};
};

}  // namespace vn::standin
