#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <thread>

namespace vn::core_standin {

// The stand-in's control socket: a Unix-domain stream socket, line-delimited JSON commands, one
// answer line each. Runs on its own thread, which is also the "core thread" messages are posted
// from. Several clients may be connected at once.
class ControlServer final {
 public:
  // Returns the answer line for a command line; sets *quit to stop serving.
  using Handler = std::function<QByteArray(const QByteArray& line, bool* quit)>;

  ControlServer(QString path, Handler handler);
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  void start();
  void stop();

 private:
  void run(int listenFd);

  QString _path;
  Handler _handler;
  std::thread _thread;
  int _wakePipe[2] = {-1, -1};
};

}  // namespace vn::core_standin
