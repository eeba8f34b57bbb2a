#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace vn::service_standin {

class RpcClientLibrary;

// One client of the stand-in library: a connection to the service at one endpoint (a socket of
// that name in the runtime folder). start() begins connecting on a thread of its own and returns;
// the connection counts as up once the service greets it. While started, a lost or refused
// connection is tried again every 100 ms. Each connect and each loss is posted as the status
// message; the service's posts are handed to the library.
//
// Wire: one JSON object per line. Service to client {"hello": endpoint}, {"re": n, "ret": value},
// {"post": {...}}; client to service {"re": n, "fn": name, "args": [...]}.
class RpcClientConnection final {
 public:
  RpcClientConnection(uint32_t index, RpcClientLibrary& library);
  ~RpcClientConnection();
  RpcClientConnection(const RpcClientConnection&) = delete;
  RpcClientConnection& operator=(const RpcClientConnection&) = delete;

  // False when the client is already started.
  bool start(const QString& endpoint);
  void stop();
  bool waitConnect(uint32_t milliseconds);
  bool isConnected() const;

  // Sends one request and waits for its answer; nullopt when not connected, on loss or time-out.
  std::optional<QJsonValue> call(const QString& fn, const QJsonArray& args, int timeoutMs);

 private:
  void run();
  void readConnection(int fd);
  void handleLine(const QByteArray& line);
  void setConnected(bool connected);

  const uint32_t _index;
  RpcClientLibrary& _library;
  mutable std::mutex _mutex;
  std::condition_variable _changed;
  std::thread _thread;
  QString _endpoint;
  int _fd = -1;
  bool _started = false;
  bool _stopping = false;
  bool _connected = false;
  qint64 _nextRequest = 1;
  std::map<qint64, QJsonValue> _answers;
  std::mutex _writeMutex;
};

}  // namespace vn::service_standin
